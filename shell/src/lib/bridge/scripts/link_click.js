// Links meant for a new window (target "_blank", or Ctrl/Shift held) to web, mail and telephone
// URLs open in the desktop's default handler instead of the webview. Uses only built-ins taken
// before the page's scripts run.
(function () {
  'use strict';

  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];

  var apply = Reflect.apply;
  function getter(target, name) {
    return Object.getOwnPropertyDescriptor(target, name).get;
  }
  var NativeURL = URL;
  var indexOf = Array.prototype.indexOf;
  var trim = String.prototype.trim;
  var getAttribute = Element.prototype.getAttribute;
  var anchorHref = getter(HTMLAnchorElement.prototype, 'href');
  var anchorTarget = getter(HTMLAnchorElement.prototype, 'target');
  var urlProtocol = getter(URL.prototype, 'protocol');
  var urlHref = getter(URL.prototype, 'href');
  var composedPath = Event.prototype.composedPath;
  var preventDefault = Event.prototype.preventDefault;
  var defaultPrevented = getter(Event.prototype, 'defaultPrevented');
  var button = getter(MouseEvent.prototype, 'button');
  var altKey = getter(MouseEvent.prototype, 'altKey');
  var metaKey = getter(MouseEvent.prototype, 'metaKey');
  var ctrlKey = getter(MouseEvent.prototype, 'ctrlKey');
  var shiftKey = getter(MouseEvent.prototype, 'shiftKey');
  var invoke = window.__SHELL_INTERNALS__ ? window.__SHELL_INTERNALS__.invoke : null;

  function read(property, target) {
    return apply(property, target, []);
  }

  // The first A element of the path (its href getter takes nothing else).
  function firstLink(path) {
    for (var i = 0; i < path.length; i++) {
      try {
        read(anchorHref, path[i]);
        return path[i];
      } catch (e) {
        // not an A element
      }
    }
    return null;
  }

  async function open(url) {
    try {
      await invoke('plugin:opener|open_url', { __proto__: null, url: url });
    } catch (e) {
      // A refused open is not reported.
    }
  }

  // A click, made with the main button and no Alt or Meta, that nothing has cancelled yet.
  function isPlainClick(event) {
    try {
      return !read(defaultPrevented, event) && read(button, event) === 0 && !read(altKey, event) && !read(metaKey, event);
    } catch (e) {
      return false;  // no mouse event
    }
  }

  window.addEventListener('click', function (event) {
    if (!isPlainClick(event)) return;
    var link = firstLink(apply(composedPath, event, []));
    if (!link) return;
    var href = apply(getAttribute, link, ['href']);
    if (href === null || apply(trim, href, []) === '') return;
    if (read(anchorTarget, link) !== '_blank' && !read(ctrlKey, event) && !read(shiftKey, event)) return;
    var url;
    try {
      url = new NativeURL(read(anchorHref, link));
    } catch (e) {
      return;
    }
    if (apply(indexOf, SCHEMES, [read(urlProtocol, url)]) === -1) return;
    apply(preventDefault, event, []);
    if (!invoke) return;
    open(read(urlHref, url));
  });
})();
