// The page-side bridge fetch in Chromium, its commands answered by the real http facility
// (net_page_host) and its requests served by a loopback server of this test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const HOST = process.env.NET_PAGE_HOST;
const PAGE_URL = 'http://zeko.localhost/';
const byteAt = (i) => (i * 7) % 251;

let server;
let base;
const held = new Set();
let host;
let browser;
let page;
let appData;

function startServer() {
  server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      switch (url.pathname) {
        case '/echo':
          res.writeHead(200, { 'Content-Type': 'application/json', 'X-Mixed-Case': 'Yes', 'Set-Cookie': 'seen=1' });
          res.end(JSON.stringify({ method: req.method, headers: req.headers, body }));
          return;
        case '/redirect':
          res.writeHead(302, { Location: '/echo' });
          res.end();
          return;
        case '/arabic-header':
          // The UTF-8 bytes of an Arabic word as the header's value.
          res.writeHead(200, { 'X-Name': Buffer.from('زيكو', 'utf8').toString('latin1') });
          res.end('x');
          return;
        case '/no-content':
          res.writeHead(204);
          res.end();
          return;
        case '/big': {
          const size = Number(url.searchParams.get('size'));
          res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': size });
          let sent = 0;
          const pump = () => {
            while (sent < size) {
              const n = Math.min(65536, size - sent);
              const block = Buffer.alloc(n);
              for (let i = 0; i < n; i++) block[i] = byteAt(sent + i);
              sent += n;
              if (!res.write(block)) return res.once('drain', pump);
            }
            res.end();
          };
          pump();
          return;
        }
        case '/drip':
          // The head and a first piece of the body, then nothing until the client goes.
          res.writeHead(200, { 'Content-Type': 'text/plain' });
          res.write('x'.repeat(1000));
          held.add(res);
          return;
        case '/slow':
          held.add(res);  // no head at all
          return;
        default:
          res.writeHead(404);
          res.end();
      }
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

function startHost() {
  appData = mkdtempSync(path.join(tmpdir(), 'zeko-net-page-'));
  const child = spawn(HOST, [appData], { stdio: ['pipe', 'pipe', 'inherit'] });
  const pending = new Map();
  let next = 1;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const { id, reply } = JSON.parse(line);
    pending.get(id)?.(reply);
    pending.delete(id);
  });
  return {
    child,
    request(messageText) {
      const message = JSON.parse(messageText);
      const id = next++;
      return new Promise((resolve) => {
        pending.set(id, resolve);
        child.stdin.write(JSON.stringify({ id, ...message }) + '\n');
      });
    },
  };
}

// The bridge core as the module sees it: invoke forwards to the host and resolves bytes as a Uint8Array.
const BRIDGE = `
window.__SHELL__ = {};
window.__SHELL_INTERNALS__ = {
  toBase64: (bytes) => bytes.toBase64(),
  invoke(cmd, payload = {}) {
    return window.__zekoNetHost(JSON.stringify({ cmd, payload })).then((reply) => {
      if (!reply.ok) throw reply.error;
      if ('bytes' in reply) return Uint8Array.fromBase64(reply.bytes);
      return reply.value;
    });
  },
};`;

before(async () => {
  assert.ok(HOST, 'NET_PAGE_HOST names the host executable');
  base = `http://127.0.0.1:${await startServer()}`;
  host = startHost();
  const moduleScript = execFileSync(HOST, ['--script'], { encoding: 'utf8' });
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });
  const context = await browser.newContext();
  // The page origin is served here; nothing else is reached through the browser's own network.
  await context.route('**/*', (route) =>
    route.request().url().startsWith(PAGE_URL)
      ? route.fulfill({ status: 200, contentType: 'text/html', body: '<!doctype html><title>net</title>' })
      : route.abort());
  await context.exposeFunction('__zekoNetHost', (text) => host.request(text));
  await context.addInitScript({ content: BRIDGE + '\n' + moduleScript });
  page = await context.newPage();
  await page.goto(PAGE_URL);
});

