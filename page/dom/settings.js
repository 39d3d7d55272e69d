// The settings dialog: the records server's address and the three paragraph templates.

const SETTING_FIELDS = [
  ['api_url', 'setting-api-url'],
  ['p1_tpl', 'setting-p1'],
  ['p2_tpl', 'setting-p2'],
  ['p3_tpl', 'setting-p3'],
];

function getApiUrl() {
  return apiUrlOrDefault(localStorage.getItem('api_url'));
}

function resetOldTemplates() {
  if (isOldTemplate(localStorage.getItem('p1_tpl'))) {
    localStorage.removeItem('p1_tpl');
    localStorage.removeItem('p2_tpl');
    localStorage.removeItem('p3_tpl');
  }
}

function loadSettings() {
  resetOldTemplates();
  document.getElementById('setting-api-url').value = getApiUrl();
  document.getElementById('setting-p1').value = storedTemplate('p1_tpl');
  document.getElementById('setting-p2').value = storedTemplate('p2_tpl');
  document.getElementById('setting-p3').value = storedTemplate('p3_tpl');
}

function saveSettings() {
  try {
    for (const [key, fieldId] of SETTING_FIELDS) {
      localStorage.setItem(key, document.getElementById(fieldId).value);
    }
  } catch (err) {
    showStatus(`تعذّر حفظ الإعدادات: ${err?.message ?? err}`, 'error');
    return;
  }
  hideModal(ui.settingsModal);
  showStatus('تم حفظ الإعدادات!', 'success');
}
