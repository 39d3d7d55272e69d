// The command channel between the page and the shell. This file is a function expression: the
// shell calls it with the launch configuration {key, windowLabel, webviewLabel, handlerName}.
// The key stays inside this closure; nothing on the page can read it.
(function (config) {
  'use strict';

  if (Object.prototype.hasOwnProperty.call(window, '__SHELL_INTERNALS__')) return;

  var key = config.key;
  var handlerName = config.handlerName;
  var callbacks = new Map();
  var queue = [];
  var flushTimer = null;
  var flushDelay = 0;
  var handler = null;

  function failureText(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  // One-shot callbacks live under fresh random numbers; whichever of a pair runs first
  // unregisters the other.
  function register(fn) {
    var n = new Uint32Array(1);
    do {
      crypto.getRandomValues(n);
    } while (callbacks.has(n[0]));
    callbacks.set(n[0], fn);
    return n[0];
  }

  function run(id, value) {
    var fn = callbacks.get(id);
    if (!fn) return;
    callbacks.delete(id);
    fn(value);
  }

  function oneShotPair(resolve, reject) {
    var ok = 0;
    var fail = 0;
    ok = register(function (value) {
      callbacks.delete(fail);
      resolve(value);
    });
    fail = register(function (text) {
      callbacks.delete(ok);
      reject(text);
    });
    return { ok: ok, fail: fail };
  }

  // Bytes cross as base64 both ways: arrays of numbers are far too slow for bodies.
  function toBase64(bytes) {
    if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
    var binary = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The shell's bytes: one base64 text, or a list of pieces that join into one.
  function bytesOf(reply) {
    if (!Array.isArray(reply)) return fromBase64(reply);
    var pieces = reply.map(fromBase64);
    var size = 0;
    for (var i = 0; i < pieces.length; i++) size += pieces[i].length;
    var bytes = new Uint8Array(size);
    for (var j = 0, at = 0; j < pieces.length; at += pieces[j].length, j++) bytes.set(pieces[j], at);
    return bytes;
  }

  function asBytes(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  }

  // Typed arrays inside named arguments travel as arrays of numbers.
  function replacer(_name, value) {
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (ArrayBuffer.isView(value) && !(value instanceof DataView)) return Array.from(value);
    return value;
  }

  function channel() {
    if (handler) return handler;
    var webkit = window.webkit;
    var candidate = webkit && webkit.messageHandlers && webkit.messageHandlers[handlerName];
    if (candidate && typeof candidate.postMessage === 'function') handler = candidate;
    return handler;
  }

  function settle(call, replyText) {
    var reply = null;
    try {
      reply = typeof replyText === 'string' ? JSON.parse(replyText) : replyText;
    } catch (e) {
      reply = null;
    }
    if (!reply || typeof reply !== 'object') {
      run(call.fail, 'the shell sent a malformed reply');
      return;
    }
    if (reply.dropped === true) {
      // The shell refused to answer: the call stays pending for ever.
      callbacks.delete(call.ok);
      callbacks.delete(call.fail);
      return;
    }
    if (reply.ok === true) {
      run(call.ok, Object.prototype.hasOwnProperty.call(reply, 'bytes') ? bytesOf(reply.bytes) : reply.value);
    } else {
      run(call.fail, reply.error);
    }
  }

  function post(target, call) {
    var answer;
    try {
      answer = target.postMessage(call.text);
    } catch (e) {
      run(call.fail, failureText(e));
      return;
    }
    Promise.resolve(answer).then(
      function (replyText) { settle(call, replyText); },
      function (e) { run(call.fail, failureText(e)); });
  }

  // Calls made before the channel exists wait here and go out in order once it does.
  function flush() {
    flushTimer = null;
    var target = channel();
    if (!target) {
      schedule();
      return;
    }
    flushDelay = 0;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (call) { post(target, call); });
  }

  function schedule() {
    if (flushTimer !== null) return;
    flushDelay = Math.min(flushDelay ? flushDelay * 2 : 1, 250);
    flushTimer = setTimeout(flush, flushDelay);
  }

  function encode(cmd, ids, payload, options) {
    if (typeof cmd !== 'string' || cmd === '') throw 'the command id must be a non-empty string';
    if (options !== undefined && options !== null && (typeof options !== 'object' || Array.isArray(options))) {
      throw 'invalid options for command ' + cmd + ': expected an object';
    }
    var message = {
      key: key,
      cmd: cmd,
      callback: ids.ok,
      error: ids.fail,
      payload: null,
      options: options === undefined ? null : options
    };
    var bytes = asBytes(payload);
    if (bytes) {
      message.raw = toBase64(bytes);
    } else if (payload === undefined || payload === null) {
      message.payload = {};
    } else if (typeof payload === 'object' && !Array.isArray(payload)) {
      message.payload = payload;
    } else {
      throw 'invalid arguments for command ' + cmd + ': expected an object of named arguments';
    }
    return JSON.stringify(message, replacer);
  }

  function invoke(cmd, payload, options) {
    return new Promise(function (resolve, reject) {
      var ids = oneShotPair(resolve, reject);
      var call = { ok: ids.ok, fail: ids.fail, text: '' };
      try {
        call.text = encode(cmd, ids, payload, options);
      } catch (e) {
        run(call.fail, failureText(e));
        return;
      }
      var target = queue.length === 0 ? channel() : null;
      if (target) {
        post(target, call);
        return;
      }
      queue.push(call);
      if (channel()) flush();
      else schedule();
    });
  }

  var internals = Object.freeze({
    invoke: invoke,
    metadata: Object.freeze({
      currentWindow: Object.freeze({ label: config.windowLabel }),
      currentWebview: Object.freeze({ label: config.webviewLabel })
    })
  });
  Object.defineProperty(window, '__SHELL_INTERNALS__', { value: internals, writable: false, configurable: false });
})
