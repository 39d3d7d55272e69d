// The injected page scripts, as the shell composes them, in real Chromium against a fake of the
// webview's message handler that records every message and answers it as the test says.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { chromium } from 'playwright-core';

const KEY = randomBytes(32).toString('hex');
const PAGE_URL = 'http://zeko.localhost/';
const printer = process.env.ZEKO_PRINT_SCRIPTS;
if (!printer) throw new Error('ZEKO_PRINT_SCRIPTS must name the bridge_print_scripts tool');
const SCRIPTS = JSON.parse(execFileSync(printer, [KEY, 'main', 'main'], { encoding: 'utf8' }));
const ALL = ['core', 'globalApi', 'http', 'opener', 'dragRegion', 'linkClick'];

// Runs in the page: the message handler the bridge core posts to. Its postMessage answers with
// the reply's JSON text, as the shell does; a message with another key is dropped. It uses only
// built-ins taken when it is installed, as the webview's own handler does.
function installFakeChannel(expectedKey) {
  const { parse, stringify } = JSON;
  const NativePromise = Promise;
  const later = setTimeout;
  const fake = { messages: [], replies: {}, delivered: 0, unhandled: 0 };
  window.__fake = fake;
  window.addEventListener('unhandledrejection', () => { fake.unhandled++; });
  const handler = {
    postMessage(text) {
      if (typeof text !== 'string') throw new TypeError('the bridge must post text');
      const message = parse(text);
      fake.messages[fake.messages.length] = message;
      let reply;
      if (message.key !== expectedKey) {
        reply = { dropped: true };
      } else {
        const r = fake.replies[message.cmd];
        reply = typeof r === 'function' ? r(message) : (r ?? { ok: true, value: null });
      }
      return new NativePromise((resolve) => later(() => { fake.delivered++; resolve(stringify(reply)); }, 0));
    },
  };
  window.webkit = { messageHandlers: { zeko: handler } };
}

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--disable-gpu'] });
});
after(async () => { await browser?.close(); });

// A page at the shell's origin with the given scripts injected at document start, in order.
async function openPage(body, { scripts = ALL, channel = 'ready', channelKey = KEY, early = '' } = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await context.route('**/*', (route) => {
    if (route.request().url() === PAGE_URL) {
      return route.fulfill({ contentType: 'text/html', body: `<!doctype html><html><body>${body}</body></html>` });
    }
    return route.abort('blockedbyclient');
  });
  if (early) await page.addInitScript({ content: early });
  if (channel === 'ready') await page.addInitScript({ content: `(${installFakeChannel})(${JSON.stringify(channelKey)});` });
  for (const name of scripts) await page.addInitScript({ content: SCRIPTS[name] });
  await page.goto(PAGE_URL);
  page.closeAll = () => context.close();
  return page;
}

const messages = (page) => page.evaluate(() => window.__fake.messages.map(({ cmd, payload }) => ({ cmd, payload })));

