const { getCurrentWindow } = window.__SHELL__.window;
const appWindow = getCurrentWindow();
