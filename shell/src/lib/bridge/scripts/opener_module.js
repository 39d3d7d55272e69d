// __SHELL__.opener: opens URLs and paths with the desktop's default handlers.
(function () {
  'use strict';

  var shell = window.__SHELL__;
  var internals = window.__SHELL_INTERNALS__;
  if (!shell || !internals || Object.prototype.hasOwnProperty.call(shell, 'opener')) return;
  var invoke = internals.invoke;

  function nothing() {}

  function text(value) {
    return value instanceof URL ? value.href : value;
  }

  Object.defineProperty(shell, 'opener', {
    value: Object.freeze({
      openUrl: function (url) {
        return invoke('plugin:opener|open_url', { url: text(url) }).then(nothing);
      },
      openPath: function (path) {
        return invoke('plugin:opener|open_path', { path: path }).then(nothing);
      },
      revealItemInDir: function (path) {
        return invoke('plugin:opener|reveal_item_in_dir', { path: path }).then(nothing);
      }
    }),
    enumerable: true,
    writable: false,
    configurable: false
  });
})();
