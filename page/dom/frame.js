// The page frame: the page state, the frame's elements, the dialogs and the title bar.

let currentRootData = null;
let currentCrtImages = null;
let currentNin = '';
let currentDocNum = '';

// Frame elements, found once at start.
let ui = null;

function findFrameElements() {
  const byId = (id) => document.getElementById(id);
  return {
    btnRead: byId('btn-read'),
    btnAcquireCrt: byId('btn-acquire-crt'),
    statusContainer: byId('status-container'),
    statusText: byId('status-text'),
    emptyState: byId('empty-state'),
    resultsView: byId('results-view'),
    p1: byId('p1'),
    p2: byId('p2'),
    p3: byId('p3'),
    ageBadge: byId('age-badge'),
    civilStatusBadge: byId('civil-status-badge'),
    personSubtitle: byId('person-subtitle'),
    imgFace: byId('img-face'),
    imgSignature: byId('img-signature'),
    mrzData: byId('mrz-data'),
    crtGallery: byId('crt-gallery'),
    crtSection: byId('crt-section'),
    settingsModal: byId('settings-modal'),
    closeSettings: byId('close-settings'),
    blacklistModal: byId('blacklist-modal'),
    closeBlacklist: byId('close-blacklist'),
    historyModal: byId('history-modal'),
    closeHistory: byId('close-history'),
    editModal: byId('edit-modal'),
    closeEdit: byId('close-edit'),
    btnSettings: byId('btn-settings'),
    btnSaveSettings: byId('btn-save-settings'),
    btnHistory: byId('btn-history'),
    btnViewBlacklist: byId('btn-view-blacklist'),
    blacklistSearch: byId('blacklist-search'),
    blacklistList: byId('blacklist-list'),
    btnSaveEdit: byId('btn-save-edit'),
    btnSaveKadrivo: byId('btn-save-kadrivo'),
    btnPrintPdf: byId('btn-print-pdf'),
    btnUpdateBlacklist: byId('btn-update-blacklist'),
  };
}

function initPageState() {
  currentRootData = null;
  currentCrtImages = null;
  currentNin = '';
  currentDocNum = '';
}

function showModal(modal) {
  modal.style.display = 'flex';
}

function hideModal(modal) {
  modal.style.display = 'none';
}

function wireTitleBar() {
  const controls = [
    ['titlebar-minimize', () => appWindow.minimize()],
    ['titlebar-maximize', () => appWindow.toggleMaximize()],
    ['titlebar-close', () => appWindow.close()],
  ];
  for (const [id, action] of controls) {
    document.getElementById(id).addEventListener('click', () => {
      // Window calls are neither awaited nor reported.
      Promise.resolve().then(action).catch(() => {});
    });
  }

  for (const region of document.querySelectorAll('[data-shell-drag-region]')) {
    region.addEventListener('mousedown', (event) => {
      const target = event.target instanceof Element ? event.target : null;
      if (!target || target.closest('.titlebar-button, button')) return;
      // Nested regions: only the innermost one starts the drag, once per press.
      if (target.closest('[data-shell-drag-region]') !== region) return;
      Promise.resolve().then(() => appWindow.startDragging()).catch(() => {});
    });
  }
}