describe('bridge core', () => {
  test('posts the documented message and settles by the reply', async () => {
    const page = await openPage('');
    const result = await page.evaluate(async () => {
      const invoke = window.__SHELL_INTERNALS__.invoke;
      window.__fake.replies['plugin:x|value'] = { ok: true, value: { a: [1, 'b'] } };
      window.__fake.replies['plugin:x|refused'] = { ok: false, error: 'Command plugin:x|refused not allowed by ACL' };
      window.__fake.replies['plugin:x|bytes'] = { ok: true, bytes: 'AP8Q' };
      window.__fake.replies['plugin:x|pieces'] = { ok: true, bytes: ['AP8Q', 'AQID', 'BA=='] };
      const value = await invoke('plugin:x|value', { n: 1, bytes: new Uint8Array([7, 8]) }, { headers: { a: 'b' } });
      const error = await invoke('plugin:x|refused').then(() => 'resolved', (e) => e);
      const bytes = await invoke('plugin:x|bytes');
      const pieces = await invoke('plugin:x|pieces');
      return { value, error, errorType: typeof error, isError: error instanceof Error, bytes: Array.from(bytes),
               isBytes: bytes instanceof Uint8Array, pieces: Array.from(pieces), sent: window.__fake.messages };
    });
    assert.deepEqual(result.value, { a: [1, 'b'] });
    assert.equal(result.error, 'Command plugin:x|refused not allowed by ACL');
    assert.equal(result.errorType, 'string');
    assert.equal(result.isError, false);
    assert.deepEqual(result.bytes, [0, 255, 16]);
    assert.ok(result.isBytes);
    assert.deepEqual(result.pieces, [0, 255, 16, 1, 2, 3, 4], 'pieces of base64 join into one');

    const [first, second] = result.sent;
    assert.deepEqual(Object.keys(first).sort(), ['callback', 'cmd', 'error', 'key', 'options', 'payload']);
    assert.equal(first.key, KEY);
    assert.deepEqual(first.payload, { n: 1, bytes: [7, 8] });  // typed arrays inside arguments as numbers
    assert.deepEqual(first.options, { headers: { a: 'b' } });
    assert.deepEqual(second.payload, {});
    assert.equal(second.options, null);
    for (const m of result.sent) {
      assert.ok(Number.isInteger(m.callback) && m.callback >= 0 && m.callback < 2 ** 32);
      assert.ok(Number.isInteger(m.error) && m.error >= 0 && m.error < 2 ** 32);
      assert.notEqual(m.callback, m.error);
    }
    await page.closeAll();
  });

  test('sends byte payloads as base64, with and without the native base64 methods', async () => {
    const all = Array.from({ length: 256 }, (_, i) => i);
    const expected = Buffer.from(all).toString('base64');
    for (const early of ['', 'delete Uint8Array.prototype.toBase64; delete Uint8Array.fromBase64;']) {
      const page = await openPage('', { early });
      const result = await page.evaluate(async ([b64, bytes]) => {
        window.__fake.replies['plugin:x|echo'] = (m) => ({ ok: true, bytes: m.raw });
        const back = await window.__SHELL_INTERNALS__.invoke('plugin:x|echo', new Uint8Array(bytes).buffer);
        const m = window.__fake.messages[0];
        return { raw: m.raw, payload: m.payload, back: Array.from(back), b64 };
      }, [expected, all]);
      assert.equal(result.raw, expected);
      assert.equal(result.payload, null);
      assert.deepEqual(result.back, all);
      await page.closeAll();
    }
  });

  test('rejects arguments it cannot send with a plain text, sending nothing', async () => {
    const page = await openPage('');
    const errors = await page.evaluate(async () => {
      const invoke = window.__SHELL_INTERNALS__.invoke;
      const cyclic = {};
      cyclic.self = cyclic;
      const out = [];
      for (const args of [[''], ['plugin:x|y', [1, 2]], ['plugin:x|y', 'text'], ['plugin:x|y', cyclic], ['plugin:x|y', {}, 5]]) {
        out.push(await invoke(...args).then(() => 'resolved', (e) => typeof e));
      }
      return { out, sent: window.__fake.messages.length };
    });
    assert.deepEqual(errors.out, ['string', 'string', 'string', 'string', 'string']);
    assert.equal(errors.sent, 0);
    await page.closeAll();
  });

  test('a dropped message never settles', async () => {
    const page = await openPage('', { channelKey: 'another key' });
    const state = await page.evaluate(async () => {
      let settled = 'pending';
      window.__SHELL_INTERNALS__.invoke('plugin:window|minimize').then(() => { settled = 'resolved'; }, () => { settled = 'rejected'; });
      while (window.__fake.delivered === 0) await new Promise((r) => setTimeout(r, 0));
      for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
      return settled;
    });
    assert.equal(state, 'pending');
    await page.closeAll();
  });

  test('a handler that appears only after the bridge started is never posted to', async () => {
    const page = await openPage('', { channel: 'later' });
    await page.evaluate(`(${installFakeChannel})(${JSON.stringify(KEY)});`);
    const failure = await page.evaluate(() =>
      window.__SHELL_INTERNALS__.invoke('plugin:window|minimize').then(() => 'resolved', (e) => [typeof e, e]));
    assert.deepEqual(failure, ['string', "the shell's message channel is missing"]);
    assert.deepEqual(await messages(page), []);
    await page.closeAll();
  });

  test('page code that replaces the built-ins the scripts use sees no message and no key', async () => {
    const page = await openPage('');
    const hostile = readFileSync(new URL('../../../fixtures/bridge-probe/hostile.js', import.meta.url), 'utf8');
    const seen = await page.evaluate((script) => {
      let reads = 0;
      Object.assign(window.__fake.replies, {
        'plugin:window|title': { ok: true, value: 'zeko' },
        'plugin:window|unmaximize': { ok: false, error: 'Command plugin:window|unmaximize not allowed by ACL' },
        'plugin:http|fetch': { ok: true, value: 7 },
        'plugin:http|fetch_send': {
          ok: true, value: { status: 200, statusText: 'OK', url: 'https://example.invalid/echo', headers: [['x-answer', 'yes']], rid: 7 },
        },
        // "abc" (in two pieces of base64), then "de", then the end.
        'plugin:http|fetch_read_body': () => ({ ok: true, bytes: [['YWJj', 'AA=='], 'ZGUA', 'AQ=='][reads++] }),
      });
      (0, eval)(script);
      const { originals: o, mine, report } = window.__hostile;
      // The harness asks the evaluation's promise for its constructor: it finds its own.
      const calls = async () => {
        const handle = window.__SHELL__.window.getCurrentWindow();
        const title = await mine(handle.title());
        let denied = 'resolved';
        try {
          await mine(handle.unmaximize());
        } catch (e) {
          denied = e;
        }
        const response = await mine(window.__SHELL__.http.fetch('https://example.invalid/echo', {
          method: 'POST', body: 'hello', headers: { 'X-Probe': 'yes' },
        }));
        const reader = o.apply(o.getReader, o.apply(o.responseBody, response, []), []);
        const decoder = new o.TextDecoder();
        let text = '';
        for (;;) {
          const step = await mine(o.apply(o.read, reader, []));
          if (step.done) break;
          text += o.apply(o.decode, decoder, [step.value, { stream: true }]);
        }
        return { title, denied, status: o.apply(o.responseStatus, response, []), text };
      };
      return mine((async () => {
        let outcome;
        try {
          outcome = await mine(calls());
        } catch (e) {
          outcome = { failure: String(e) };
        }
        return { ...outcome, report: report() };
      })());
    }, hostile);
    assert.ok(seen.report.replaced > 100, `replaced ${seen.report.replaced} built-ins`);
    assert.deepEqual(seen.report.leaks, []);
    assert.deepEqual(seen.report.names, [], 'the scripts call nothing the page replaced');
    assert.deepEqual({ title: seen.title, denied: seen.denied, status: seen.status, text: seen.text },
      { title: 'zeko', denied: 'Command plugin:window|unmaximize not allowed by ACL', status: 200, text: 'abcde' });
    const sent = await page.evaluate(() => window.__fake.messages);
    // Three reads go out with the send, on the request's id that the body keeps, and one more
    // each time the page takes a chunk, until the end.
    assert.deepEqual(sent.map((m) => m.cmd), ['plugin:window|title', 'plugin:window|unmaximize', 'plugin:http|fetch',
      'plugin:http|fetch_send', ...Array(5).fill('plugin:http|fetch_read_body')]);
    assert.ok(sent.every((m) => m.key === KEY), 'every call went to the shell with the key');
    assert.equal(sent[2].payload.clientConfig.data, Buffer.from('hello').toString('base64'));
    await page.closeAll();
  });

  test('keeps the key out of reach of the page', async () => {
    const page = await openPage('');
    const seen = await page.evaluate((key) => {
      const internals = window.__SHELL_INTERNALS__;
      const visible = JSON.stringify(internals) + Object.keys(internals).join() + String(internals.invoke);
      const descriptor = Object.getOwnPropertyDescriptor(window, '__SHELL_INTERNALS__');
      return { leaks: visible.includes(key), writable: descriptor.writable, configurable: descriptor.configurable,
               metadata: internals.metadata };
    }, KEY);
    assert.equal(seen.leaks, false);
    assert.equal(seen.writable, false);
    assert.equal(seen.configurable, false);
    assert.deepEqual(seen.metadata, { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
    await page.closeAll();
  });
});

describe('global script object', () => {
  test('the window handle sends one window command with its label per method', async () => {
    const page = await openPage('');
    const result = await page.evaluate(async () => {
      const handle = window.__SHELL__.window.getCurrentWindow();
      const sentBefore = window.__fake.messages.length;
      window.__fake.replies['plugin:window|is_maximized'] = { ok: true, value: true };
      const results = {};
      for (const m of ['minimize', 'maximize', 'unmaximize', 'toggleMaximize', 'close', 'startDragging', 'isMaximized', 'isMinimized']) {
        results[m] = await handle[m]();
      }
      return { label: handle.label, sentBefore, results };
    });
    assert.equal(result.label, 'main');
    assert.equal(result.sentBefore, 0);
    assert.equal(result.results.minimize, undefined);
    assert.equal(result.results.isMaximized, true);
    assert.deepEqual(await messages(page), [
      'minimize', 'maximize', 'unmaximize', 'toggle_maximize', 'close', 'start_dragging', 'is_maximized', 'is_minimized',
    ].map((c) => ({ cmd: `plugin:window|${c}`, payload: { label: 'main' } })));
    await page.closeAll();
  });

  test('a refused window command rejects with the refusal text, not an Error', async () => {
    const page = await openPage('');
    const error = await page.evaluate(async () => {
      window.__fake.replies['plugin:window|unmaximize'] = { ok: false, error: 'Command plugin:window|unmaximize not allowed by ACL' };
      const e = await window.__SHELL__.window.getCurrentWindow().unmaximize().then(() => null, (x) => x);
      return { e, type: typeof e, message: e.message };
    });
    assert.deepEqual(error, { e: 'Command plugin:window|unmaximize not allowed by ACL', type: 'string', message: undefined });
    await page.closeAll();
  });

  test('the opener module is read-only and sends its commands', async () => {
    const page = await openPage('');
    const result = await page.evaluate(async () => {
      const descriptor = Object.getOwnPropertyDescriptor(window.__SHELL__, 'opener');
      await window.__SHELL__.opener.openUrl('https://example.invalid/a');
      await window.__SHELL__.opener.openUrl(new URL('mailto:a@example.invalid'));
      await window.__SHELL__.opener.openPath('/tmp');
      await window.__SHELL__.opener.revealItemInDir('/tmp/x');
      return { writable: descriptor.writable, configurable: descriptor.configurable };
    });
    assert.deepEqual(result, { writable: false, configurable: false });
    assert.deepEqual(await messages(page), [
      { cmd: 'plugin:opener|open_url', payload: { url: 'https://example.invalid/a' } },
      { cmd: 'plugin:opener|open_url', payload: { url: 'mailto:a@example.invalid' } },
      { cmd: 'plugin:opener|open_path', payload: { path: '/tmp' } },
      { cmd: 'plugin:opener|reveal_item_in_dir', payload: { path: '/tmp/x' } },
    ]);
    await page.closeAll();
  });

  test('without the global object the HTTP and opener modules define nothing', async () => {
    const page = await openPage('', { scripts: ['core', 'http', 'opener', 'dragRegion', 'linkClick'] });
    const globals = await page.evaluate(() => ({
      shell: typeof window.__SHELL__, http: typeof window.__SHELL_PLUGIN_HTTP__, internals: typeof window.__SHELL_INTERNALS__,
    }));
    assert.deepEqual(globals, { shell: 'undefined', http: 'undefined', internals: 'object' });
    await page.closeAll();
  });
});

const DRAG_FIXTURE = `
  <div id="bar" data-shell-drag-region>
    <div id="label" data-shell-drag-region><img id="logo" alt=""><span id="name">ZEKO</span></div>
    <div id="control" class="titlebar-button"><svg id="control-svg" width="10" height="10"><path id="control-path" d="M1 1h8"/></svg></div>
    <div id="maybe" data-shell-drag-region="maybe">m</div>
  </div>
  <div id="truthy" data-shell-drag-region="true"><span id="truthy-child">t</span></div>
  <div id="deep" data-shell-drag-region="deep">
    <span id="deep-child">d</span>
    <button id="deep-button"><svg id="deep-button-svg" width="5" height="5"><rect id="deep-button-rect" width="5" height="5"/></svg></button>
    <a id="deep-link" href="#x">a</a>
    <input id="deep-input"><select id="deep-select"></select><textarea id="deep-textarea"></textarea>
    <label id="deep-label">l</label><details><summary id="deep-summary">s</summary></details>
    <div id="deep-tab0" tabindex="0">t</div>
    <div id="deep-tabm1" tabindex="-1">t</div>
    <div id="deep-editable" contenteditable="true">c</div>
    <div id="deep-editable-empty" contenteditable="">c</div>
    <div id="deep-not-editable" contenteditable="false">c</div>
    <div id="deep-role-button" role="button">r</div>
    <div id="deep-role-tab" role="tab">r</div>
    <div id="deep-role-none" role="presentation">r</div>
    <button id="deep-button-region" data-shell-drag-region>b</button>
    <div id="deep-maybe" data-shell-drag-region="maybe"><span id="deep-maybe-child">m</span></div>
    <div id="deep-svg-holder"><svg id="deep-svg" width="5" height="5"></svg></div>
    <div id="deep-false" data-shell-drag-region="false"><span id="deep-false-child">f</span>
      <div id="deep-false-region" data-shell-drag-region><span id="deep-false-region-child">x</span></div></div>
  </div>
  <div id="plain">p</div>`;

const START = 'plugin:window|start_dragging';
const TOGGLE = 'plugin:window|internal_toggle_maximize';

// Dispatches one press as the browser would and reports what the page saw of it.
async function press(page, id, { button = 0, detail = 1 } = {}) {
  return page.evaluate(async ([target, button, detail]) => {
    window.__fake.messages.length = 0;
    let laterListener = false;
    const onLater = () => { laterListener = true; };
    document.addEventListener('mousedown', onLater);
    window.addEventListener('mousedown', onLater);
    let own = false;
    const el = document.getElementById(target);
    const onOwn = () => { own = true; };
    el.addEventListener('mousedown', onOwn);
    const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, composed: true, button, detail });
    el.dispatchEvent(event);
    document.removeEventListener('mousedown', onLater);
    window.removeEventListener('mousedown', onLater);
    el.removeEventListener('mousedown', onOwn);
    await new Promise((r) => setTimeout(r, 0));
    return { sent: window.__fake.messages.map((m) => ({ cmd: m.cmd, payload: m.payload })), prevented: event.defaultPrevented,
             laterListener, own };
  }, [id, button, detail]);
}

