// The page in headless Chromium: Debian's chromium driven by playwright-core, the page served at
// http://zeko.localhost/ from src/, the icon style sheet from Debian's copy, every other outside
// host refused, a recording stand-in for the shell's window object and the browser's fake clock;
// and the steps and reads that tests of the page take.
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { joinPage } from '../../../page/join.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const SRC = path.join(ROOT, 'src');
export const PAGE_ORIGIN = 'http://zeko.localhost';
export const PAGE_URL = `${PAGE_ORIGIN}/`;
export const VIEWPORT = { width: 1280, height: 820 };

const ICON_CSS_URL = 'https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/css/font-awesome.min.css';
const ICON_FONTS_URL = 'https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/fonts/';
const DEBIAN_ICONS = '/usr/share/fonts-font-awesome';

// Content types as the shell's internal scheme gives them.
export const CONTENT_TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
};
const FONT_TYPES = { '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.eot': 'application/vnd.ms-fontobject', '.svg': 'image/svg+xml', '.otf': 'font/otf' };

export async function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

async function serveFile(route, file, type) {
  try {
    const body = await fs.readFile(file);
    await route.fulfill({ status: 200, contentType: type, body });
  } catch {
    await route.fulfill({ status: 404, contentType: 'text/plain', body: 'not found' });
  }
}

