// Outside servers go through the shell's fetch when the bridge offers one: it is not bound by
// the page's cross-origin rules.
function shellFetch(url, init) {
  if (typeof window.__SHELL_PLUGIN_HTTP__?.fetch === 'function') {
    return window.__SHELL_PLUGIN_HTTP__.fetch(url, init);
  }
  if (typeof window.__SHELL__?.http?.fetch === 'function') {
    return window.__SHELL__.http.fetch(url, init);
  }
  return window.fetch(url, init);
}
