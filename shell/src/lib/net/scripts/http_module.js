// The bridge fetch: a fetch whose requests the shell performs with its own HTTP client, outside
// the page's cross-origin rules, limited to the window's URL scope and with a persistent cookie jar.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (typeof shell !== 'object' || shell === null) return;

  const CANCELLED = 'Request cancelled';
  const EXTRA_OPTIONS = ['maxRedirections', 'connectTimeout', 'proxy', 'danger'];
  const NULL_BODY_STATUSES = [101, 103, 204, 205, 304];

  function invoke(command, args) {
    return window.__SHELL_INTERNALS__.invoke('plugin:http|' + command, args);
  }

  function quietly(promise) {
    promise.catch(function () {});
  }

  function toBase64(bytes) {
    if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  // Header values arrive as text; one that a Headers object cannot hold (a character past U+00FF)
  // is given as its UTF-8 bytes, one character per byte, as a browser shows such a value.
  function headersOf(pairs) {
    const headers = new Headers();
    for (const [name, value] of pairs) {
      try {
        headers.append(name, value);
      } catch (_) {
        headers.append(name, String.fromCharCode.apply(null, new TextEncoder().encode(value)));
      }
    }
    return headers;
  }

  // The answer keeps the final URL and the headers as received (Set-Cookie included), read-only,
  // and so does each of its clones; a status the Response constructor refuses is kept as well.
  function decorate(response, head) {
    Object.defineProperty(response, 'url', { value: head.url });
    Object.defineProperty(response, 'headers', { value: headersOf(head.headers) });
    if (response.status !== head.status) {
      Object.defineProperty(response, 'status', { value: head.status });
      Object.defineProperty(response, 'ok', { value: head.status >= 200 && head.status <= 299 });
      Object.defineProperty(response, 'statusText', { value: head.statusText });
    }
    const nativeClone = response.clone;
    Object.defineProperty(response, 'clone', {
      value: function clone() {
        return decorate(nativeClone.call(response), head);
      },
    });
    return response;
  }

  // Reads of the body sent ahead of the page's own: each chunk crosses while the page takes in
  // the one before, instead of one round trip after the other, and the first ones go out with
  // the send itself, so that the body's first bytes follow the head at once. The shell answers
  // them in the order they were sent; at most this many chunks wait beyond what the page took.
  const READS_AHEAD = 3;

  function bodyReads(rid) {
    // Reads sent and not yet taken, oldest first (a queue with no prototype to meddle with).
    const sent = { __proto__: null };
    let oldest = 0;
    let newest = 0;
    const reads = {
      rid: rid,
      ended: false,  // the shell has answered the end or a failure: no read is sent after it
      send() {
        while (!reads.ended && newest - oldest < READS_AHEAD) {
          const read = invoke('fetch_read_body', { rid: rid });
          quietly(read);  // those still in flight at the end are refused: the body's id is closed
          sent[newest] = read;
          newest += 1;
        }
      },
      next() {
        reads.send();
        const read = sent[oldest];
        delete sent[oldest];
        oldest += 1;
        return read;
      },
    };
    reads.send();
    return reads;
  }

  function bodyStream(reads, signal) {
    const rid = reads.rid;
    let finished = false;
    let onAbort = null;
    const release = function () {
      if (signal && onAbort) signal.removeEventListener('abort', onAbort);
    };
    const drop = function () {
      if (finished) return;
      finished = true;
      release();
      quietly(invoke('fetch_cancel_body', { rid: rid }));
    };
    return new ReadableStream({
      start(controller) {
        if (!signal) return;
        onAbort = function () {
          if (finished) return;
          try {
            controller.error(CANCELLED);
          } catch (_) {
            // already closed
          }
          drop();
        };
        if (signal.aborted) onAbort();
        else signal.addEventListener('abort', onAbort, { once: true });
      },
      async pull(controller) {
        let chunk;
        try {
          chunk = await reads.next();
        } catch (failure) {
          reads.ended = true;
          if (finished) return;
          controller.error(failure);
          drop();
          return;
        }
        if (finished) return;
        const bytes = chunk instanceof Uint8Array ? chunk : new Uint8Array(chunk);
        if (bytes.length === 0 || bytes[bytes.length - 1] === 1) {
          // The end: the shell has closed the body's id.
          reads.ended = true;
          finished = true;
          release();
          controller.close();
          return;
        }
        controller.enqueue(bytes.subarray(0, bytes.length - 1));
      },
      cancel() {
        reads.ended = true;
        drop();
      },
    });
  }

  async function fetch(input, init) {
    const signal = init ? init.signal : undefined;
    if (signal && signal.aborted) throw new Error(CANCELLED);

    const extras = {};
    if (init) {
      for (const key of EXTRA_OPTIONS) {
        if (key in init) {
          extras[key] = init[key];
          delete init[key];
        }
      }
    }

    const headers = new Headers(init && init.headers !== undefined ? init.headers : undefined);
    const request = new Request(input, init);
    const buffer = await request.arrayBuffer();
    const data = buffer.byteLength > 0 ? toBase64(new Uint8Array(buffer)) : null;
    // What the request adds, such as the default Content-Type of a text body.
    for (const [name, value] of request.headers) {
      if (!headers.has(name)) headers.set(name, value);
    }
    const pairs = Array.from(headers.entries());

    if (signal && signal.aborted) throw new Error(CANCELLED);
    const clientConfig = Object.assign(
      { method: request.method, url: request.url, headers: pairs, data: data },
      extras,
    );
    const rid = await invoke('fetch', { clientConfig: clientConfig });

    const cancelRequest = function () {
      quietly(invoke('fetch_cancel', { rid: rid }));
    };
    if (signal && signal.aborted) {
      cancelRequest();
      throw new Error(CANCELLED);
    }
    if (signal) signal.addEventListener('abort', cancelRequest, { once: true });
    let head;
    let early;
    try {
      const sending = invoke('fetch_send', { rid: rid });
      // The shell reads the body from the request's own id when it can; these reads wait for
      // the head and fail with the request.
      early = bodyReads(rid);
      head = await sending;
    } finally {
      if (signal) signal.removeEventListener('abort', cancelRequest);
    }

    const hasBody = !NULL_BODY_STATUSES.includes(head.status);
    const body = hasBody ? bodyStream(head.rid === rid ? early : bodyReads(head.rid), signal) : null;
    const constructible = head.status >= 200 && head.status <= 599;
    const response = new Response(body, {
      status: constructible ? head.status : 200,
      statusText: head.statusText,
    });
    return decorate(response, head);
  }

  const http = { fetch: fetch };
  window.__SHELL_PLUGIN_HTTP__ = http;
  Object.defineProperty(shell, 'http', { value: http, enumerable: true });
})();
