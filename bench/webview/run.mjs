// The webview bench's server and report. It starts the bench executable (the product's shell
// with the bench web root), serves the bodies both fetches read and the plan the bench page
// follows, samples the shell's resident memory while a body streams, and prints the medians and
// ratios of what the page measured.
//
// Usage (inside tests/e2e/with_display.sh): node run.mjs <zeko_bench_webview> [scale] [phases]
//   scale multiplies the number of samples (default 1); phases, comma-separated, picks some of
//   memory, bodies, steps, files, composition (default all, in that order).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { Worker } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { buildRecord } from '../../tests/support/fake_reader_service.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [executable, scaleArg, phasesArg] = process.argv.slice(2);
if (!executable) {
  console.error('usage: node run.mjs <zeko_bench_webview> [scale] [phases]');
  process.exit(2);
}
const scale = Number(scaleArg ?? 1);
const samples = (n) => Math.max(3, Math.round(n * scale));

const PORT = 8020;
const PAGE_ORIGIN = 'http://zeko.localhost';
const BASE = `http://127.0.0.1:${PORT}`;

const bodySizes = [
  { name: '64 KiB', bytes: 64 * 1024, samples: samples(40), batch: 10 },
  { name: '1 MiB', bytes: 1024 * 1024, samples: samples(30), batch: 2 },
  { name: '2 MB', bytes: 2_000_000, samples: samples(30), batch: 1 },
  { name: '50 MB', bytes: 50_000_000, samples: samples(7), batch: 1 },
];
const goals = { '64 KiB': { within: 2 }, '1 MiB': { ratio: 1.5 }, '2 MB': { ratio: 1.5 }, '50 MB': { ratio: 1.2 } };

// One pattern, so that no two neighbouring bytes are alike and nothing compresses on the way.
function pattern(bytes) {
  const b = Buffer.allocUnsafe(bytes);
  for (let i = 0; i < bytes; i += 1) b[i] = (i * 131 + (i >>> 8)) & 0xff;
  return b;
}
const bodies = new Map(bodySizes.map((s) => [`/body/${s.bytes}`, pattern(s.bytes)]));

const productRoot = path.resolve(here, '../../src');
const files = fs.readdirSync(productRoot, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile())
  .map((e) => `/app/${path.relative(productRoot, path.join(e.parentPath ?? e.path, e.name))}`)
  .sort();

const plan = {
  phases: (phasesArg ?? 'memory,bodies,steps,files,composition').split(','),
  bodies: bodySizes.map((s) => ({ ...s, url: `${BASE}/body/${s.bytes}` })),
  steps: { bodies: ['64 KiB', '1 MiB'], samples: samples(20), batch: 5 },
  // The first stream of a fresh shell, then the same again and a slow reader.
  memory: [
    { label: '50 MB, the first stream after start, fast reader', body: '50 MB', slowness: 0 },
    { label: '50 MB, the next stream, fast reader', body: '50 MB', slowness: 0 },
    { label: '50 MB, slow reader (2 ms per chunk)', body: '50 MB', slowness: 2 },
  ],
  files,
  fileSamples: samples(30),
  fileBatch: 10,
  record: buildRecord({ images: { faceImageBase64: 'A'.repeat(40_000), signatureImageBase64: 'B'.repeat(10_000) } }),
  composeSamples: samples(60),
  composeBatch: 10,
};

// ---- the shell's resident memory, sampled every millisecond on a thread of its own ----
const SAMPLER = `
  const { parentPort, workerData, receiveMessageOnPort } = require('node:worker_threads');
  const fs = require('node:fs');
  const page = 4096;
  const rss = () => Number(fs.readFileSync('/proc/' + workerData.pid + '/statm', 'utf8').split(' ')[1]) * page;
  const tick = new Int32Array(new SharedArrayBuffer(4));
  let window = null;
  for (;;) {
    const message = receiveMessageOnPort(parentPort);
    if (message) {
      const m = message.message;
      if (m === 'quit') break;
      if (m === 'start') { const r = rss(); window = { baseline: r, peak: r }; parentPort.postMessage({ started: r }); }
      if (m === 'stop' && window) { const r = rss(); window.peak = Math.max(window.peak, r); parentPort.postMessage({ ...window, end: r }); window = null; }
    }
    if (window) { try { window.peak = Math.max(window.peak, rss()); } catch (_) {} }
    Atomics.wait(tick, 0, 0, 1);
  }
`;
let sampler = null;
let samplerReply = null;
function askSampler(message) {
  const reply = new Promise((resolve) => { samplerReply = resolve; });
  sampler.postMessage(message);
  return reply;
}

// ---- server ----
const cors = {
  'Access-Control-Allow-Origin': PAGE_ORIGIN,
  'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
  'Access-Control-Allow-Headers': '*',
};
let finish;
const finished = new Promise((resolve) => { finish = resolve; });

function readBody(req) {
  return new Promise((resolve) => {
    let text = '';
    req.setEncoding('utf8');
    req.on('data', (d) => { text += d; });
    req.on('end', () => resolve(text));
  });
}