after(async () => {
  await browser?.close();
  for (const res of held) res.destroy();
  server?.closeAllConnections?.();
  server?.close();
  host?.child.stdin.end();
  await new Promise((resolve) => (host ? host.child.on('exit', resolve) : resolve()));
  if (appData) rmSync(appData, { recursive: true, force: true });
});

test('the module defines one read-only http object, only when __SHELL__ exists', async () => {
  const found = await page.evaluate(() => {
    const same = window.__SHELL__.http === window.__SHELL_PLUGIN_HTTP__;
    const before = window.__SHELL__.http;
    try { window.__SHELL__.http = null; } catch (_) { /* read-only */ }
    return { same, kept: window.__SHELL__.http === before, fetch: typeof window.__SHELL_PLUGIN_HTTP__.fetch };
  });
  assert.deepEqual(found, { same: true, kept: true, fetch: 'function' });

  const moduleScript = execFileSync(HOST, ['--script'], { encoding: 'utf8' });
  const bare = await browser.newPage();
  await bare.setContent('<!doctype html><title>bare</title>');
  const defined = await bare.evaluate((script) => { (0, eval)(script); return typeof window.__SHELL_PLUGIN_HTTP__; }, moduleScript);
  assert.equal(defined, 'undefined');
  await bare.close();
});

test('the answer is a standard Response with the final URL and the headers as received', async () => {
  const r = await page.evaluate(async (url) => {
    const res = await window.__SHELL__.http.fetch(url, { headers: { 'X-Asked': 'yes' } });
    const copy = res.clone();
    const json = await res.json();
    return {
      isResponse: res instanceof Response, status: res.status, statusText: res.statusText, ok: res.ok, url: res.url,
      mixed: res.headers.get('x-mixed-case'), cookie: res.headers.get('set-cookie'),
      names: [...res.headers.keys()].every((n) => n === n.toLowerCase()),
      cloneUrl: copy.url, cloneCookie: copy.headers.get('set-cookie'), cloneText: (await copy.text()).length > 0,
      asked: json.headers['x-asked'], origin: json.headers.origin, accept: json.headers.accept,
      agent: json.headers['user-agent'], encoding: json.headers['accept-encoding'] ?? null,
    };
  }, `${base}/redirect`);
  assert.deepEqual(r, {
    isResponse: true, status: 200, statusText: 'OK', ok: true, url: `${base}/echo`, mixed: 'Yes', cookie: 'seen=1',
    names: true, cloneUrl: `${base}/echo`, cloneCookie: 'seen=1', cloneText: true, asked: 'yes',
    origin: 'http://zeko.localhost', accept: '*/*', agent: 'zeko-http/1.0.0', encoding: null,
  });
});

test('bodies carry the Fetch standard default Content-Type unless the page gives one', async () => {
  const seen = await page.evaluate(async (url) => {
    const f = window.__SHELL_PLUGIN_HTTP__.fetch;
    const text = await (await f(url, { method: 'POST', body: 'hello' })).json();
    const params = await (await f(url, { method: 'POST', body: new URLSearchParams({ type: 'a', data: '{}' }) })).json();
    const given = await (await f(url, {
      method: 'POST', body: 'type=a', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    })).json();
    const bytes = await (await f(url, { method: 'PUT', body: new Uint8Array([0xd8, 0xa7, 0x0a]) })).json();
    const empty = await (await f(url, { method: 'POST' })).json();
    return [text, params, given, bytes, empty].map((j) => [j.headers['content-type'] ?? null, j.body, j.headers['content-length']]);
  }, `${base}/echo`);
  assert.deepEqual(seen, [
    ['text/plain;charset=UTF-8', 'hello', '5'],
    ['application/x-www-form-urlencoded;charset=UTF-8', 'type=a&data=%7B%7D', '18'],
    ['application/x-www-form-urlencoded', 'type=a', '6'],
    [null, 'ا\n', '3'],
    [null, '', '0'],
  ]);
});

