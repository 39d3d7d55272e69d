// A records server on loopback that keeps each request exactly as its bytes arrived (request
// line, header lines, body) and answers with scripted headers, Set-Cookie among them.
import net from 'node:net';

const HEAD_END = Buffer.from('\r\n\r\n');

function parse(raw) {
  const end = raw.indexOf(HEAD_END);
  if (end < 0) return null;
  const lines = raw.subarray(0, end).toString('latin1').split('\r\n');
  const headers = lines.slice(1).map((line) => {
    const colon = line.indexOf(':');
    return [line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim()];
  });
  const length = Number(headers.find(([name]) => name === 'content-length')?.[1] ?? 0);
  const body = raw.subarray(end + HEAD_END.length);
  if (body.length < length) return null;
  return { requestLine: lines[0], headerLines: lines.slice(1), headers, body: body.subarray(0, length), raw };
}

/**
 * Starts the server on 127.0.0.1 at an ephemeral port. `reply` is { status, headers: [[name,
 * value]], body } (an object body is sent as JSON) and may be changed at any time.
 * Returns { url, requests, setReply(r), waitFor(n, ms), close() }.
 */
export async function startRecordsWire({ path = '/api/readbio.php' } = {}) {
  let reply = { status: 200, headers: [], body: { status: 1, status_message: 'saved' } };
  const requests = [];
  const waiters = [];
  const sockets = new Set();

  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    let raw = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      raw = Buffer.concat([raw, chunk]);
      const request = parse(raw);
      if (!request) return;
      requests.push(request);
      for (const w of waiters.splice(0)) {
        if (requests.length >= w.n) w.resolve();
        else waiters.push(w);
      }
      const body = Buffer.from(typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body), 'utf8');
      const head = [
        `HTTP/1.1 ${reply.status} OK`,
        'Content-Type: application/json; charset=utf-8',
        `Content-Length: ${body.length}`,
        'Connection: close',
        ...reply.headers.map(([name, value]) => `${name}: ${value}`),
      ].join('\r\n');
      socket.end(Buffer.concat([Buffer.from(`${head}\r\n\r\n`, 'utf8'), body]));
    });
    socket.on('error', () => {});
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();

  return {
    port,
    url: `http://127.0.0.1:${port}${path}`,
    requests,
    setReply(r) { reply = { status: 200, headers: [], ...r }; },
    // Resolves true once `n` requests have come, false when `ms` pass first.
    waitFor(n, ms = 60000) {
      if (requests.length >= n) return Promise.resolve(true);
      return new Promise((resolve) => {
        const timer = setTimeout(() => resolve(false), ms);
        waiters.push({ n, resolve: () => { clearTimeout(timer); resolve(true); } });
      });
    },
    close() {
      for (const s of sockets) s.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