describe('drag region', () => {
  test('each press decides by the rules of the attribute and of clickable elements', async () => {
    const page = await openPage(DRAG_FIXTURE);
    const cases = [
      ['bar', {}, START],
      ['bar', { detail: 2 }, TOGGLE],
      ['bar', { detail: 3 }, null],
      ['bar', { detail: 0 }, null],
      ['bar', { button: 2 }, null],
      ['bar', { button: 1 }, null],
      ['label', {}, START],
      ['label', { detail: 2 }, TOGGLE],
      ['logo', {}, null],
      ['name', {}, null],
      ['control', {}, null],
      ['control-path', {}, null],
      ['maybe', {}, null],
      ['truthy', {}, START],
      ['truthy-child', {}, null],
      ['deep', {}, START],
      ['deep-child', {}, START],
      ['deep-child', { detail: 2 }, TOGGLE],
      ['deep-button', {}, null],
      ['deep-button-rect', {}, null],
      ['deep-link', {}, null],
      ['deep-input', {}, null],
      ['deep-select', {}, null],
      ['deep-textarea', {}, null],
      ['deep-label', {}, null],
      ['deep-summary', {}, null],
      ['deep-tab0', {}, null],
      ['deep-tabm1', {}, START],
      ['deep-editable', {}, null],
      ['deep-editable-empty', {}, null],
      ['deep-not-editable', {}, START],
      ['deep-role-button', {}, null],
      ['deep-role-tab', {}, null],
      ['deep-role-none', {}, START],
      ['deep-button-region', {}, START],
      ['deep-maybe', {}, START],
      ['deep-maybe-child', {}, START],
      ['deep-svg', {}, START],
      ['deep-false', {}, null],
      ['deep-false-child', {}, null],
      ['deep-false-region', {}, START],
      ['deep-false-region-child', {}, null],
      ['plain', {}, null],
    ];
    for (const [id, options, expected] of cases) {
      const seen = await press(page, id, options);
      const label = `${id} ${JSON.stringify(options)}`;
      assert.ok(seen.own, `${label}: the element's own handler runs first`);
      if (expected) {
        assert.deepEqual(seen.sent, [{ cmd: expected, payload: {} }], label);
        assert.equal(seen.prevented, true, label);
        assert.equal(seen.laterListener, false, `${label}: propagation stops`);
      } else {
        assert.deepEqual(seen.sent, [], label);
        assert.equal(seen.prevented, false, label);
        assert.equal(seen.laterListener, true, label);
      }
    }
    await page.closeAll();
  });

  test('a real double press starts a drag, then toggles maximize; a right press does nothing', async () => {
    const page = await openPage(`<div id="bar" data-shell-drag-region style="height:40px;width:300px"></div>`);
    await page.click('#bar', { button: 'right' });
    await page.dblclick('#bar');
    await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
    assert.deepEqual((await messages(page)).map((m) => m.cmd), [START, TOGGLE]);
    await page.closeAll();
  });
});

