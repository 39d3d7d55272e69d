// The page-script bridge seen from a real page: the probe executable is the shell with a test
// web root whose page reports to this test's server and runs the actions it is given.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';

import { PROBE, start, exitOf, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { depth, dragUntilFollowed, geometry, isMaximized, isMinimized, pixelAt, until, windowOf, x, sleep } from '../support/e2e/x11.mjs';

const same = (a, b) => a.every((c, i) => Math.abs(c - b[i]) <= 2);

// A promise's value, or a failure naming what did not come within `ms`.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: nothing within ${ms} ms`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Another origin on this machine: a server of the test's own that the bridge fetch reads from and
// that the window must never show. It records every request; its page reports that it ran.
async function startOtherServer() {
  const requests = [];
  const held = new Set();
  const drips = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      requests.push({ method: req.method, path: url.pathname });
      if (url.pathname === '/echo') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ method: req.method, probe: req.headers['x-probe'] ?? null, body }));
      } else if (url.pathname === '/big') {
        const size = Number(url.searchParams.get('size'));
        const block = Buffer.alloc(size);
        for (let i = 0; i < size; i++) block[i] = (i * 7) % 251;
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': size });
        res.end(block);
      } else if (url.pathname === '/drip') {
        // The head and a first piece of the body, then nothing until the client goes.
        const drip = { closed: false };
        drips.push(drip);
        res.on('close', () => { drip.closed = true; });
        res.writeHead(200, { 'Content-Type': 'text/plain' });
        res.write('x'.repeat(1000));
        held.add(res);
      } else {
        res.writeHead(200, { 'Content-Type': 'text/html' });
        res.end('<!doctype html><title>elsewhere</title><script>fetch("/ran")</script>');
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    drips,
    close() {
      for (const res of held) res.destroy();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

test('bridge probe', async (t) => {
  const server = await startControlServer();
  const other = await startOtherServer();
  const app = start(PROBE);
  t.after(async () => { stop(app); await server.close(); await other.close(); });

  const id = await windowOf(app.pid);
  const hello = await server.hello();

  const call = (cmd, args = {}) => server.act({ op: 'invoke', cmd, args });
  const handle = (method) => server.act({ op: 'window', method });

  await t.test('the page comes from the page origin and finds the global object at its first statement', () => {
    assert.equal(hello.origin, 'http://zeko.localhost');
    assert.equal(hello.href, 'http://zeko.localhost/');
    assert.equal(hello.firstLook.typeofShellWindow, 'object');
    assert.equal(hello.firstLook.typeofGetCurrentWindow, 'function');
    assert.equal(hello.firstLook.sameFetch, true, '__SHELL_PLUGIN_HTTP__.fetch is __SHELL__.http.fetch');
  });

  await t.test('the window is transparent where the page paints nothing', async () => {
    assert.equal(await depth(id), 32, 'an RGBA visual');
    const g = await geometry(id);
    const strip = (await server.act({ op: 'rect', element: 'see-through' })).value;
    const bar = (await server.act({ op: 'rect', element: 'bar' })).value;
    const at = (r) => [Math.round(g.x + r.x + r.width / 2), Math.round(g.y + r.y + r.height / 2)];
    // What is behind the window (the bare desktop, as outside it) shows through the strip, not
    // through the page's translucent white nor its opaque bar.
    const desktop = await pixelAt(g.x - 10, g.y - 10);
    await until('the page painted, with the desktop showing through the strip only', async () =>
      same(await pixelAt(...at(strip)), desktop) &&
      !same(await pixelAt(...at(bar)), desktop) &&
      !same(await pixelAt(g.x + 640, g.y + 400), desktop));
  });

  await t.test('refusals and unknown commands reject with plain texts', async () => {
    const cases = [
      ['plugin:window|unmaximize', {}, 'Command plugin:window|unmaximize not allowed by ACL'],
      ['plugin:window|set_title', { title: 'x' }, 'Command plugin:window|set_title not allowed by ACL'],
      ['plugin:nothing|here', {}, 'Command plugin:nothing|here not allowed by ACL'],
      ['plugin:tray|new', {}, 'Command new not found'],
      ['no_such_command', {}, 'Command no_such_command not found'],
    ];
    for (const [cmd, args, text] of cases) {
      const r = await call(cmd, args);
      assert.deepEqual({ ok: r.ok, errorType: r.errorType, error: r.error }, { ok: false, errorType: 'string', error: text }, cmd);
    }
  });

  await t.test('greet answers with the name, and rejects without one', async () => {
    const hi = await call('greet', { name: 'Amina' });
    assert.equal(hi.ok, true);
    assert.match(hi.value, /Amina/);
    for (const args of [{}, { name: 42 }]) {
      const r = await call('greet', args);
      assert.equal(r.ok, false);
      assert.equal(r.errorType, 'string');
      assert.match(r.error, /\bname\b/);
      assert.match(r.error, /\bgreet\b/);
    }
  });

  await t.test('window queries answer for the calling page\'s window, or the one its label names', async () => {
    assert.deepEqual(await call('plugin:window|title'), { ok: true, value: 'zeko' });
    assert.deepEqual(await call('plugin:window|inner_size'), { ok: true, value: { width: 1280, height: 820 } });
    assert.deepEqual(await call('plugin:window|is_decorated', { label: 'main' }), { ok: true, value: false });
    const other = await call('plugin:window|title', { label: 'elsewhere' });
    assert.equal(other.ok, false);
    assert.equal(other.errorType, 'string');
  });

  await t.test('a message with a wrong key is dropped and does nothing', async () => {
    const r = await server.act({ op: 'wrongKey', cmd: 'plugin:window|minimize' });
    assert.equal(r.ok, true);
    assert.deepEqual(r.value, { dropped: true });
    await sleep(500);
    assert.equal(await isMinimized(id), false);
  });

  await t.test('maximize and toggleMaximize change the window', async () => {
    assert.equal((await handle('maximize')).ok, true);
    await until('maximized', () => isMaximized(id));
    assert.equal((await handle('toggleMaximize')).ok, true);
    await until('restored', async () => !(await isMaximized(id)));
    assert.equal((await handle('toggleMaximize')).ok, true);
    await until('maximized again', () => isMaximized(id));
    await handle('toggleMaximize');
    await until('restored again', async () => !(await isMaximized(id)));
  });

  await t.test('minimize hides the window', async () => {
    assert.equal((await handle('minimize')).ok, true);
    await until('minimized', () => isMinimized(id));
    await x('xdotool', 'windowactivate', '--sync', id);
    await until('shown again', async () => !(await isMinimized(id)));
  });

  await t.test('the frameless window can be resized from its edge', async () => {
    const before = await geometry(id);
    const corner = { x: before.x + before.width - 2, y: before.y + before.height - 2 };
    await x('xdotool', 'mousemove', '--sync', String(corner.x), String(corner.y));
    await x('xdotool', 'mousedown', '1');
    await sleep(200);
    for (let i = 1; i <= 10; i++) {
      await x('xdotool', 'mousemove', String(corner.x - 10 * i), String(corner.y - 6 * i));
      await sleep(30);
    }
    await x('xdotool', 'mouseup', '1');
    const after = await until('the window resized', async () => {
      const g = await geometry(id);
      return g.width < before.width && g.height < before.height ? g : null;
    });
    assert.equal(after.x, before.x, 'the opposite corner stays');
    assert.equal(after.y, before.y);
    assert.ok(before.width - after.width >= 60 && before.height - after.height >= 36, JSON.stringify(after));
  });

  await t.test('a press on the drag region moves the window; a double press toggles maximized', async () => {
    const before = await geometry(id);
    const start = { x: before.x + 600, y: before.y + 30 };  // on the bar itself, right of its children
    await x('xdotool', 'mousemove', '--sync', String(start.x), String(start.y));
    await x('xdotool', 'mousedown', '1');
    await sleep(200);  // as a hand does: the press first, then the move
    const step = { x: 6, y: 4 };
    const { steps, followedAt, first, after: moved } = await dragUntilFollowed(id, start, step, { pause: 50 });
    assert.ok(followedAt > 0, 'the window follows the pointer');
    // Over the last ten steps it went where the pointer went: (60, 40).
    const dx = moved.x - first.x;
    const dy = moved.y - first.y;
    const expected = { x: step.x * (steps - followedAt), y: step.y * (steps - followedAt) };
    assert.ok(Math.abs(dx - expected.x) <= 20 && Math.abs(dy - expected.y) <= 15,
      `moved with the pointer by ${JSON.stringify(expected)}: ${JSON.stringify(first)} -> ${JSON.stringify(moved)}`);

    // Elsewhere on the bar than where the drag left the pointer.
    await x('xdotool', 'mousemove', '--sync', String(moved.x + 500), String(moved.y + 20));
    await x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
    await until('maximized by a double press', () => isMaximized(id));
  });

  await t.test('a frame of the page gets neither the bridge nor its key', async () => {
    assert.equal((await call('plugin:window|title')).ok, true);
    await server.act({ op: 'leave', how: 'frame', url: '/frame.html' });
    const seen = await within(10000, 'the frame\'s report', server.report('frame'));
    assert.deepEqual(seen, { origin: 'http://zeko.localhost', internals: 'undefined', shell: 'undefined', http: 'undefined' });
  });

  await t.test('the window shows the page origin only: every way elsewhere is refused', async () => {
    const hellos = server.hellos();
    const ways = ['assign', 'replace', 'link', 'form', 'refresh', 'open', 'frame'];
    for (const how of ways) {
      const r = await within(5000, how, server.act({ op: 'leave', how, url: `${other.url}/elsewhere/${how}` }));
      assert.equal(r.ok, true, `${how}: ${r.error}`);
    }
    await sleep(1500);
    const here = await within(5000, 'the probe after the attempts', server.act({ op: 'location' }));
    assert.deepEqual(here.value, { href: 'http://zeko.localhost/', origin: 'http://zeko.localhost' });
    assert.equal(server.hellos(), hellos, 'the page was not loaded again');
    assert.deepEqual(other.requests, [], 'nothing was asked of the other origin, and nothing of it ran');
    assert.equal((await call('plugin:window|title')).value, 'zeko', 'the page\'s calls still work');
  });

  await t.test('a page that replaces the built-ins the shell\'s scripts use sees no message and no key', async () => {
    const hellos = server.hellos();
    await server.act({ op: 'leave', how: 'assign', url: `/hostile.html?server=${encodeURIComponent(other.url)}` });
    const { outcome, report } = await within(20000, 'the hostile page\'s report', server.report('hostile'));
    assert.ok(report.replaced > 100, `replaced ${report.replaced} built-ins`);
    assert.deepEqual(report.leaks, [], 'no replacement saw a message or the key');
    // WebKit's own stream machinery, which the body stream is made of, asks its internal promises
    // (of the stream's start and pulls) for their constructor; that is all the page may see.
    const engine = ['Promise.prototype.constructor', 'Promise.Symbol(Symbol.species)'];
    assert.deepEqual(report.names.filter((name) => !engine.includes(name)), [], 'the scripts call nothing the page replaced');
    assert.deepEqual(outcome, {
      title: 'zeko',
      decorated: false,
      denied: 'Command plugin:window|unmaximize not allowed by ACL',
      echoStatus: 200,
      echo: JSON.stringify({ method: 'POST', probe: 'hostile', body: 'sent by a hostile page' }),
      big: { total: 3000000, chunks: outcome.big?.chunks, intact: true },
    });
    assert.ok(outcome.big.chunks > 1, 'the body came in several chunks');
    await within(20000, 'the probe back', server.hello(hellos));
  });

  await t.test('a body the page lets go of half read is cancelled once it is collected', async () => {
    const first = await call('plugin:window|title');  // the probe is back and answering
    assert.equal(first.ok, true);
    const read = await server.act({ op: 'dropHalfRead', url: `${other.url}/drip` });
    assert.deepEqual(read, { ok: true, value: 1000 });
    const drip = other.drips.at(-1);
    assert.equal(drip.closed, false, 'the transfer is open while the body may still be read');
    // Collection cannot be asked for; garbage brings it, within a few dozen rounds as a rule.
    for (let round = 0; round < 150 && !drip.closed; round++) await server.act({ op: 'churn', rounds: 5 });
    assert.equal(drip.closed, true, 'the server saw its connection closed');
  });

  await t.test('close ends the application with 0', async () => {
    handle('close');  // the page may go before it can report
    assert.deepEqual(await exitOf(app), { code: 0, signal: null });
  });
});
