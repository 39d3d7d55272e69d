// The page origin's local storage as the webview keeps it on disk under the data folder: one
// SQLite file per origin ("http_zeko.localhost_0.localstorage") whose values are UTF-16 text. Read from a copy, so the running shell's
// database is never touched.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

function storageFiles(folder) {
  const found = [];
  const walk = (dir) => {
    let entries = [];
    try { entries = fs.readdirSync(dir, { withFileTypes: true }); } catch { return; }
    for (const e of entries) {
      const full = path.join(dir, e.name);
      if (e.isDirectory()) walk(full);
      else if (e.name.endsWith('.localstorage') || e.name === 'localstorage.sqlite3') found.push(full);
    }
  };
  walk(folder);
  return found;
}

// { key: text } of every local storage file under `dataFolder` (the page has one origin).
export async function pageStorage(dataFolder) {
  const out = {};
  for (const file of storageFiles(path.join(dataFolder, 'webview'))) {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'zeko-ls-'));
    try {
      for (const suffix of ['', '-wal', '-shm']) {
        if (fs.existsSync(file + suffix)) fs.copyFileSync(file + suffix, path.join(copy, `db${suffix}`));
      }
      const { stdout } = await run('sqlite3', ['-json', path.join(copy, 'db'), 'SELECT key, hex(value) AS value FROM ItemTable']);
      for (const row of JSON.parse(stdout || '[]')) out[row.key] = Buffer.from(row.value, 'hex').toString('utf16le');
    } finally {
      fs.rmSync(copy, { recursive: true, force: true });
    }
  }
  return out;
}

export async function storedJson(dataFolder, key, fallback = null) {
  const text = (await pageStorage(dataFolder))[key];
  return text === undefined ? fallback : JSON.parse(text);
}