// The page origin: files of src/ by path, "/" as index.html.
async function servePageFile(route, url) {
  const relative = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
  const file = path.normalize(path.join(SRC, relative));
  if (!file.startsWith(SRC + path.sep)) {
    await route.fulfill({ status: 404, body: '' });
    return;
  }
  await serveFile(route, file, CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream');
}

async function serveIcons(route, url) {
  if (url.href === ICON_CSS_URL) {
    await serveFile(route, path.join(DEBIAN_ICONS, 'css/font-awesome.min.css'), 'text/css');
    return;
  }
  if (url.href.startsWith(ICON_FONTS_URL)) {
    const name = path.basename(url.pathname);
    await serveFile(route, path.join(DEBIAN_ICONS, 'fonts', name), FONT_TYPES[path.extname(name)] ?? 'application/octet-stream');
    return;
  }
  await route.abort('blockedbyclient');
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

// Stand-in for the shell's global object: window controls that record their calls.
function installTestShell() {
  window.__testShellCalls = [];
  const record = (name) => () => {
    window.__testShellCalls.push(name);
    return Promise.resolve();
  };
  window.__SHELL__ = {
    window: {
      getCurrentWindow: () => ({
        minimize: record('minimize'),
        toggleMaximize: record('toggleMaximize'),
        close: record('close'),
        startDragging: record('startDragging'),
      }),
    },
  };
}

// Seeds local storage once per test page, so a reload sees what the page itself stored.
function seedStorage(entries) {
  if (sessionStorage.getItem('__seeded')) return;
  sessionStorage.setItem('__seeded', '1');
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
}

// How long before the start the fake clock is installed when it is to be paused at the start.
const CLOCK_LEAD_MS = 60_000;

/**
 * Opens the page. Options:
 *   shell: install the test __SHELL__ (default true)
 *   storage: { key: text } put into local storage before the page's script runs (objects are JSON-encoded)
 *   clock: { time } installs the fake clock at that time before load (default: fake clock at now); false: real timers
 *   pauseClock: pause the fake clock right after load (default true), so timers fire only by runFor
 *   routes: [[urlOrPredicate, handler(route, request)]] tried before the standard ones
 *   files: { 'baladiat.json': handler(route) } overrides for files of the page origin
 *   waitForCheck: wait until the first reader check has ended (default true)
 * Returns { page, context, calls(), errors, console }.
 */
export async function openPage(browser, options = {}) {
  const {
    shell = true,
    storage = {},
    clock = {},
    pauseClock = true,
    routes = [],
    files = {},
    waitForCheck = true,
    viewport = VIEWPORT,
  } = options;
  const context = await browser.newContext({ viewport, locale: 'ar-DZ', timezoneId: 'Africa/Algiers' });
  await context.grantPermissions(['local-network-access'], { origin: PAGE_ORIGIN }).catch(() => {});
  const page = await context.newPage();
  const errors = [];
  const consoleMessages = [];
  page.on('pageerror', (err) => errors.push(err));
  page.on('console', (msg) => consoleMessages.push({ type: msg.type(), text: msg.text() }));

  await context.route('**/*', async (route, request) => {
    const url = new URL(request.url());
    for (const [match, handler] of routes) {
      const hit = typeof match === 'function' ? match(url, request) : url.href.startsWith(match);
      if (hit) {
        await handler(route, request);
        return;
      }
    }
    if (url.origin === PAGE_ORIGIN) {
      const name = url.pathname.replace(/^\//, '');
      if (files[name]) {
        await files[name](route, request);
        return;
      }
      await servePageFile(route, url);
      return;
    }
    if (url.hostname === 'cdnjs.cloudflare.com') {
      await serveIcons(route, url);
      return;
    }
    if (LOOPBACK_HOSTS.has(url.hostname) || url.hostname === '::1') {
      await route.continue();
      return;
    }
    if (url.protocol === 'data:') {
      await route.continue();
      return;
    }
    await route.abort('blockedbyclient');
  });

  if (shell) await page.addInitScript(installTestShell);
  const seeded = Object.fromEntries(Object.entries(storage).map(([k, v]) => [k, typeof v === 'string' ? v : JSON.stringify(v)]));
  await page.addInitScript(seedStorage, seeded);
  if (clock) {
    const start = new Date(clock.time ?? Date.now()).getTime();
    if (pauseClock) {
      // Installed a while before the start and paused at it before the page exists, so no
      // timer of the page fires but by runFor. The clock runs between the two calls: a pause
      // only moves forward, and on a loaded machine that gap can be longer than a millisecond.
      await page.clock.install({ time: start - CLOCK_LEAD_MS });
      await page.clock.pauseAt(start);
    } else {
      await page.clock.install({ time: start });
    }
  }

  await page.goto(PAGE_URL, { waitUntil: 'domcontentloaded' });
  if (shell && waitForCheck) await waitForReaderCheck(page);

  return {
    page,
    context,
    errors,
    console: consoleMessages,
    calls: () => page.evaluate(() => window.__testShellCalls ?? []),
    close: () => context.close(),
  };
}

// Loads the page anew in the same context (local storage kept).
export async function reloadPage(page, { waitForCheck = true } = {}) {
  await page.reload({ waitUntil: 'domcontentloaded' });
  if (waitForCheck) await waitForReaderCheck(page);
}

// Waits until the service step has left its pending look (a reader check has ended).
export async function waitForReaderCheck(page) {
  await page.waitForFunction(() => {
    const row = document.getElementById('step-service');
    return row.classList.contains('step-success') || row.classList.contains('step-error');
  });
}

// What the three status steps show: { service: { state, icon, detail }, ... }.
export async function stepsOf(page) {
  return page.evaluate(() => {
    const out = {};
    for (const name of ['service', 'reader', 'card']) {
      const row = document.getElementById(`step-${name}`);
      const state = ['pending', 'success', 'error'].find((s) => row.classList.contains(`step-${s}`)) ?? 'none';
      const icon = document.querySelector(`#step-${name}-icon i`)?.className ?? '';
      out[name] = { state, icon, detail: document.getElementById(`step-${name}-detail`).textContent };
    }
    out.scannerRow = getComputedStyle(document.getElementById('crt-section')).display;
    return out;
  });
}

// The status line: { shown, text, color, icon }.
export async function statusOf(page) {
  return page.evaluate(() => {
    const box = document.getElementById('status-container');
    const span = document.querySelector('#status-text > span');
    return {
      shown: getComputedStyle(box).display !== 'none',
      text: document.getElementById('status-text').textContent.trim(),
      color: span?.style.color ?? '',
      icon: document.querySelector('#status-text i')?.className ?? '',
    };
  });
}

// Types the MRZ data and presses the read button; resolves when the read has ended.
export async function readThroughUi(page, { docNum = '123456789', dob = '15/08/1985', doe = '01/01/2030' } = {}) {
  await page.fill('#mrz-doc-num', docNum);
  await page.fill('#mrz-dob', dob);
  await page.fill('#mrz-doe', doe);
  await page.click('#btn-read');
  await page.waitForFunction(() => !document.getElementById('btn-read').disabled, null, { polling: 10 });
}

// Presses the read button again with the form as it stands (a DOM click: quicker where the
// composition, not the pointer, is under test); resolves when the read has ended.
export async function readAgain(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const button = document.getElementById('btn-read');
    const observer = new MutationObserver(() => {
      if (!button.disabled) {
        observer.disconnect();
        resolve();
      }
    });
    observer.observe(button, { attributes: true, attributeFilter: ['disabled'] });
    button.click();
    if (!button.disabled) {
      observer.disconnect();
      resolve();
    }
  }));
}

