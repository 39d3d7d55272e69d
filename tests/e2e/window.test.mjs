// The product's window: how it opens, what it loads, and how the process ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { ZEKO, start, exitOf, running, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { closeLikeTheUser, depth, geometry, motifDecorations, property, screenSize, until, windowOf, windowsOf, sleep } from '../support/e2e/x11.mjs';

const DATA_FOLDER = path.join(process.env.XDG_DATA_HOME, 'dz.zeko.desktop');

function freshDataFolder() {
  fs.rmSync(DATA_FOLDER, { recursive: true, force: true });
}

test('the window opens as configured, shows the page from its origin and closes with 0', async (t) => {
  freshDataFolder();
  const server = await startControlServer();
  const app = start(ZEKO);
  t.after(async () => { stop(app); await server.close(); });

  const id = await windowOf(app.pid);
  assert.match(await property(id, 'WM_NAME'), /"zeko"/);
  assert.equal(await motifDecorations(id), 0, 'no system frame or title bar');
  assert.match(await property(id, '_NET_WM_ICON'), /Icon \(32 x 32\)/);
  assert.equal(await depth(id), 32, 'transparent: an RGBA visual');

  const screen = await screenSize();
  const g = await until('the window at its size', async () => {
    const now = await geometry(id);
    return now.width === 1280 && now.height === 820 ? now : null;
  });
  assert.equal(g.x, (screen.width - 1280) / 2, 'centred horizontally');
  assert.equal(g.y, (screen.height - 820) / 2, 'centred vertically');

  // The page's script runs and calls the reader service from the page origin.
  const call = await until('a request from the page', async () => server.requests.find((r) => r.origin));
  assert.equal(call.origin, 'http://zeko.localhost');

  await closeLikeTheUser(id);
  const end = await exitOf(app);
  assert.deepEqual(end, { code: 0, signal: null });
});

test('a quit request ends the loop normally: exit 0', async (t) => {
  freshDataFolder();
  const app = start(ZEKO);
  t.after(() => stop(app));
  await windowOf(app.pid);
  app.child.kill('SIGTERM');
  assert.deepEqual(await exitOf(app), { code: 0, signal: null });
});

test('a second instance simply starts, with a window of its own', async (t) => {
  freshDataFolder();
  const first = start(ZEKO);
  const second = start(ZEKO);
  t.after(() => { stop(first); stop(second); });

  const a = await windowOf(first.pid);
  const b = await windowOf(second.pid);
  assert.notEqual(a, b);

  for (const [app, id] of [[first, a], [second, b]]) {
    await closeLikeTheUser(id);
    assert.equal((await exitOf(app)).code, 0);
  }
});

for (const [what, prepare] of [
  ['a plain file where the data folder belongs', () => {
    fs.mkdirSync(path.dirname(DATA_FOLDER), { recursive: true });
    fs.writeFileSync(DATA_FOLDER, 'not a folder');
  }],
  ['a cookie file that cannot be opened', () => {
    fs.mkdirSync(path.join(DATA_FOLDER, '.cookies'), { recursive: true });
  }],
]) {
  test(`${what} ends the start with 101 before any window`, async (t) => {
    freshDataFolder();
    prepare();
    t.after(freshDataFolder);

    const app = start(ZEKO);
    t.after(() => stop(app));
    let sawWindow = false;
    const watch = (async () => {
      while (running(app)) {
        if ((await windowsOf(app.pid)).length > 0) sawWindow = true;
        await sleep(50);
      }
    })();
    const end = await exitOf(app);
    await watch;
    assert.equal(end.code, 101);
    assert.equal(sawWindow, false, 'no window was shown');
    assert.match(app.stderr, /on thread "main" at .*:\d+/, 'the report names the thread and the source place');
    assert.match(app.stderr, /facility "http"/, 'the report names the facility');
  });
}

test('without a display the shell cannot be built: 101 with the report', async () => {
  freshDataFolder();
  const app = start(ZEKO, { env: { DISPLAY: '', WAYLAND_DISPLAY: '' } });
  const end = await exitOf(app);
  assert.equal(end.code, 101);
  assert.match(app.stderr, /on thread "main" at .*:\d+/);
  assert.match(app.stderr, /the application cannot run: the event loop cannot be created/);
});

for (const [name, content] of [['an empty', ''], ['a damaged', '\u0000\u0001 not a cookie jar {']]) {
  test(`${name} cookie file: the window shows`, async (t) => {
    freshDataFolder();
    fs.mkdirSync(DATA_FOLDER, { recursive: true });
    fs.writeFileSync(path.join(DATA_FOLDER, '.cookies'), content);
    const app = start(ZEKO);
    t.after(() => stop(app));

    const id = await windowOf(app.pid);
    await closeLikeTheUser(id);
    assert.equal((await exitOf(app)).code, 0);
  });
}
