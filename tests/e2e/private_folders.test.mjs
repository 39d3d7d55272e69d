// The application's data and cache folders are the user's alone: after a run that stores a
// register entry, nothing in them is readable or listable by another account, whatever the
// file-mode mask the shell was started with, and folders an earlier run left open are closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { PROBE, start, exitOf, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { windowOf } from '../support/e2e/x11.mjs';

const IDENTIFIER = 'dz.zeko.desktop';
const ENTRY = JSON.stringify([{ nin: '109870123456789012', doc: '123456789', name: 'test' }]);

// Every file and folder under `folder`, the folder itself included, with its permission bits.
function modesUnder(folder) {
  const out = [[folder, fs.lstatSync(folder).mode & 0o777]];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) out.push(...modesUnder(full));
    else out.push([full, fs.lstatSync(full).mode & 0o777]);
  }
  return out;
}

function assertPrivate(folders) {
  const open = folders.flatMap(modesUnder).filter(([, mode]) => (mode & 0o077) !== 0);
  assert.deepEqual(open.map(([p, mode]) => `${p} ${mode.toString(8)}`), [], 'nothing open to group or others');
}

test('the data and cache folders are the owner\'s alone', async (t) => {
  const server = await startControlServer();
  t.after(() => server.close());
  const base = fs.mkdtempSync(path.join(process.env.ZEKO_E2E_WORK ?? '/tmp', 'private-'));
  // Folders the shell has to make itself, parents included.
  const env = { XDG_DATA_HOME: path.join(base, 'data'), XDG_CACHE_HOME: path.join(base, 'cache') };
  const data = path.join(env.XDG_DATA_HOME, IDENTIFIER);
  const cache = path.join(env.XDG_CACHE_HOME, IDENTIFIER);
  const register = path.join(data, 'webview', 'localstorage', 'http_zeko.localhost_0.localstorage');

  let loads = 0;
  // One run of the probe under `mask`: `action` on the page, then the window closed.
  const runProbe = async (mask, action) => {
    const previous = process.umask(mask);
    let app;
    try {
      app = start(PROBE, { env });
    } finally {
      process.umask(previous);
    }
    t.after(() => stop(app));
    await windowOf(app.pid);
    await server.hello(loads++);
    const r = await server.act(action);
    server.act({ op: 'window', method: 'close' });  // the page may go before it can report
    assert.equal((await exitOf(app)).code, 0);
    return r;
  };

  await t.test('made by the shell under a mask that keeps nothing back', async () => {
    const r = await runProbe(0o000, { op: 'storage', key: 'history_scans', value: ENTRY });
    assert.equal(r.value, ENTRY);
    assert.ok(fs.existsSync(register), `the register's store is ${register}`);
    assert.ok(fs.existsSync(path.join(data, '.cookies')));
    assertPrivate([env.XDG_DATA_HOME, env.XDG_CACHE_HOME]);
  });

  await t.test('left open by an earlier run: closed at the next start, the records kept', async () => {
    // As a run under the usual mask 022 leaves them: folders 0755, files 0644.
    for (const [p] of [...modesUnder(data), ...modesUnder(cache)]) {
      fs.chmodSync(p, fs.statSync(p).isDirectory() ? 0o755 : 0o644);
    }
    const r = await runProbe(0o022, { op: 'storage', key: 'history_scans' });
    assert.equal(r.value, ENTRY);
    assertPrivate([data, cache]);
  });
});
