// The records-server submission of the record shown.

async function saveToKadrivo() {
  if (!currentRootData) return;
  const restore = setBusy(ui.btnSaveKadrivo, 'جاري الحفظ...');
  try {
    const body = submissionBody(submissionPayload(currentRootData, currentCrtImages));
    const response = await shellFetch(getApiUrl(), {
      method: 'POST',
      headers: { 'Content-Type': FORM_CONTENT_TYPE },
      body,
    });
    const reply = await response.json();
    showStatus(...submissionOutcome(reply));
  } catch (err) {
    showStatus(`خطأ في الاتصال بخادم الموثق: ${failureText(err)}`, 'error');
  } finally {
    restore();
  }
}
