// The test's own server on 127.0.0.1:8020, the port the shell reaches directly. It records every
// request (the product's page polls its reader service here) and drives the bridge probe: the
// probe says hello, takes actions from /next and posts their results to /result; the probe's
// other pages post what they saw to /report.
import http from 'node:http';

const PAGE_ORIGIN = 'http://zeko.localhost';

export async function startControlServer({ port = 8020 } = {}) {
  const requests = [];
  const hellos = [];
  const waitingForHello = [];
  const actions = [];
  const waitingForAction = [];
  const results = new Map();
  const reports = new Map();
  const waitingForReport = new Map();
  let nextId = 1;

  const corsHeaders = {
    'Access-Control-Allow-Origin': PAGE_ORIGIN,
    'Access-Control-Allow-Headers': 'content-type',
    'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
  };

  const readBody = (req) => new Promise((resolve) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => resolve(body));
  });

  const server = http.createServer(async (req, res) => {
    const body = await readBody(req);
    requests.push({ method: req.method, url: req.url, origin: req.headers.origin ?? null });
    const reply = (status, value) => {
      res.writeHead(status, { ...corsHeaders, 'Content-Type': 'application/json' });
      res.end(value === undefined ? '' : JSON.stringify(value));
    };
    if (req.method === 'OPTIONS') return reply(204);
    if (req.url === '/hello') {
      const hello = JSON.parse(body);
      hellos.push(hello);
      waitingForHello.splice(0).forEach((resolve) => resolve(hello));
      return reply(200, {});
    }
    if (req.url === '/next') {
      if (actions.length > 0) return reply(200, actions.shift());
      // Long poll: answered by the next action, or empty after a while so the probe asks again.
      // A page that goes away while it waits (closed, or reloaded) takes its waiter with it.
      const drop = () => {
        const i = waitingForAction.indexOf(send);
        if (i >= 0) waitingForAction.splice(i, 1);
      };
      const timer = setTimeout(() => { drop(); reply(204); }, 10000);
      timer.unref();  // a probe that waits must not keep the test alive
      res.on('close', () => { clearTimeout(timer); drop(); });
      function send(action) { clearTimeout(timer); reply(200, action); }
      waitingForAction.push(send);
      return undefined;
    }
    if (req.url === '/report') {
      // What a page other than the probe's own (a frame, a page it went to) saw: {name, value}.
      const { name, value } = JSON.parse(body);
      reports.set(name, value);
      waitingForReport.get(name)?.splice(0).forEach((resolve) => resolve(value));
      return reply(200, {});
    }
    if (req.url === '/result') {
      const result = JSON.parse(body);
      const { id, ...outcome } = result;
      const settle = results.get(id);
      results.delete(id);
      settle?.(outcome);
      return reply(200, {});
    }
    return reply(200, { status: 'ok' });  // anything the product's page asks
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });

  return {
    requests,
    // The probe's first report of a page load (the next one when `after` loads have been seen).
    hello(after = 0) {
      if (hellos.length > after) return Promise.resolve(hellos[after]);
      return new Promise((resolve) => waitingForHello.push(resolve));
    },
    hellos: () => hellos.length,
    // The report posted under `name`, once it has come.
    report(name) {
      if (reports.has(name)) return Promise.resolve(reports.get(name));
      return new Promise((resolve) => {
        if (!waitingForReport.has(name)) waitingForReport.set(name, []);
        waitingForReport.get(name).push(resolve);
      });
    },
    // Has the probe run one action; resolves with its result {ok, value | error, errorType}.
    act(action) {
      const id = nextId++;
      const full = { ...action, id };
      const done = new Promise((resolve) => results.set(id, resolve));
      const waiting = waitingForAction.shift();
      if (waiting) waiting(full); else actions.push(full);
      return done;
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