// Reads a record: scripts the service's read reply, then reads through the form.
export async function showRecord(page, service, record, form) {
  service.reply('read', { body: record });
  await readThroughUi(page, form);
}

// What the result area shows.
export async function resultOf(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const badge = document.getElementById('civil-status-badge');
    return {
      subtitle: text('person-subtitle'),
      ageBadge: text('age-badge'),
      ageClass: document.getElementById('age-badge').className,
      civilStatus: getComputedStyle(badge).display === 'none' ? null : badge.textContent,
      p1: document.getElementById('p1').value,
      p2: document.getElementById('p2').value,
      p3: document.getElementById('p3').value,
      face: document.getElementById('img-face').getAttribute('src'),
      signature: document.getElementById('img-signature').getAttribute('src'),
      mrz: text('mrz-data'),
    };
  });
}

// The register dialog's rows as the user sees them.
export async function historyRows(page) {
  return page.$$eval('#history-list .history-item', (rows) => rows.map((row) => ({
    name: row.querySelector('.history-item-name').textContent,
    details: row.querySelector('.history-item-details').textContent,
    markup: row.querySelector('.history-item-info').children.length,
  })));
}

// Messages the page wrote to its console at the given level.
export function consoleTexts(consoleMessages, type = 'error') {
  return consoleMessages.filter((m) => m.type === type).map((m) => m.text);
}

export async function isShown(page, selector) {
  return page.evaluate((s) => {
    const el = document.querySelector(s);
    return !!el && getComputedStyle(el).display !== 'none';
  }, selector);
}

// Lets pending page promises settle without moving the fake clock.
export async function settle(page, rounds = 3) {
  for (let i = 0; i < rounds; i += 1) {
    await page.evaluate(() => new Promise((resolve) => queueMicrotask(resolve)));
  }
}

/**
 * A file of the page origin (for `files`) whose next request can be held back, so that a
 * composition waits on it. Returns { handler, holdNext(), requests() }: holdNext() makes the next
 * request wait (later ones are answered at once) and returns { arrived, release() }, where
 * `arrived` resolves once that request has come.
 */
export async function holdableFile(name) {
  const body = await fs.readFile(path.join(SRC, name));
  const contentType = CONTENT_TYPES[path.extname(name)] ?? 'application/octet-stream';
  let requests = 0;
  let next = null;
  const handler = async (route) => {
    requests += 1;
    const held = next;
    next = null;
    if (held) {
      held.came();
      await held.released;
    }
    await route.fulfill({ status: 200, contentType, body });
  };
  return {
    handler,
    requests: () => requests,
    holdNext() {
      let came;
      let release;
      const arrived = new Promise((resolve) => { came = resolve; });
      const released = new Promise((resolve) => { release = resolve; });
      next = { came, released };
      return { arrived, release };
    },
  };
}

// For benchmarks only: a `files` override that serves the page's script joined with the named
// functions of its load handler handed out as window.__zeko, so that they can be timed one by one.
// The product's script has no hook.
export function scriptExposing(names) {
  const script = joinPage({ expose: names });
  return { 'main.js': (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: script }) };
}
