// The product's own web root through the real page-origin transport and webview: a probe page
// beside the product's files fetches each of them and reports what the page gets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { SERVING_PROBE, start, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { windowOf } from '../support/e2e/x11.mjs';

const WEB_ROOT = path.resolve('src');
const ORIGIN = 'http://zeko.localhost';
const TYPES = { html: 'text/html', css: 'text/css', js: 'text/javascript', json: 'application/json', png: 'image/png' };

// Every file under the web root, by its path there.
function webRootFiles(folder = WEB_ROOT) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    return entry.isDirectory() ? webRootFiles(full) : [path.relative(WEB_ROOT, full).split(path.sep).join('/')];
  });
}

const fileBytes = (name) => fs.readFileSync(path.join(WEB_ROOT, name));

test('the page origin serves the product web root', async (t) => {
  const server = await startControlServer();
  const app = start(SERVING_PROBE);
  t.after(async () => { stop(app); await server.close(); });
  await windowOf(app.pid);
  const hello = await server.hello();

  const get = async (requestPath, options = {}) => {
    const r = await server.act({ op: 'fetch', path: requestPath, ...options });
    assert.equal(r.ok, true, `${requestPath}: ${r.error}`);
    return { ...r.value, bytes: Buffer.from(r.value.body, 'base64'), headers: Object.fromEntries(r.value.headers) };
  };
  // The answer is `file` as `type`, with the page origin's headers and nothing else.
  const assertServes = (answer, file, type, what) => {
    assert.equal(answer.status, 200, what);
    assert.equal(answer.statusText, 'OK', what);
    assert.deepEqual(answer.headers, {
      'access-control-allow-origin': ORIGIN,
      'content-length': String(fileBytes(file).length),
      'content-type': type,
    }, what);
    assert.ok(answer.bytes.equals(fileBytes(file)), `${what}: the bytes of ${file}`);
  };

  await t.test('the probe page itself came through the transport', () => {
    assert.deepEqual(hello, { origin: ORIGIN, href: `${ORIGIN}/serving-probe.html`, contentType: 'text/html' });
  });

  await t.test('each embedded file comes whole, with its content type', async () => {
    const files = webRootFiles();
    for (const expected of ['index.html', 'styles.css', 'main.js', 'baladiat.json', 'assets/zeko-logo.png', 'assets/placeholder.png']) {
      assert.ok(files.includes(expected), `the web root holds ${expected}`);
    }
    for (const file of files) {
      const type = TYPES[path.extname(file).slice(1)];
      assert.ok(type, `a content type is known for ${file}`);
      assertServes(await get(`/${file}`), file, type, file);
    }
  });

  await t.test('the root and unknown paths give the entry page', async () => {
    for (const requestPath of ['/', '/no/such/file.png', '/assets/', '/MAIN.JS']) {
      assertServes(await get(requestPath), 'index.html', 'text/html', requestPath);
    }
  });

  await t.test('a "%" that starts no escape is answered like any other path', async () => {
    const cases = [
      ['/100%.txt', 'index.html', 'text/html'],
      ['/%', 'index.html', 'text/html'],
      ['/a%zz%2', 'index.html', 'text/html'],
      ['/index.html?v=100%', 'index.html', 'text/html'],
      ['/main.js?v=100%', 'main.js', 'text/javascript'],
      ['/baladiat.json?v=%zz#x%', 'baladiat.json', 'application/json'],
      ['/assets/zeko-logo.png?100%', 'assets/zeko-logo.png', 'image/png'],
    ];
    for (const [requestPath, file, type] of cases) {
      const answer = await get(requestPath);
      assertServes(answer, file, type, requestPath);
      assert.equal(answer.url, ORIGIN + requestPath.replace(/#.*/, ''), `${requestPath}: no redirect`);
    }
  });

  await t.test('a POST with a body gets what a GET gets', async () => {
    assertServes(await get('/main.js', { method: 'POST', body: 'x'.repeat(300000) }), 'main.js', 'text/javascript', 'POST /main.js');
  });
});
