// A press on an element marked data-shell-drag-region moves the frameless window; a double
// press toggles maximize. Listens on the document in the bubbling phase, so that the page's
// own handlers on the elements run first. Uses only built-ins taken before the page's scripts run.
(function () {
  'use strict';

  var ATTRIBUTE = 'data-shell-drag-region';
  var HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';
  var CLICKABLE_TAGS = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
  var CLICKABLE_ROLES = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

  var apply = Reflect.apply;
  function getter(target, name) {
    return Object.getOwnPropertyDescriptor(target, name).get;
  }
  var indexOf = Array.prototype.indexOf;
  var toUpperCase = String.prototype.toUpperCase;
  var toLowerCase = String.prototype.toLowerCase;
  var trim = String.prototype.trim;
  var getAttribute = Element.prototype.getAttribute;
  var tagName = getter(Element.prototype, 'tagName');
  var namespaceURI = getter(Element.prototype, 'namespaceURI');
  var composedPath = Event.prototype.composedPath;
  var preventDefault = Event.prototype.preventDefault;
  var stopImmediatePropagation = Event.prototype.stopImmediatePropagation;
  var button = getter(MouseEvent.prototype, 'button');
  var detail = getter(UIEvent.prototype, 'detail');
  var invoke = window.__SHELL_INTERNALS__ ? window.__SHELL_INTERNALS__.invoke : null;

  function has(list, value) {
    return apply(indexOf, list, [value]) !== -1;
  }

  function attribute(el, name) {
    return apply(getAttribute, el, [name]);
  }

  // An HTML element: not an SVG element inside a button, nor the document or the window.
  function isHtmlElement(node) {
    try {
      return apply(namespaceURI, node, []) === HTML_NAMESPACE;
    } catch (e) {
      return false;
    }
  }

  function isClickable(el) {
    if (has(CLICKABLE_TAGS, apply(toUpperCase, apply(tagName, el, []), []))) return true;
    var editable = attribute(el, 'contenteditable');
    if (editable !== null && editable !== 'false') return true;
    var tabindex = attribute(el, 'tabindex');
    if (tabindex !== null && tabindex !== '-1') return true;
    var role = attribute(el, 'role');
    return role !== null && has(CLICKABLE_ROLES, apply(toLowerCase, apply(trim, role, []), []));
  }

  function isDrag(event) {
    var path = apply(composedPath, event, []);
    var pressed = path[0];
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (!isHtmlElement(el)) continue;
      var value = attribute(el, ATTRIBUTE);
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

  // The main button's first or second press; nothing for an event that is no mouse event.
  function presses(event) {
    try {
      return apply(button, event, []) === 0 ? apply(detail, event, []) : 0;
    } catch (e) {
      return 0;
    }
  }

  document.addEventListener('mousedown', function (event) {
    var count = presses(event);
    if (count !== 1 && count !== 2) return;
    if (!isDrag(event)) return;
    apply(preventDefault, event, []);
    apply(stopImmediatePropagation, event, []);
    if (!invoke) return;
    invoke(count === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging');
  });
})();
