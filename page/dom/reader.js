// The reader-service client: the three status steps, the date fields, the read and the page images.

const STEP_ORDER = ['service', 'reader', 'card'];
const STEP_BASE_ICONS = { service: 'fa-server', reader: 'fa-usb', card: 'fa-credit-card' };

// Status steps by name, built at start.
let steps = null;

function buildStepTable() {
  const table = {};
  for (const name of STEP_ORDER) {
    table[name] = {
      row: document.getElementById(`step-${name}`),
      icon: document.getElementById(`step-${name}-icon`),
      detail: document.getElementById(`step-${name}-detail`),
    };
  }
  return table;
}

// icon: the icon's own classes, e.g. "fa-usb" or "fa-circle-o-notch fa-spin".
function setStep(name, state, icon, detail) {
  const step = steps[name];
  step.row.className = `status-step step-${state}`;
  step.icon.replaceChildren(iconElement(`fa ${icon}`));
  step.detail.textContent = detail;
}

function resetStepsFrom(name) {
  for (const stepName of STEP_ORDER.slice(STEP_ORDER.indexOf(name))) {
    setStep(stepName, 'pending', STEP_BASE_ICONS[stepName], '—');
  }
}

function setScannerRow(visible) {
  ui.crtSection.style.display = visible ? 'flex' : 'none';
}

async function detectReader() {
  setStep('service', 'pending', 'fa-circle-o-notch fa-spin', 'جاري الاتصال...');

  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), READER_LIST_TIMEOUT_MS);
  let readers;
  try {
    const response = await fetch(`${READER_SERVICE_URL}/rest/id/terminalList`, { signal: controller.signal });
    if (!response.ok) {
      const body = await response.text().then((text) => parseJsonOr(text, {}), () => ({}));
      setStep('service', 'error', 'fa-server', serviceFailureDetail(body, response.status));
      resetStepsFrom('reader');
      setScannerRow(false);
      return;
    }
    readers = JSON.parse(await response.text());
  } catch {
    setStep('service', 'error', 'fa-server', 'الخدمة غير مشغّلة');
    resetStepsFrom('reader');
    setScannerRow(false);
    return;
  } finally {
    clearTimeout(timer);
  }

  setStep('service', 'success', 'fa-server', 'متصلة');

  const reader = readerShown(readers);
  if (reader === null) {
    setStep('reader', 'error', 'fa-usb', 'لا يوجد قارئ');
    setStep('card', 'pending', 'fa-credit-card', '—');
    setScannerRow(false);
    return;
  }

  setStep('reader', 'success', 'fa-usb', reader.shownName);
  if (reader.hasCard) {
    setStep('card', 'success', 'fa-credit-card', 'البطاقة موجودة ✓');
  } else {
    setStep('card', 'pending', 'fa-credit-card', 'أدخل البطاقة');
  }
  setScannerRow(reader.scanner);
}

function setupDateInput(id) {
  const field = document.getElementById(id);
  field.addEventListener('input', () => {
    field.value = maskedDate(field.value);
  });
}

// Webviews word a request that got no reply differently; the read reports them all alike.
async function fetchOrNoReply(url) {
  try {
    return await fetch(url);
  } catch (err) {
    throw err instanceof TypeError ? new Error(NO_REPLY_TEXT) : err;
  }
}

async function readDocument() {
  const documentNumber = document.getElementById('mrz-doc-num').value.trim();
  const dateOfBirth = document.getElementById('mrz-dob').value.trim();
  const dateOfExpiry = document.getElementById('mrz-doe').value.trim();
  if (!documentNumber || !dateOfBirth || !dateOfExpiry) {
    showStatus('يرجى إدخال جميع بيانات MRZ أولاً', 'error');
    return;
  }

  showStatusProgress('جاري قراءة البطاقة...');
  ui.btnRead.disabled = true;
  try {
    const query = new URLSearchParams([
      ['documentNumber', documentNumber],
      ['dateOfBirth', formatForAPI(dateOfBirth)],
      ['dateOfExpiry', formatForAPI(dateOfExpiry)],
      ['type', 'auto'],
    ]);
    const response = await fetchOrNoReply(`${READER_SERVICE_URL}/rest/id/read?${query}`);
    const data = await response.json();
    if (!response.ok || data?.status === '204' || data?.error) {
      throw new Error(String(data?.messages || data?.errorMsg || 'فشلت عملية القراءة'));
    }
    if (!data?.personalDetails) {
      throw new Error('بيانات غير صالحة من الخادم');
    }
    hideStatus();
    currentRootData = data;
    await renderResults(data);
    saveToHistory(data);
    detectReader();
  } catch (err) {
    showStatus(translateReadFailure(String(err?.message ?? err)), 'error');
  } finally {
    ui.btnRead.disabled = false;
  }
}

function galleryItem(name, value) {
  const item = document.createElement('div');
  item.className = 'col-lg-4 gallery-item';
  const image = document.createElement('img');
  image.src = JPEG_DATA_PREFIX + String(value);
  image.alt = name;
  const caption = document.createElement('div');
  caption.className = 'gallery-caption';
  caption.textContent = captureCaption(name);
  item.append(image, caption);
  return item;
}

async function acquireCrtImages() {
  const restore = setBusy(ui.btnAcquireCrt, 'جاري الالتقاط...');
  try {
    const response = await fetch(`${READER_SERVICE_URL}/api/reader/acquire?imgSave=63`);
    const data = await response.json();
    const items = capturedImages(data).map(([name, value]) => galleryItem(name, value));
    ui.crtGallery.replaceChildren(...items);
    currentCrtImages = data;
  } catch (err) {
    showStatus(`فشل التقاط صور CRT: ${err?.message ?? err}`, 'error');
  } finally {
    restore();
  }
}