const LINK_FIXTURE = `
  <a id="blank-https" target="_blank" href="https://example.invalid/a?b#c"><span id="blank-https-child">x</span></a>
  <a id="blank-http" target="_blank" href="http://example.invalid/">x</a>
  <a id="blank-mailto" target="_blank" href="mailto:office@example.invalid">x</a>
  <a id="blank-tel" target="_blank" href="tel:+213210000000">x</a>
  <a id="blank-relative" target="_blank" href="doc.html">x</a>
  <a id="blank-ftp" target="_blank" href="ftp://example.invalid/">x</a>
  <a id="blank-js" target="_blank" href="javascript:void(0)">x</a>
  <a id="blank-empty" target="_blank" href="">x</a>
  <a id="blank-none" target="_blank">x</a>
  <a id="self-http" target="_self" href="http://example.invalid/">x</a>
  <a id="plain-http" href="http://example.invalid/">x</a>
  <a id="cancelled" target="_blank" href="https://example.invalid/" onclick="event.preventDefault()">x</a>
  <div id="host"></div>
  <span id="no-link">x</span>`;

async function click(page, id, init = {}) {
  return page.evaluate(async ([target, init]) => {
    window.__fake.messages.length = 0;
    let prevented = null;
    const last = (e) => { prevented = e.defaultPrevented; e.preventDefault(); };  // never navigate away
    window.addEventListener('click', last);
    let el = document.getElementById(target);
    if (target === 'shadow-link') el = document.getElementById('host').shadowRoot.getElementById('inner');
    el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, detail: 1, ...init }));
    window.removeEventListener('click', last);
    await new Promise((r) => setTimeout(r, 0));
    return { sent: window.__fake.messages.map((m) => ({ cmd: m.cmd, payload: m.payload })), prevented };
  }, [id, init]);
}

