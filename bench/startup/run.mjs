// Start-up to DOMContentLoaded, the shell against the bare WebKitGTK window, side by side.
//
// Neither program carries a hook: the page polls its reader service at once on DOMContentLoaded,
// so the first request that reaches 127.0.0.1:8020 marks the moment in both. Runs alternate, the
// first of each is a warm-up, and the medians are compared.
//
// Usage (inside tests/e2e/with_display.sh): node run.mjs <zeko> <bare> [runs]
import http from 'node:http';
import { spawn } from 'node:child_process';

const [zeko, bare, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 7);
if (!zeko || !bare) {
  console.error('usage: node run.mjs <zeko> <bare> [runs]');
  process.exit(2);
}

let onRequest = null;
const server = http.createServer((req, res) => {
  onRequest?.();
  res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' });
  res.end('{}');
});
await new Promise((resolve) => server.listen(8020, '127.0.0.1', resolve));

function once(executable) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(executable, [], { stdio: 'ignore' });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`${executable}: no request`)); }, 60000);
    onRequest = () => {
      onRequest = null;
      clearTimeout(timer);
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      child.once('exit', () => resolve(ms));
      child.kill('SIGTERM');
    };
  });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

await once(zeko);
await once(bare);
const times = { zeko: [], bare: [] };
for (let i = 0; i < runs; i++) {
  times.zeko.push(await once(zeko));
  times.bare.push(await once(bare));
}
server.close();

const fmt = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
console.log(`runs: ${runs} each, alternating, after one warm-up each`);
console.log(`shell   (ms): ${fmt(times.zeko)}  median ${median(times.zeko).toFixed(1)}`);
console.log(`bare    (ms): ${fmt(times.bare)}  median ${median(times.bare).toFixed(1)}`);
console.log(`ratio shell/bare: ${(median(times.zeko) / median(times.bare)).toFixed(3)}  (goal <= 1.10)`);
