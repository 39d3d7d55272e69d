// The bridge fetch: a fetch whose requests the shell performs with its own HTTP client, outside
// the page's cross-origin rules, limited to the window's URL scope and with a persistent cookie jar.
// Like the bridge core, it uses only built-ins taken before the page's scripts run: methods are
// called through the captured Reflect.apply, and objects it hands to a built-in have no prototype.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (typeof shell !== 'object' || shell === null) return;

  const CANCELLED = 'Request cancelled';
  const EXTRA_OPTIONS = ['maxRedirections', 'connectTimeout', 'proxy', 'danger'];
  const NULL_BODY_STATUSES = [101, 103, 204, 205, 304];

  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const assign = Object.assign;
  function getter(target, name) {
    return Object.getOwnPropertyDescriptor(target, name).get;
  }
  const NativeError = Error;
  const NativeUint8Array = Uint8Array;
  const NativeHeaders = Headers;
  const NativeRequest = Request;
  const NativeResponse = Response;
  const NativeReadableStream = ReadableStream;
  const NativeTextEncoder = TextEncoder;
  const NativeFinalizationRegistry = FinalizationRegistry;
  const NativePromise = Promise;
  const fromCharCode = String.fromCharCode;
  const includes = Array.prototype.includes;
  const TypedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype);
  const typedArrayTag = getter(TypedArrayPrototype, Symbol.toStringTag);
  const typedArrayLength = getter(TypedArrayPrototype, 'length');
  const typedArrayBuffer = getter(TypedArrayPrototype, 'buffer');
  const typedArrayByteOffset = getter(TypedArrayPrototype, 'byteOffset');
  const arrayBufferByteLength = getter(ArrayBuffer.prototype, 'byteLength');
  const encode = TextEncoder.prototype.encode;
  const headersAppend = Headers.prototype.append;
  const headersHas = Headers.prototype.has;
  const headersSet = Headers.prototype.set;
  const headersEntries = Headers.prototype.entries;
  const headersIteratorNext = Object.getPrototypeOf(new Headers().entries()).next;
  const requestArrayBuffer = Request.prototype.arrayBuffer;
  const requestMethod = getter(Request.prototype, 'method');
  const requestUrl = getter(Request.prototype, 'url');
  const requestHeaders = getter(Request.prototype, 'headers');
  const responseStatus = getter(Response.prototype, 'status');
  const responseClone = Response.prototype.clone;
  const controllerEnqueue = ReadableStreamDefaultController.prototype.enqueue;
  const controllerClose = ReadableStreamDefaultController.prototype.close;
  const controllerError = ReadableStreamDefaultController.prototype.error;
  const signalAborted = getter(AbortSignal.prototype, 'aborted');
  const addEventListener = EventTarget.prototype.addEventListener;
  const removeEventListener = EventTarget.prototype.removeEventListener;
  const registryRegister = FinalizationRegistry.prototype.register;
  const registryUnregister = FinalizationRegistry.prototype.unregister;
  const NativeWeakRef = WeakRef;
  const weakRefDeref = WeakRef.prototype.deref;
  const internalInvoke = window.__SHELL_INTERNALS__.invoke;
  // A body's bytes as base64 text, the bridge core's own way.
  const toBase64 = window.__SHELL_INTERNALS__.toBase64;

  function invoke(command, args) {
    return internalInvoke('plugin:http|' + command, args);
  }

  function quietly(promise) {
    (async function () {
      try {
        await promise;
      } catch (_) {
        // nobody waits for it
      }
    })();
  }

  // The engine's await asks a promise for its constructor; one made by a built-in would find it
  // on Promise.prototype, where the page may have put a getter.
  function awaitable(promise) {
    defineProperty(promise, 'constructor', { __proto__: null, value: NativePromise, writable: true, configurable: true });
    return promise;
  }

  function readOnlyValue(value) {
    return { __proto__: null, value: value };
  }

  const ONCE = { __proto__: null, once: true };

  function aborted(signal) {
    try {
      return apply(signalAborted, signal, []);
    } catch (_) {
      return !!signal.aborted;  // not an AbortSignal: the Request constructor will say so
    }
  }

  function lengthOf(bytes) {
    return apply(typedArrayLength, bytes, []);
  }

  function isUint8Array(value) {
    try {
      return apply(typedArrayTag, value, []) === 'Uint8Array';
    } catch (_) {
      return false;
    }
  }

  // [name, value] pairs of a header list, in its order.
  function pairsOf(headers) {
    const pairs = [];
    const iterator = apply(headersEntries, headers, []);
    for (let step = apply(headersIteratorNext, iterator, []); !step.done; step = apply(headersIteratorNext, iterator, [])) {
      defineProperty(pairs, pairs.length, {
        __proto__: null, value: [step.value[0], step.value[1]], writable: true, enumerable: true, configurable: true,
      });
    }
    return pairs;
  }

  // Header values arrive as text; one that a Headers object cannot hold (a character past U+00FF)
  // is given as its UTF-8 bytes, one character per byte, as a browser shows such a value.
  function headersOf(pairs) {
    const headers = new NativeHeaders();
    for (let i = 0; i < pairs.length; i++) {
      const name = pairs[i][0];
      const value = pairs[i][1];
      try {
        apply(headersAppend, headers, [name, value]);
      } catch (_) {
        const utf8 = apply(encode, new NativeTextEncoder(), [value]);
        let bytes = '';
        for (let j = 0; j < lengthOf(utf8); j++) bytes += fromCharCode(utf8[j]);
        apply(headersAppend, headers, [name, bytes]);
      }
    }
    return headers;
  }

  // The answer keeps the final URL and the headers as received (Set-Cookie included), read-only,
  // and so does each of its clones; a status the Response constructor refuses is kept as well.
  function decorate(response, head) {
    defineProperty(response, 'url', readOnlyValue(head.url));
    defineProperty(response, 'headers', readOnlyValue(headersOf(head.headers)));
    if (apply(responseStatus, response, []) !== head.status) {
      defineProperty(response, 'status', readOnlyValue(head.status));
      defineProperty(response, 'ok', readOnlyValue(head.status >= 200 && head.status <= 299));
      defineProperty(response, 'statusText', readOnlyValue(head.statusText));
    }
    defineProperty(response, 'clone', readOnlyValue(function clone() {
      return decorate(apply(responseClone, response, []), head);
    }));
    return response;
  }

  // A body the page lets go of before its end is cancelled once its stream is collected, so that
  // the shell does not hold the transfer and its connection for the rest of the run.
  const unfinishedBodies = new NativeFinalizationRegistry(function (rid) {
    quietly(invoke('fetch_cancel_body', { __proto__: null, rid: rid }));
  });

  // Reads of the body sent ahead of the page's own: each chunk crosses while the page takes in
  // the one before, instead of one round trip after the other, and the first ones go out with
  // the send itself, so that the body's first bytes follow the head at once. The shell answers
  // them in the order they were sent; at most this many chunks wait beyond what the page took.
  const READS_AHEAD = 3;

  function bodyReads(rid) {
    // Reads sent and not yet taken, oldest first.
    const sent = { __proto__: null };
    let oldest = 0;
    let newest = 0;
    const reads = {
      __proto__: null,
      rid: rid,
      ended: false,  // the shell has answered the end or a failure: no read is sent after it
      send() {
        while (!reads.ended && newest - oldest < READS_AHEAD) {
          const one = invoke('fetch_read_body', { __proto__: null, rid: rid });
          quietly(one);  // those still in flight at the end are refused: the body's id is closed
          sent[newest] = one;
          newest += 1;
        }
      },
      next() {
        reads.send();
        const one = sent[oldest];
        delete sent[oldest];
        oldest += 1;
        return one;
      },
    };
    reads.send();
    return reads;
  }

  function bodyStream(reads, signal) {
    const rid = reads.rid;
    let finished = false;
    let reading = false;
    // The source, held weakly here: a read the shell has not answered yet (a server that went
    // quiet) must not keep alive a stream the page has let go of. The stream holds its source,
    // and the source its controller, until the end.
    let sourceRef = null;
    const token = { __proto__: null };
    const controllerNow = function () {
      const source = sourceRef ? apply(weakRefDeref, sourceRef, []) : undefined;
      return source ? source.controller : undefined;
    };
    const onAbort = function () {
      if (finished) return;
      try {
        apply(controllerError, controllerNow(), [CANCELLED]);
      } catch (_) {
        // already closed
      }
      drop();
    };
    const release = function () {
      apply(registryUnregister, unfinishedBodies, [token]);
      if (signal) apply(removeEventListener, signal, ['abort', onAbort]);
    };
    const drop = function () {
      reads.ended = true;
      if (finished) return;
      finished = true;
      release();
      quietly(invoke('fetch_cancel_body', { __proto__: null, rid: rid }));
    };
    const read = async function () {
      reading = true;
      let chunk;
      try {
        chunk = await reads.next();
      } catch (failure) {
        reads.ended = true;
        reading = false;
        if (finished) return;
        const controller = controllerNow();
        if (controller) apply(controllerError, controller, [failure]);
        drop();
        return;
      }
      reading = false;
      if (finished) return;
      const controller = controllerNow();
      if (!controller) {
        drop();  // the stream went while the chunk was on its way
        return;
      }
      const bytes = isUint8Array(chunk) ? chunk : new NativeUint8Array(chunk);
      const length = lengthOf(bytes);
      if (length === 0 || bytes[length - 1] === 1) {
        // The end: the shell has closed the body's id.
        reads.ended = true;
        finished = true;
        release();
        apply(controllerClose, controller, []);
        return;
      }
      apply(controllerEnqueue, controller, [
        new NativeUint8Array(apply(typedArrayBuffer, bytes, []), apply(typedArrayByteOffset, bytes, []), length - 1),
      ]);
    };
    const source = {
      __proto__: null,
      controller: null,
      start(controller) {
        this.controller = controller;
        sourceRef = new NativeWeakRef(this);
        if (!signal) return;
        if (aborted(signal)) onAbort();
        else apply(addEventListener, signal, ['abort', onAbort, ONCE]);
      },
      // Asks for the next chunk and returns at once; the chunk is enqueued when it comes, and the
      // stream asks again once it wants more.
      pull() {
        if (!reading && !finished) read();
      },
      cancel() {
        drop();
      },
    };
    // The source lives while the stream can still be read. (Not the stream object itself: an
    // engine may let a stream's script object go, and make it anew, while a reader reads it.)
    apply(registryRegister, unfinishedBodies, [source, rid, token]);
    return new NativeReadableStream(source);
  }

  async function fetch(input, init) {
    const signal = init ? init.signal : undefined;
    if (signal && aborted(signal)) throw new NativeError(CANCELLED);

    const extras = { __proto__: null };
    if (init) {
      for (let i = 0; i < EXTRA_OPTIONS.length; i++) {
        const key = EXTRA_OPTIONS[i];
        if (key in init) {
          extras[key] = init[key];
          delete init[key];
        }
      }
    }

    const headers = new NativeHeaders(init && init.headers !== undefined ? init.headers : undefined);
    const request = new NativeRequest(input, init);
    const buffer = await awaitable(apply(requestArrayBuffer, request, []));
    const data = apply(arrayBufferByteLength, buffer, []) > 0 ? toBase64(new NativeUint8Array(buffer)) : null;
    // What the request adds, such as the default Content-Type of a text body.
    const added = pairsOf(apply(requestHeaders, request, []));
    for (let i = 0; i < added.length; i++) {
      const name = added[i][0];
      if (!apply(headersHas, headers, [name])) apply(headersSet, headers, [name, added[i][1]]);
    }
    const pairs = pairsOf(headers);

    if (signal && aborted(signal)) throw new NativeError(CANCELLED);
    const clientConfig = assign(
      { __proto__: null, method: apply(requestMethod, request, []), url: apply(requestUrl, request, []), headers: pairs, data: data },
      extras,
    );
    const rid = await invoke('fetch', { __proto__: null, clientConfig: clientConfig });

    const cancelRequest = function () {
      quietly(invoke('fetch_cancel', { __proto__: null, rid: rid }));
    };
    if (signal && aborted(signal)) {
      cancelRequest();
      throw new NativeError(CANCELLED);
    }
    if (signal) apply(addEventListener, signal, ['abort', cancelRequest, ONCE]);
    let head;
    let early;
    try {
      const sending = invoke('fetch_send', { __proto__: null, rid: rid });
      // The shell reads the body from the request's own id when it can; these reads wait for
      // the head and fail with the request.
      early = bodyReads(rid);
      head = await sending;
    } finally {
      if (signal) apply(removeEventListener, signal, ['abort', cancelRequest]);
    }

    const hasBody = !apply(includes, NULL_BODY_STATUSES, [head.status]);
    const body = hasBody ? bodyStream(head.rid === rid ? early : bodyReads(head.rid), signal) : null;
    const constructible = head.status >= 200 && head.status <= 599;
    const response = new NativeResponse(body, {
      __proto__: null,
      status: constructible ? head.status : 200,
      statusText: head.statusText,
    });
    return decorate(response, head);
  }

  const http = { fetch: fetch };
  window.__SHELL_PLUGIN_HTTP__ = http;
  Object.defineProperty(shell, 'http', { value: http, enumerable: true });
})();
