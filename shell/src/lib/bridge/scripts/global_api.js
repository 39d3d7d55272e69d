// The global script object __SHELL__: the window module and a small app module. It stays
// extensible so that later modules (http, opener) can attach themselves, read-only.
(function () {
  'use strict';

  var internals = window.__SHELL_INTERNALS__;
  if (!internals || Object.prototype.hasOwnProperty.call(window, '__SHELL__')) return;
  var invoke = internals.invoke;

  function nothing() {}

  function readOnly(target, name, value) {
    Object.defineProperty(target, name, { value: value, enumerable: true, writable: false, configurable: false });
  }

  // A handle holds nothing but its label; every method sends one window command for it.
  function windowHandle(label) {
    function send(command) {
      return invoke('plugin:window|' + command, { label: label });
    }
    function action(command) {
      return function () { return send(command).then(nothing); };
    }
    function query(command) {
      return function () { return send(command); };
    }
    return Object.freeze({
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
    return function () { return invoke('plugin:app|' + command, {}); };
  }

  var shell = {};
  readOnly(shell, 'window', Object.freeze({
    getCurrentWindow: function () { return windowHandle(internals.metadata.currentWindow.label); }
  }));
  readOnly(shell, 'app', Object.freeze({
    getName: appQuery('name'),
    getVersion: appQuery('version'),
    getIdentifier: appQuery('identifier'),
    getShellVersion: appQuery('shell_version')
  }));
  readOnly(window, '__SHELL__', shell);
})();
