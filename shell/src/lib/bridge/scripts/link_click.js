// Links meant for a new window (target "_blank", or Ctrl/Shift held) to web, mail and telephone
// URLs open in the desktop's default handler instead of the webview.
(function () {
  'use strict';

  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];

  function firstLink(path) {
    for (var i = 0; i < path.length; i++) {
      if (path[i] instanceof HTMLAnchorElement) return path[i];
    }
    return null;
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    var link = firstLink(event.composedPath());
    if (!link) return;
    var href = link.getAttribute('href');
    if (href === null || href.trim() === '') return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try {
      url = new URL(link.href);
    } catch (e) {
      return;
    }
    if (SCHEMES.indexOf(url.protocol) === -1) return;
    event.preventDefault();
    var internals = window.__SHELL_INTERNALS__;
    if (!internals) return;
    internals.invoke('plugin:opener|open_url', { url: url.href }).catch(function () {});
  });
})();
