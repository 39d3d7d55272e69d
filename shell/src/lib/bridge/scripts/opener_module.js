// __SHELL__.opener: opens URLs and paths with the desktop's default handlers. Uses only
// built-ins taken before the page's scripts run.
(function () {
  'use strict';

  var shell = window.__SHELL__;
  var internals = window.__SHELL_INTERNALS__;
  if (!shell || !internals || Object.prototype.hasOwnProperty.call(shell, 'opener')) return;
  var invoke = internals.invoke;
  var apply = Reflect.apply;
  var urlHref = Object.getOwnPropertyDescriptor(URL.prototype, 'href').get;

  // A URL object as its text; anything else as it is.
  function text(value) {
    try {
      return apply(urlHref, value, []);
    } catch (e) {
      return value;
    }
  }

  function send(command, args) {
    return (async function () { await invoke('plugin:opener|' + command, args); })();
  }

  Object.defineProperty(shell, 'opener', {
    value: Object.freeze({
      openUrl: function (url) {
        return send('open_url', { __proto__: null, url: text(url) });
      },
      openPath: function (path) {
        return send('open_path', { __proto__: null, path: path });
      },
      revealItemInDir: function (path) {
        return send('reveal_item_in_dir', { __proto__: null, path: path });
      }
    }),
    enumerable: true,
    writable: false,
    configurable: false
  });
})();