const server = http.createServer(async (req, res) => {
  const json = (value) => {
    res.writeHead(200, { ...cors, 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
    res.end(JSON.stringify(value));
  };
  const { pathname } = new URL(req.url, BASE);
  if (req.method === 'OPTIONS') {
    res.writeHead(204, cors);
    return res.end();
  }
  const body = bodies.get(pathname);
  if (body) {
    res.writeHead(200, {
      ...cors,
      'Content-Type': 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    return res.end(body);
  }
  const text = req.method === 'POST' ? await readBody(req) : '';
  if (pathname === '/plan') return json(plan);
  if (pathname === '/rss/start' || pathname === '/rss/stop') {
    return json(await askSampler(pathname === '/rss/start' ? 'start' : 'stop'));
  }
  if (pathname === '/results') {
    json({});
    return finish(JSON.parse(text));
  }
  // The product page in its frame polls its reader service here: no reader.
  return json([]);
});
await new Promise((resolve, reject) => {
  server.once('error', reject);
  server.listen(PORT, '127.0.0.1', resolve);
});

const shell = spawn(executable, [], { stdio: ['ignore', 'ignore', 'pipe'] });
let stderr = '';
shell.stderr.on('data', (d) => { stderr += d; });
sampler = new Worker(SAMPLER, { eval: true, workerData: { pid: shell.pid } });
sampler.on('message', (m) => { samplerReply?.(m); samplerReply = null; });

const timeout = setTimeout(() => {
  console.error(`no results within 10 minutes; the shell's stderr:\n${stderr}`);
  process.exit(1);
}, 600_000);
let done = false;
shell.on('exit', (code, signal) => {
  if (!done) {
    console.error(`the bench shell ended early (code ${code}, signal ${signal}); its stderr:\n${stderr}`);
    process.exit(1);
  }
});
const results = await finished;
done = true;
clearTimeout(timeout);
shell.kill('SIGTERM');
sampler.postMessage('quit');
server.closeAllConnections();
server.close();
report(results);
if (results.failure) process.exitCode = 1;

// ---- report ----
function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}
function mean(xs) {
  return xs.reduce((a, b) => a + b, 0) / xs.length;
}
function ms(v) { return v < 10 ? `${v.toFixed(2)} ms` : `${v.toFixed(1)} ms`; }
function mb(v) { return `${(v / 1e6).toFixed(1)} MB`; }

function report(r) {
  console.log(`page clock step: ${r.clockStep.toFixed(3)} ms`);
  if (r.failure) console.log(`FAILED: ${r.failure}`);
  if (r.bodies) {
    console.log('\nbridge fetch against the webview\'s own fetch, same loopback URL, body read to its end (medians):');
    for (const s of bodySizes) {
      const b = r.bodies[s.name];
      const web = median(b.webview);
      const bridge = median(b.bridge);
      const goal = goals[s.name];
      const verdict = goal.ratio ? `goal <= ${goal.ratio}` : `goal: within ${goal.within} ms`;
      const chunk = b.bridgeReads ? (s.bytes / (b.bridgeChunks / b.bridgeReads) / 1024).toFixed(0) : '?';
      console.log(`  ${s.name.padEnd(7)} webview ${ms(web).padStart(9)}  bridge ${ms(bridge).padStart(9)}  ` +
        `ratio ${(bridge / web).toFixed(2)}  difference ${ms(bridge - web)}  (${verdict}; ${b.webview.length} samples ` +
        `of ${s.batch}; bridge chunks of ${chunk} KiB on average; ${(s.bytes / bridge / 1e3).toFixed(0)} MB/s)`);
    }
  }
  if (r.steps) {
    console.log('\nwhere a bridge fetch\'s time goes, command by command, sent one after the other (medians):');
    for (const [name, st] of Object.entries(r.steps)) {
      const m = (k) => ms(median(st[k]));
      console.log(`  ${name.padEnd(7)} a bare command ${m('roundTrip')}; fetch ${m('fetch')}, fetch_send ${m('send')}, ` +
        `first read ${m('firstRead')}, later reads ${m('laterReads')} in all, the end ${m('end')} (${st.reads.toFixed(1)} reads with bytes)`);
    }
  }
  if (r.memory) {
    console.log('\nthe shell\'s resident memory while a body streams through the bridge (goal: growth <= 16 MB):');
    for (const m of r.memory) {
      console.log(`  ${m.label}: growth ${mb(m.peak - m.baseline)} (from ${mb(m.baseline)} to a peak of ${mb(m.peak)}; ${ms(m.ms)})`);
    }
  }
  if (r.files) {
    console.log('\neach embedded file through the page origin\'s transport (goal <= 1 ms each; medians):');
    for (const [file, f] of Object.entries(r.files)) {
      // The network layer's times are whole milliseconds: their mean says more than their median.
      console.log(`  ${file.padEnd(27)} fetch and read ${ms(median(f.fetch)).padStart(8)}   request to last byte ${ms(mean(f.exchange)).padStart(8)} (mean)`);
    }
  }
  if (r.composition) {
    const c = r.composition.samples;
    const request = median(c.request);
    const compose = median(c.compose);
    console.log('\nrenderResults in the product page against its own request of the municipality table (medians):');
    console.log(`  fetch and parse of baladiat.json alone: ${ms(request)}`);
    console.log(`  renderResults with the look-up:         ${ms(compose)}`);
    console.log(`  renderResults without it (NIN of 8):    ${ms(median(c.composeOnly))}`);
    console.log(`  JSON.parse of the table:                ${ms(median(c.parse))}`);
    console.log(`  ratio composition / request: ${(compose / request).toFixed(2)} (goal <= 1.5)`);
    if (!r.composition.composed) console.log('  FAILED: nothing was composed');
  }
}
