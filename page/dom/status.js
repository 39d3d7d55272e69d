// The status line and the busy-button convention.

// Only the timer of the message on show may hide the line.
let statusHideTimer = null;

function cancelStatusTimer() {
  if (statusHideTimer !== null) {
    clearTimeout(statusHideTimer);
    statusHideTimer = null;
  }
}

function iconElement(classes) {
  const icon = document.createElement('i');
  icon.className = classes;
  return icon;
}

function showStatus(msg, type = 'info') {
  const look = statusLook(type);
  cancelStatusTimer();
  const span = document.createElement('span');
  span.style.color = look.color;
  span.append(iconElement(look.icon), ' ' + String(msg));
  ui.statusText.replaceChildren(span);
  ui.statusContainer.style.display = 'block';
  if (type !== 'error') {
    statusHideTimer = setTimeout(() => {
      statusHideTimer = null;
      ui.statusContainer.style.display = 'none';
    }, STATUS_HIDE_MS);
  }
}

function showStatusProgress(text) {
  cancelStatusTimer();
  ui.statusText.replaceChildren(iconElement('fa fa-spinner fa-spin'), ' ' + text);
  ui.statusContainer.style.display = 'block';
}

function hideStatus() {
  cancelStatusTimer();
  ui.statusContainer.style.display = 'none';
}

// Replaces a button's content with an icon, a blank and a text.
function setButtonContent(button, iconClasses, text) {
  button.replaceChildren(iconElement(iconClasses), ' ' + text);
}

// Marks a button busy; the returned function puts its content back and enables it.
function setBusy(button, text) {
  const saved = Array.from(button.childNodes, (node) => node.cloneNode(true));
  button.disabled = true;
  setButtonContent(button, 'fa fa-spinner fa-spin', text);
  return function restore() {
    button.replaceChildren(...saved.map((node) => node.cloneNode(true)));
    button.disabled = false;
  };
}
