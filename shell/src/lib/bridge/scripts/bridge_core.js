// The command channel between the page and the shell. This file is a function expression: the
// shell calls it with the launch configuration {key, windowLabel, webviewLabel, handlerName}.
// The key stays inside this closure; nothing on the page can read it.
//
// It runs before any script of the page, and takes then every built-in it will use later: page
// code may replace any global, prototype method or getter afterwards (JSON.stringify, the message
// handler's postMessage, Function.prototype.call, Promise.prototype.then...), and what it put in
// their place must never see a message, the key or a callback. So: methods are called through the
// captured Reflect.apply, objects this script makes have no prototype wherever a built-in reads
// their members, and promises are awaited only with their own constructor set (see awaitable).
(function (config) {
  'use strict';

  if (Object.prototype.hasOwnProperty.call(window, '__SHELL_INTERNALS__')) return;

  var apply = Reflect.apply;
  var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  var getPrototypeOf = Object.getPrototypeOf;
  var defineProperty = Object.defineProperty;
  var freeze = Object.freeze;
  var hasOwnProperty = Object.prototype.hasOwnProperty;
  var isArray = Array.isArray;
  var arrayFrom = Array.from;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var NativeString = String;
  var NativePromise = Promise;
  var NativeMap = Map;
  var mapGet = Map.prototype.get;
  var mapSet = Map.prototype.set;
  var mapHas = Map.prototype.has;
  var mapDelete = Map.prototype.delete;
  var NativeUint8Array = Uint8Array;
  var NativeUint32Array = Uint32Array;
  var cryptoObject = window.crypto;
  var getRandomValues = Crypto.prototype.getRandomValues;
  var isView = ArrayBuffer.isView;
  var nativeToBase64 = Uint8Array.prototype.toBase64;
  var nativeFromBase64 = Uint8Array.fromBase64;
  var btoa = window.btoa;
  var atob = window.atob;
  var fromCharCode = String.fromCharCode;
  var charCodeAt = String.prototype.charCodeAt;

  function getter(target, name) {
    return getOwnPropertyDescriptor(target, name).get;
  }
  var TypedArrayPrototype = getPrototypeOf(Uint8Array.prototype);
  var arrayBufferByteLength = getter(ArrayBuffer.prototype, 'byteLength');
  var typedArrayBuffer = getter(TypedArrayPrototype, 'buffer');
  var typedArrayByteOffset = getter(TypedArrayPrototype, 'byteOffset');
  var typedArrayByteLength = getter(TypedArrayPrototype, 'byteLength');
  var typedArrayLength = getter(TypedArrayPrototype, 'length');
  var typedArraySet = TypedArrayPrototype.set;
  var dataViewBuffer = getter(DataView.prototype, 'buffer');
  var dataViewByteOffset = getter(DataView.prototype, 'byteOffset');
  var dataViewByteLength = getter(DataView.prototype, 'byteLength');

  // The webview's own handler, as it is before the page can redefine it or its postMessage.
  var key = config.key;
  var handler = null;
  var postMessage = null;
  (function () {
    var webkit = window.webkit;
    var handlers = webkit && webkit.messageHandlers;
    var candidate = handlers && handlers[config.handlerName];
    if (candidate && typeof candidate.postMessage === 'function') {
      handler = candidate;
      postMessage = candidate.postMessage;
    }
  })();

  var callbacks = new NativeMap();

  function own(target, name) {
    return apply(hasOwnProperty, target, [name]);
  }

  // `await p` asks p for its constructor, which for a promise of ours would otherwise come from
  // Promise.prototype, where the page may have put a getter. With its own constructor the
  // engine's await takes it as it is.
  function awaitable(promise) {
    if (promise !== null && (typeof promise === 'object' || typeof promise === 'function')) {
      try {
        defineProperty(promise, 'constructor', { __proto__: null, value: NativePromise, writable: true, configurable: true });
      } catch (e) {
        // a frozen thenable: nothing of ours
      }
    }
    return promise;
  }

  function failureText(e) {
    if (typeof e === 'string') return e;
    if (e !== null && typeof e === 'object' && own(e, 'message') && typeof e.message === 'string') return e.message;
    try {
      return NativeString(e);
    } catch (ignored) {
      return 'the command failed';
    }
  }

  // One-shot callbacks live under fresh random numbers; whichever of a pair runs first
  // unregisters the other.
  function register(fn) {
    var n = new NativeUint32Array(1);
    do {
      apply(getRandomValues, cryptoObject, [n]);
    } while (apply(mapHas, callbacks, [n[0]]));
    apply(mapSet, callbacks, [n[0], fn]);
    return n[0];
  }

  function forget(id) {
    apply(mapDelete, callbacks, [id]);
  }

  function run(id, value) {
    var fn = apply(mapGet, callbacks, [id]);
    if (!fn) return;
    forget(id);
    fn(value);
  }

  function oneShotPair(resolve, reject) {
    var ids = { __proto__: null, ok: 0, fail: 0 };
    ids.ok = register(function (value) {
      forget(ids.fail);
      resolve(value);
    });
    ids.fail = register(function (text) {
      forget(ids.ok);
      reject(text);
    });
    return ids;
  }

  function isArrayBuffer(value) {
    try {
      apply(arrayBufferByteLength, value, []);
      return true;
    } catch (e) {
      return false;
    }
  }

  function isDataView(value) {
    try {
      apply(dataViewByteLength, value, []);
      return true;
    } catch (e) {
      return false;
    }
  }

  // The elements of a typed array as a plain array of numbers.
  function numbersOf(view, start, end) {
    return arrayFrom({ __proto__: null, length: end - start }, function (_, i) { return view[start + i]; });
  }

  // Bytes cross as base64 both ways: arrays of numbers are far too slow for bodies.
  function toBase64(bytes) {
    if (nativeToBase64) return apply(nativeToBase64, bytes, []);
    var binary = '';
    var length = apply(typedArrayLength, bytes, []);
    for (var i = 0; i < length; i += 0x8000) {
      binary += apply(fromCharCode, null, numbersOf(bytes, i, i + 0x8000 < length ? i + 0x8000 : length));
    }
    return btoa(binary);
  }

  function fromBase64(text) {
    if (nativeFromBase64) return apply(nativeFromBase64, NativeUint8Array, [text]);
    var binary = atob(text);
    var bytes = new NativeUint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = apply(charCodeAt, binary, [i]);
    return bytes;
  }

  // The shell's bytes: one base64 text, or a list of pieces that join into one.
  function bytesOf(reply) {
    if (!isArray(reply)) return fromBase64(reply);
    var pieces = { __proto__: null };
    var size = 0;
    for (var i = 0; i < reply.length; i++) {
      pieces[i] = fromBase64(reply[i]);
      size += apply(typedArrayLength, pieces[i], []);
    }
    var bytes = new NativeUint8Array(size);
    for (var j = 0, at = 0; j < reply.length; j++) {
      apply(typedArraySet, bytes, [pieces[j], at]);
      at += apply(typedArrayLength, pieces[j], []);
    }
    return bytes;
  }

  function asBytes(value) {
    if (value === null || typeof value !== 'object') return null;
    if (isArrayBuffer(value)) return new NativeUint8Array(value);
    if (!isView(value)) return null;
    if (isDataView(value)) {
      return new NativeUint8Array(apply(dataViewBuffer, value, []), apply(dataViewByteOffset, value, []),
                                  apply(dataViewByteLength, value, []));
    }
    return new NativeUint8Array(apply(typedArrayBuffer, value, []), apply(typedArrayByteOffset, value, []),
                                apply(typedArrayByteLength, value, []));
  }

  // Typed arrays inside named arguments travel as arrays of numbers.
  function replacer(_name, value) {
    if (value === null || typeof value !== 'object') return value;
    if (isArrayBuffer(value)) {
      var bytes = new NativeUint8Array(value);
      return numbersOf(bytes, 0, apply(typedArrayLength, bytes, []));
    }
    if (isView(value) && !isDataView(value)) return numbersOf(value, 0, apply(typedArrayLength, value, []));
    return value;
  }

  function settle(call, replyText) {
    var reply = null;
    try {
      reply = typeof replyText === 'string' ? parse(replyText) : replyText;
    } catch (e) {
      reply = null;
    }
    if (!reply || typeof reply !== 'object') {
      run(call.fail, 'the shell sent a malformed reply');
      return;
    }
    if (own(reply, 'dropped') && reply.dropped === true) {
      // The shell refused to answer: the call stays pending for ever.
      forget(call.ok);
      forget(call.fail);
      return;
    }
    if (own(reply, 'ok') && reply.ok === true) {
      run(call.ok, own(reply, 'bytes') ? bytesOf(reply.bytes) : (own(reply, 'value') ? reply.value : undefined));
    } else {
      run(call.fail, own(reply, 'error') ? reply.error : undefined);
    }
  }

  async function post(call) {
    var answer;
    try {
      answer = apply(postMessage, handler, [call.text]);
    } catch (e) {
      run(call.fail, failureText(e));
      return;
    }
    var replyText;
    try {
      replyText = await awaitable(answer);
    } catch (e) {
      run(call.fail, failureText(e));
      return;
    }
    settle(call, replyText);
  }

  function encode(cmd, ids, payload, options) {
    if (typeof cmd !== 'string' || cmd === '') throw 'the command id must be a non-empty string';
    if (options !== undefined && options !== null && (typeof options !== 'object' || isArray(options))) {
      throw 'invalid options for command ' + cmd + ': expected an object';
    }
    options = options === undefined ? null : options;
    // Without a prototype: serialising it asks nothing of Object.prototype (no toJSON of the page's).
    var message;
    var bytes = asBytes(payload);
    if (bytes) {
      message = { __proto__: null, key: key, cmd: cmd, callback: ids.ok, error: ids.fail, payload: null,
                  options: options, raw: toBase64(bytes) };
    } else if (payload === undefined || payload === null) {
      message = { __proto__: null, key: key, cmd: cmd, callback: ids.ok, error: ids.fail, payload: { __proto__: null },
                  options: options };
    } else if (typeof payload === 'object' && !isArray(payload)) {
      message = { __proto__: null, key: key, cmd: cmd, callback: ids.ok, error: ids.fail, payload: payload,
                  options: options };
    } else {
      throw 'invalid arguments for command ' + cmd + ': expected an object of named arguments';
    }
    return stringify(message, replacer);
  }

  function invoke(cmd, payload, options) {
    return awaitable(new NativePromise(function (resolve, reject) {
      var ids = oneShotPair(resolve, reject);
      var call = { __proto__: null, ok: ids.ok, fail: ids.fail, text: '' };
      if (!postMessage) {
        run(call.fail, "the shell's message channel is missing");
        return;
      }
      try {
        call.text = encode(cmd, ids, payload, options);
      } catch (e) {
        run(call.fail, failureText(e));
        return;
      }
      post(call);
    }));
  }

  var internals = freeze({
    invoke: invoke,
    toBase64: toBase64,
    metadata: freeze({
      currentWindow: freeze({ label: config.windowLabel }),
      currentWebview: freeze({ label: config.webviewLabel })
    })
  });
  defineProperty(window, '__SHELL_INTERNALS__', { value: internals, writable: false, configurable: false });
})
