// Start: the buttons wired once, then the steps of the start in their order.

function wireButtons() {
  ui.btnRead.addEventListener('click', readDocument);
  ui.btnSettings.addEventListener('click', () => showModal(ui.settingsModal));
  ui.closeSettings.addEventListener('click', () => hideModal(ui.settingsModal));
  ui.btnSaveSettings.addEventListener('click', saveSettings);
  ui.btnHistory.addEventListener('click', () => {
    renderHistory();
    showModal(ui.historyModal);
  });
  ui.closeHistory.addEventListener('click', () => hideModal(ui.historyModal));
  ui.closeEdit.addEventListener('click', () => hideModal(ui.editModal));
  ui.btnViewBlacklist.addEventListener('click', showBlacklistModal);
  ui.closeBlacklist.addEventListener('click', () => hideModal(ui.blacklistModal));
  ui.blacklistSearch.addEventListener('input', renderBlacklist);
  ui.btnAcquireCrt.addEventListener('click', acquireCrtImages);
  ui.btnUpdateBlacklist.addEventListener('click', updateBlacklist);
  ui.btnPrintPdf.addEventListener('click', printPdf);
  ui.btnSaveKadrivo.addEventListener('click', saveToKadrivo);
  ui.btnSaveEdit.addEventListener('click', saveEditedPerson);
}

wireTitleBar();
ui = findFrameElements();
loadSettings();
initPageState();
wireButtons();
setupDateInput('mrz-dob');
setupDateInput('mrz-doe');
steps = buildStepTable();
detectReader();
setInterval(detectReader, READER_POLL_INTERVAL_MS);
renderHistory();
