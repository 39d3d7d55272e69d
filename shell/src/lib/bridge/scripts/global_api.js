// The global script object __SHELL__: the window module and a small app module. It stays
// extensible so that later modules (http, opener) can attach themselves, read-only.
// Like the bridge core, it uses only built-ins taken before the page's scripts run.
(function () {
  'use strict';

  var internals = window.__SHELL_INTERNALS__;
  if (!internals || Object.prototype.hasOwnProperty.call(window, '__SHELL__')) return;
  var invoke = internals.invoke;
  var freeze = Object.freeze;

  function readOnly(target, name, value) {
    Object.defineProperty(target, name, { value: value, enumerable: true, writable: false, configurable: false });
  }

  // A handle holds nothing but its label; every method sends one window command for it.
  function windowHandle(label) {
    function send(command) {
      return invoke('plugin:window|' + command, { __proto__: null, label: label });
    }
    function action(command) {
      return async function () { await send(command); };
    }
    function query(command) {
      return function () { return send(command); };
    }
    return freeze({
      label: label,
      minimize: action('minimize'),
      unminimize: action('unminimize'),
      maximize: action('maximize'),
      unmaximize: action('unmaximize'),
      toggleMaximize: action('toggle_maximize'),
      close: action('close'),
      startDragging: action('start_dragging'),
      isMaximized: query('is_maximized'),
      isMinimized: query('is_minimized'),
      isFullscreen: query('is_fullscreen'),
      isFocused: query('is_focused'),
      title: query('title')
    });
  }

  function appQuery(command) {
    return function () { return invoke('plugin:app|' + command, { __proto__: null }); };
  }

  var currentWindowLabel = internals.metadata.currentWindow.label;
  var shell = {};
  readOnly(shell, 'window', freeze({
    getCurrentWindow: function () { return windowHandle(currentWindowLabel); }
  }));
  readOnly(shell, 'app', freeze({
    getName: appQuery('name'),
    getVersion: appQuery('version'),
    getIdentifier: appQuery('identifier'),
    getShellVersion: appQuery('shell_version')
  }));
  readOnly(window, '__SHELL__', shell);
})();