describe('link click', () => {
  test('only new-window links to web, mail and telephone URLs open outside', async () => {
    const page = await openPage(LINK_FIXTURE);
    await page.evaluate(() => {
      const root = document.getElementById('host').attachShadow({ mode: 'open' });
      root.innerHTML = '<a id="inner" target="_blank" href="https://example.invalid/shadow">s</a>';
    });
    const cases = [
      ['blank-https', {}, 'https://example.invalid/a?b#c'],
      ['blank-https-child', {}, 'https://example.invalid/a?b#c'],
      ['blank-http', {}, 'http://example.invalid/'],
      ['blank-mailto', {}, 'mailto:office@example.invalid'],
      ['blank-tel', {}, 'tel:+213210000000'],
      ['blank-relative', {}, 'http://zeko.localhost/doc.html'],
      ['shadow-link', {}, 'https://example.invalid/shadow'],
      ['plain-http', { ctrlKey: true }, 'http://example.invalid/'],
      ['plain-http', { shiftKey: true }, 'http://example.invalid/'],
      ['self-http', { ctrlKey: true }, 'http://example.invalid/'],
      ['blank-ftp', {}, null],
      ['blank-js', {}, null],
      ['blank-empty', {}, null],
      ['blank-none', {}, null],
      ['plain-http', {}, null],
      ['self-http', {}, null],
      ['blank-https', { altKey: true }, null],
      ['blank-https', { metaKey: true }, null],
      ['blank-https', { button: 1 }, null],
      ['cancelled', {}, null],
      ['no-link', {}, null],
    ];
    for (const [id, init, url] of cases) {
      const seen = await click(page, id, init);
      const label = `${id} ${JSON.stringify(init)}`;
      if (url) {
        assert.deepEqual(seen.sent, [{ cmd: 'plugin:opener|open_url', payload: { url } }], label);
        assert.equal(seen.prevented, true, label);
      } else {
        assert.deepEqual(seen.sent, [], label);
        assert.equal(seen.prevented, id === 'cancelled', label);
      }
    }
    await page.closeAll();
  });

  test('a refused open is swallowed', async () => {
    const page = await openPage(LINK_FIXTURE);
    await page.evaluate(() => {
      window.__fake.replies['plugin:opener|open_url'] = { ok: false, error: 'Not allowed to open url x' };
    });
    await click(page, 'blank-https');
    await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    assert.equal(await page.evaluate(() => window.__fake.unhandled), 0);
    await page.closeAll();
  });
});
