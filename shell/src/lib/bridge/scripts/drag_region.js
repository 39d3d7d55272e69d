// A press on an element marked data-shell-drag-region moves the frameless window; a double
// press toggles maximize. Listens on the document in the bubbling phase, so that the page's
// own handlers on the elements run first.
(function () {
  'use strict';

  var ATTRIBUTE = 'data-shell-drag-region';
  var CLICKABLE_TAGS = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
  var CLICKABLE_ROLES = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

  function isClickable(el) {
    if (CLICKABLE_TAGS.indexOf(el.tagName.toUpperCase()) !== -1) return true;
    var editable = el.getAttribute('contenteditable');
    if (editable !== null && editable !== 'false') return true;
    var tabindex = el.getAttribute('tabindex');
    if (tabindex !== null && tabindex !== '-1') return true;
    var role = el.getAttribute('role');
    return role !== null && CLICKABLE_ROLES.indexOf(role.trim().toLowerCase()) !== -1;
  }

  function isDrag(event) {
    var path = event.composedPath();
    var pressed = path[0];
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (!(el instanceof HTMLElement)) continue;  // SVG inside a button, the document, the window
      var value = el.getAttribute(ATTRIBUTE);
      if (value === null) {
        if (isClickable(el)) return false;
        continue;
      }
      if (value === 'false') return false;
      if (value === 'deep') return true;
      if (value === '' || value === 'true') return el === pressed;
      // Any other value counts as no attribute: look further up.
    }
    return false;
  }

  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!isDrag(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    var internals = window.__SHELL_INTERNALS__;
    if (!internals) return;
    internals.invoke(event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging');
  });
})();