test('the four extra options are taken out of the caller\'s options', async () => {
  const r = await page.evaluate(async (url) => {
    const init = { maxRedirections: 0, connectTimeout: 5000 };
    const res = await window.__SHELL__.http.fetch(url, init);
    return { status: res.status, location: res.headers.get('location'), left: Object.keys(init) };
  }, `${base}/redirect`);
  assert.deepEqual(r, { status: 302, location: '/echo', left: [] });
});

test('null-body statuses, data URLs and the shell\'s failures', async () => {
  const r = await page.evaluate(async ({ noContent, refused, arabic }) => {
    const f = window.__SHELL__.http.fetch;
    const res204 = await f(noContent);
    const named = await f(arabic);
    const data = await f('data:text/plain,abc');
    const failure = async (p) => { try { await p; return 'resolved'; } catch (e) { return [typeof e, String(e)]; } };
    return {
      noBody: res204.body === null, status: res204.status, text: await res204.text(),
      data: [data.status, data.headers.get('content-type'), await data.text()],
      ftp: await failure(f('ftp://127.0.0.1/file')),
      refused: await failure(f(refused)),
      danger: await failure(f(noContent, { danger: { acceptInvalidCerts: true } })),
      badUrl: await failure(f('http://[')),
      arabic: [named.status, named.headers.get('x-name')],
    };
  }, { noContent: `${base}/no-content`, refused: 'http://127.0.0.1:1/', arabic: `${base}/arabic-header` });
  assert.equal(r.noBody, true);
  assert.equal(r.status, 204);
  assert.equal(r.text, '');
  assert.deepEqual(r.data, [200, 'text/plain', 'abc']);
  assert.deepEqual(r.ftp, ['string', 'scheme ftp not supported']);
  assert.deepEqual(r.refused, ['string', 'error sending request for url (http://127.0.0.1:1/)']);
  assert.deepEqual(r.danger, ['string', 'dangerous settings used but are not enabled']);
  assert.equal(r.badUrl[0], 'object');  // the page's own TypeError
  assert.deepEqual(r.arabic, [200, Buffer.from('زيكو', 'utf8').toString('latin1')]);
});

test('aborting: an Error before sending, the shell\'s string while waiting, the stream\'s while reading', async () => {
  const r = await page.evaluate(async ({ slow, drip }) => {
    const f = window.__SHELL__.http.fetch;
    const early = new AbortController();
    early.abort();
    let before;
    try { await f(slow, { signal: early.signal }); } catch (e) { before = [e instanceof Error, e.message]; }

    const waiting = new AbortController();
    const pending = f(slow, { signal: waiting.signal });
    setTimeout(() => waiting.abort(), 300);
    let during;
    try { await pending; } catch (e) { during = [typeof e, e]; }

    const reading = new AbortController();
    const res = await f(drip, { signal: reading.signal });
    const reader = res.body.getReader();
    const first = await reader.read();
    const next = reader.read();
    reading.abort();
    let body;
    try { await next; } catch (e) { body = [typeof e, e]; }
    return { before, during, firstBytes: first.value.length, body };
  }, { slow: `${base}/slow`, drip: `${base}/drip` });
  assert.deepEqual(r.before, [true, 'Request cancelled']);
  assert.deepEqual(r.during, ['string', 'Request canceled']);
  assert.equal(r.firstBytes, 1000);
  assert.deepEqual(r.body, ['string', 'Request cancelled']);
});

test('a multi-megabyte body streams through intact', async () => {
  const size = 12 * 1024 * 1024 + 3;
  const r = await page.evaluate(async (url) => {
    const res = await window.__SHELL__.http.fetch(url);
    const reader = res.body.getReader();
    let total = 0;
    let chunks = 0;
    let intact = true;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (let i = 0; i < value.length && intact; i += 4099) intact = value[i] === ((total + i) * 7) % 251;
      total += value.length;
      chunks += 1;
    }
    return { total, chunks, intact, length: res.headers.get('content-length') };
  }, `${base}/big?size=${size}`);
  assert.equal(r.total, size);
  assert.equal(r.length, String(size));
  assert.ok(r.intact);
  assert.ok(r.chunks > 1, 'delivered in several chunks');
});
