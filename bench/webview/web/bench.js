// The bench page, in the real shell's webview. It takes its plan from the bench's server on
// 127.0.0.1:8020 (reached directly, not through the page origin's proxy), measures, and posts
// every sample back; the server prints the medians and ratios.
(function () {
  'use strict';

  const CONTROL = 'http://127.0.0.1:8020';
  const now = () => performance.now();

  function post(path, value) {
    // text/plain keeps the cross-origin request simple: no preflight.
    return fetch(CONTROL + path, {
      method: 'POST',
      headers: { 'Content-Type': 'text/plain' },
      body: JSON.stringify(value),
    }).then((response) => response.json());
  }

  function pause(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  // Reads a body to its end, piece by piece, holding none of it.
  async function drain(response, slowness) {
    const reader = response.body.getReader();
    let bytes = 0;
    let chunks = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return { bytes, chunks };
      bytes += value.byteLength;
      chunks += 1;
      if (slowness) await pause(slowness);
    }
  }

  const ways = {
    webview: (url) => fetch(url, { cache: 'no-store' }),
    bridge: (url) => window.__SHELL__.http.fetch(url),
  };

  async function fetchOnce(way, body, slowness) {
    const response = await ways[way](body.url);
    const read = await drain(response, slowness);
    if (response.status !== 200 || read.bytes !== body.bytes) {
      throw new Error(`${way} ${body.url}: status ${response.status}, ${read.bytes} of ${body.bytes} bytes`);
    }
    return read;
  }

  // Each sample is `batch` fetches in a row (the page's clock is coarse); the two ways take turns
  // within every sample, first one then the other, so that the machine's load falls on both.
  async function fetchBodies(plan) {
    const samples = {};
    for (const body of plan.bodies) {
      samples[body.name] = { webview: [], bridge: [], bridgeChunks: 0, bridgeReads: 0 };
      await fetchOnce('webview', body);
      await fetchOnce('bridge', body);
    }
    const most = Math.max(...plan.bodies.map((b) => b.samples));
    for (let i = 0; i < most; i += 1) {
      for (const body of plan.bodies) {
        if (i >= body.samples) continue;
        const order = i % 2 === 0 ? ['webview', 'bridge'] : ['bridge', 'webview'];
        for (const way of order) {
          const start = now();
          for (let j = 0; j < body.batch; j += 1) {
            const read = await fetchOnce(way, body);
            if (way === 'bridge') {
              samples[body.name].bridgeChunks += read.chunks;
              samples[body.name].bridgeReads += 1;
            }
          }
          samples[body.name][way].push((now() - start) / body.batch);
        }
      }
    }
    return samples;
  }

  // Where a bridge fetch's time goes: each of its commands, sent one after the other as the page
  // side sends them, timed on their own (batches of `batch`, as the clock is coarse).
  async function commandSteps(plan) {
    const invoke = (command, args) => window.__SHELL_INTERNALS__.invoke('plugin:http|' + command, args);
    const out = {};
    for (const name of plan.steps.bodies) {
      const body = plan.bodies.find((b) => b.name === name);
      const steps = { roundTrip: [], fetch: [], send: [], firstRead: [], laterReads: [], end: [], reads: 0 };
      for (let i = 0; i < plan.steps.samples; i += 1) {
        const sums = { roundTrip: 0, fetch: 0, send: 0, firstRead: 0, laterReads: 0, end: 0 };
        let reads = 0;
        for (let j = 0; j < plan.steps.batch; j += 1) {
          let t = now();
          await invoke('fetch_cancel_body', { rid: 4294967295 });  // no such body: answered at once
          sums.roundTrip += now() - t;
          t = now();
          const rid = await invoke('fetch', { clientConfig: { method: 'GET', url: body.url, headers: [], data: null } });
          sums.fetch += now() - t;
          t = now();
          const head = await invoke('fetch_send', { rid });
          sums.send += now() - t;
          for (let first = true; ; first = false) {
            t = now();
            const chunk = await invoke('fetch_read_body', { rid: head.rid });
            const took = now() - t;
            if (chunk[chunk.length - 1] === 1) {
              sums.end += took;
              break;
            }
            reads += 1;
            if (first) sums.firstRead += took;
            else sums.laterReads += took;
          }
        }
        for (const k of Object.keys(sums)) steps[k].push(sums[k] / plan.steps.batch);
        steps.reads += reads;
      }
      steps.reads /= plan.steps.samples * plan.steps.batch;
      out[name] = steps;
    }
    return out;
  }

  // The shell's resident memory while a body streams through the bridge, sampled by the server.
  async function streamMemory(plan) {
    const out = [];
    for (const run of plan.memory) {
      const body = plan.bodies.find((b) => b.name === run.body);
      await post('/rss/start', { label: run.label });
      const start = now();
      await fetchOnce('bridge', body, run.slowness);
      const ms = now() - start;
      const rss = await post('/rss/stop', { label: run.label });
      out.push({ label: run.label, ms, ...rss });
    }
    return out;
  }

  // Each embedded file through the page origin's real transport, as the page asks for it.
  async function embeddedFiles(plan) {
    performance.setResourceTimingBufferSize(100000);
    const samples = {};
    for (const file of plan.files) {
      samples[file] = { fetch: [], exchange: [] };
      await (await fetch(file, { cache: 'no-store' })).arrayBuffer();
    }
    for (let i = 0; i < plan.fileSamples; i += 1) {
      for (const file of plan.files) {
        performance.clearResourceTimings();
        const start = now();
        for (let j = 0; j < plan.fileBatch; j += 1) await (await fetch(file, { cache: 'no-store' })).arrayBuffer();
        samples[file].fetch.push((now() - start) / plan.fileBatch);
        // From the start of each request to its last byte, as the webview's network layer saw it.
        for (const entry of performance.getEntriesByType('resource')) {
          samples[file].exchange.push(entry.responseEnd - entry.startTime);
        }
      }
    }
    return samples;
  }

  function frameOfProductPage() {
    return new Promise((resolve, reject) => {
      const frame = document.createElement('iframe');
      frame.src = '/app/';
      const timer = setTimeout(() => reject(new Error('the product page did not start in its frame')), 30000);
      const ready = () => {
        const w = frame.contentWindow;
        if (w && w.__zeko && typeof w.__zeko.renderResults === 'function' && w.document.readyState === 'complete') {
          clearTimeout(timer);
          resolve(w);
        } else {
          setTimeout(ready, 20);
        }
      };
      frame.addEventListener('load', ready);
      document.body.appendChild(frame);
    });
  }

  // renderResults with its look-up of the municipality table, side by side with the page's own
  // request and parse of that table, and the composing alone (a NIN too short for the look-up).
  async function composition(plan) {
    const w = await frameOfProductPage();
    const record = plan.record;
    const short = JSON.parse(JSON.stringify(record));
    // Each measure starts once the frame has drawn what the one before changed, so that none
    // pays for another's layout and painting.
    const settled = () => new Promise((resolve) => {
      w.requestAnimationFrame(() => w.requestAnimationFrame(() => setTimeout(resolve, 0)));
    });
    short.personalDetails.additionalDetails.personalNumber = '12345678';
    short.personalDetails.basicDetails.personalNumber = '';

    const samples = { request: [], compose: [], composeOnly: [], parse: [] };
    const text = await (await w.fetch('baladiat.json')).text();
    await w.__zeko.renderResults(record);
    const measures = {
      request: async () => {
        const table = await (await w.fetch('baladiat.json')).json();
        if (typeof table['1415'] !== 'string') throw new Error('the municipality table is not whole');
      },
      compose: () => w.__zeko.renderResults(record),
    };
    // The request alone and the composition with it take turns, each first in every other round.
    for (let i = 0; i < plan.composeSamples; i += 1) {
      for (const name of i % 2 === 0 ? ['request', 'compose'] : ['compose', 'request']) {
        await settled();
        const start = now();
        await measures[name]();
        samples[name].push(now() - start);
      }
    }
    for (let i = 0; i < plan.composeSamples; i += 1) {
      await settled();
      const start = now();
      for (let j = 0; j < plan.composeBatch; j += 1) await w.__zeko.renderResults(short);
      samples.composeOnly.push((now() - start) / plan.composeBatch);
    }
    for (let i = 0; i < plan.composeSamples; i += 1) {
      const start = now();
      for (let j = 0; j < plan.composeBatch; j += 1) JSON.parse(text);
      samples.parse.push((now() - start) / plan.composeBatch);
    }
    const place = w.document.getElementById('p1').value;
    return { samples, composed: place.length };
  }

  // The page clock's step, to say how far a single reading can be trusted.
  function clockStep() {
    let smallest = Infinity;
    let last = now();
    for (let i = 0; i < 200000 && smallest > 0.001; i += 1) {
      const t = now();
      if (t > last) {
        smallest = Math.min(smallest, t - last);
        last = t;
      }
    }
    return smallest;
  }

  async function main() {
    const plan = await post('/plan', {});
    const results = { clockStep: clockStep() };
    try {
      // The memory first, while the shell has streamed nothing yet.
      const phases = { pause: (p) => pause(p.pauseMs), memory: streamMemory, bodies: fetchBodies, steps: commandSteps, files: embeddedFiles, composition };
      for (const phase of plan.phases) results[phase] = await phases[phase](plan);
    } catch (e) {
      results.failure = `${e}\n${(e && e.stack) || ""}`;
    }
    document.getElementById('state').textContent = 'done';
    await post('/results', results);
  }

  window.addEventListener('load', () => { main(); });
})();
