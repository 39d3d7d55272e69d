// Composition cost in Chromium: renderResults for a full record (its fetch and parse of the
// municipality table included), median of N, side by side with one JSON.parse of the table text;
// the fetch alone and a composition without the look-up, to tell the two costs apart; and, end to
// end, a read from the button press until the button is enabled again.
//   tests/run_isolated.sh node bench/page-composer/bench.mjs [runs]
// The private network namespace lets the page be served for real from 127.0.0.1:80 under its
// own name (Chromium resolves *.localhost to loopback), so the table fetch is a real HTTP
// exchange rather than a test-driver interception.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser, SRC, CONTENT_TYPES, PAGE_URL } from '../../tests/support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../tests/support/fake_reader_service.mjs';
import { joinPage } from '../../page/join.mjs';

const runs = Number(process.argv[2] ?? 100);

// The page's script joined with renderResults handed out as window.__zeko, served in place of
// src/main.js; the product's script has no hook.
const mainJs = joinPage({ expose: ['renderResults'] });

async function startPageServer(mainJs) {
  const server = http.createServer(async (req, res) => {
    const { pathname } = new URL(req.url, 'http://zeko.localhost');
    const relative = pathname === '/' ? '/index.html' : decodeURIComponent(pathname);
    const file = path.normalize(path.join(SRC, relative));
    if (!file.startsWith(SRC + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = relative === '/main.js' ? Buffer.from(mainJs) : await fs.readFile(file);
      res.writeHead(200, { 'Content-Type': CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(80, '127.0.0.1', resolve);
  });
  return server;
}

function fakeShell() {
  const noop = () => Promise.resolve();
  window.__SHELL__ = { window: { getCurrentWindow: () => ({ minimize: noop, toggleMaximize: noop, close: noop, startDragging: noop }) } };
}

const service = await startReaderService();
const pageServer = await startPageServer(mainJs);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
  await context.grantPermissions(['local-network-access'], { origin: 'http://zeko.localhost' }).catch(() => {});
  // Outside hosts (fonts, icons) are refused, as in the tests.
  await context.route((url) => !['zeko.localhost', '127.0.0.1'].includes(url.hostname), (route) => route.abort());
  const page = await context.newPage();
  await page.addInitScript(fakeShell);
  await page.goto(PAGE_URL, { waitUntil: 'load' });

  const record = buildRecord({ images: { faceImageBase64: 'A'.repeat(40_000), signatureImageBase64: 'B'.repeat(10_000) } });
  service.reply('read', { body: record });
  await page.fill('#mrz-doc-num', '123456789');
  await page.fill('#mrz-dob', '15/08/1985');
  await page.fill('#mrz-doe', '01/01/2030');

  const timings = await page.evaluate(async ({ n, rec }) => {
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const tableText = await (await fetch('baladiat.json')).text();

    // The page's clock ticks in 0.1 ms: time the short operations in batches.
    const BATCH = 20;
    const parse = [];
    for (let i = 0; i < n; i += 1) {
      const start = performance.now();
      for (let j = 0; j < BATCH; j += 1) JSON.parse(tableText);
      parse.push((performance.now() - start) / BATCH);
    }

    const fetchTable = [];
    for (let i = 0; i < n; i += 1) {
      const start = performance.now();
      await (await fetch('baladiat.json')).json();
      fetchTable.push(performance.now() - start);
    }

    const compose = [];
    for (let i = 0; i < n; i += 1) {
      const start = performance.now();
      await window.__zeko.renderResults(rec);
      compose.push(performance.now() - start);
    }

    // The same record with a NIN too short for the look-up: the composing work alone.
    const short = structuredClone(rec);
    short.personalDetails.additionalDetails.personalNumber = '12345678';
    short.personalDetails.basicDetails.personalNumber = '';
    const composeOnly = [];
    for (let i = 0; i < n; i += 1) {
      const start = performance.now();
      for (let j = 0; j < BATCH; j += 1) await window.__zeko.renderResults(short);
      composeOnly.push((performance.now() - start) / BATCH);
    }

    const button = document.getElementById('btn-read');
    const read = [];
    for (let i = 0; i < Math.min(n, 30); i += 1) {
      read.push(await new Promise((resolve) => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (!button.disabled) {
            observer.disconnect();
            resolve(performance.now() - start);
          }
        });
        observer.observe(button, { attributes: true, attributeFilter: ['disabled'] });
        button.click();
      }));
    }
    return { parse: median(parse), fetchTable: median(fetchTable), compose: median(compose), composeOnly: median(composeOnly), read: median(read), paragraph: document.getElementById('p1').value.length };
  }, { n: runs, rec: record });

  const ms = (v) => `${v.toFixed(3)} ms`;
  console.log(`runs: ${runs}`);
  console.log(`JSON.parse of baladiat.json (44 KB): ${ms(timings.parse)}`);
  console.log(`fetch and parse of baladiat.json alone: ${ms(timings.fetchTable)}`);
  console.log(`renderResults, table fetched and parsed: ${ms(timings.compose)}`);
  console.log(`ratio composition / parse: ${(timings.compose / timings.parse).toFixed(2)} (goal: under 3)`);
  console.log(`renderResults without the look-up (NIN of 8): ${ms(timings.composeOnly)}`);
  console.log(`ratio without the look-up / parse: ${(timings.composeOnly / timings.parse).toFixed(2)}`);
  console.log(`read end to end (press to button enabled, median of ${Math.min(runs, 30)}): ${ms(timings.read)}`);
  if (timings.paragraph === 0) throw new Error('nothing was composed');
} finally {
  await browser.close();
  await service.close();
  await new Promise((resolve) => pageServer.close(resolve));
}
