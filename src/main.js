const { getCurrentWindow } = window.__SHELL__.window;
const appWindow = getCurrentWindow();

document.addEventListener('DOMContentLoaded', () => {
  // ==== constants and state ====
  const READER_SERVICE_URL = 'http://127.0.0.1:8020';
  const READER_LIST_TIMEOUT_MS = 3000;
  const READER_POLL_INTERVAL_MS = 5000;
  const STATUS_HIDE_MS = 4000;
  const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';
  const MISSING_VALUE = '...........';
  const PLACEHOLDER_IMAGE = 'assets/placeholder.png';
  const JPEG_DATA_PREFIX = 'data:image/jpeg;base64,';
  const DATE_SEPARATORS = /[/.-]/;

  const DEFAULT_TEMPLATES = {
    p1_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب] [الام]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
    p2_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
    p3_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الوطني]، [مهنة]، من جنسية [جنسية]',
  };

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

  let currentRootData = null;
  let currentCrtImages = null;
  let currentNin = '';
  let currentDocNum = '';

  // Frame elements, found once at start.
  let ui = null;
  // Status steps by name, built at start.
  let steps = null;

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

  // ==== status line and busy buttons ====
  const STATUS_LOOKS = {
    info: { color: '#3b82f6', icon: 'fa fa-info-circle' },
    success: { color: '#22c55e', icon: 'fa fa-check-circle' },
    error: { color: '#F0606F', icon: 'fa fa-times-circle' },
  };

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
    const look = STATUS_LOOKS[type] ?? STATUS_LOOKS.info;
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

  // A failure's own text for the status line: the bridge rejects with plain texts, everything
  // else carries a message.
  function failureText(err) {
    return typeof err === 'string' ? err : String(err?.message ?? err);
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

  function showModal(modal) {
    modal.style.display = 'flex';
  }

  function hideModal(modal) {
    modal.style.display = 'none';
  }

  // ==== reader service ====
  const STEP_ORDER = ['service', 'reader', 'card'];
  const STEP_BASE_ICONS = { service: 'fa-server', reader: 'fa-usb', card: 'fa-credit-card' };
  const READER_NAME_SHOWN = 22;
  const SERVICE_TEXT_SHOWN = 30;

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

  // Cuts by code points so a surrogate pair is never split.
  function cutText(text, length) {
    return Array.from(text).slice(0, length).join('');
  }

  function setScannerRow(visible) {
    ui.crtSection.style.display = visible ? 'flex' : 'none';
  }

  function parseJsonOr(text, fallback) {
    try {
      return JSON.parse(text);
    } catch {
      return fallback;
    }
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
        const data = body !== null && typeof body === 'object' ? body : {};
        const text = data.messages || data.message || `HTTP ${response.status}`;
        setStep('service', 'error', 'fa-server', cutText(String(text), SERVICE_TEXT_SHOWN));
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

    const list = Array.isArray(readers) ? readers : [];
    if (list.length === 0) {
      setStep('reader', 'error', 'fa-usb', 'لا يوجد قارئ');
      setStep('card', 'pending', 'fa-credit-card', '—');
      setScannerRow(false);
      return;
    }

    const reader = list[0] ?? {};
    const name = reader.name ? String(reader.name) : 'قارئ غير معروف';
    const hasCard = reader.hasCard === true || reader.hasCard === 'true';
    const shownName = Array.from(name).length > READER_NAME_SHOWN ? `${cutText(name, READER_NAME_SHOWN)}…` : name;

    setStep('reader', 'success', 'fa-usb', shownName);
    if (hasCard) {
      setStep('card', 'success', 'fa-credit-card', 'البطاقة موجودة ✓');
    } else {
      setStep('card', 'pending', 'fa-credit-card', 'أدخل البطاقة');
    }
    setScannerRow(name.includes('C9002'));
  }

  function setupDateInput(id) {
    const field = document.getElementById(id);
    field.addEventListener('input', () => {
      let text = field.value.replace(/[^0-9xX]/g, '');
      if (text.length > 2) text = `${text.slice(0, 2)}/${text.slice(2)}`;
      if (text.length > 5) text = `${text.slice(0, 5)}/${text.slice(5)}`;
      if (text.length > 10) text = text.slice(0, 10);
      field.value = text.toUpperCase();
    });
  }

  // DD/MM/YYYY → YYMMDD; an unknown day or month ("xx") becomes "<<".
  function formatForAPI(date) {
    if (date.length < 6) return date;
    const parts = date.split(DATE_SEPARATORS);
    if (parts.length !== 3) return date;
    const unknownAsFiller = (part) => part.toUpperCase().replaceAll('X', '<');
    return parts[2].substring(2) + unknownAsFiller(parts[1]) + unknownAsFiller(parts[0]);
  }

  const NO_REPLY_TEXT = 'Failed to fetch';

  function translateReadFailure(text) {
    if (/no reader|reader not found/i.test(text)) {
      return 'لم يتم العثور على قارئ البطاقات، أو لم يتم وضع البطاقة بشكل صحيح.';
    }
    if (text === NO_REPLY_TEXT) {
      return 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.';
    }
    return text;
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

  const CAPTURE_NON_IMAGES = new Set(['code', 'message', 'status']);

  function galleryItem(name, value) {
    const item = document.createElement('div');
    item.className = 'col-lg-4 gallery-item';
    const image = document.createElement('img');
    image.src = JPEG_DATA_PREFIX + String(value);
    image.alt = name;
    const caption = document.createElement('div');
    caption.className = 'gallery-caption';
    caption.textContent = name.toUpperCase().replace('_', ' ');
    item.append(image, caption);
    return item;
  }

  async function acquireCrtImages() {
    const restore = setBusy(ui.btnAcquireCrt, 'جاري الالتقاط...');
    try {
      const response = await fetch(`${READER_SERVICE_URL}/api/reader/acquire?imgSave=63`);
      const data = await response.json();
      const members = data !== null && typeof data === 'object' ? Object.entries(data) : [];
      const items = members
        .filter(([name, value]) => value && !CAPTURE_NON_IMAGES.has(name))
        .map(([name, value]) => galleryItem(name, value));
      ui.crtGallery.replaceChildren(...items);
      currentCrtImages = data;
    } catch (err) {
      showStatus(`فشل التقاط صور CRT: ${err?.message ?? err}`, 'error');
    } finally {
      restore();
    }
  }

  // ==== composer ====
  const DAY_ORDINALS = [
    'الأول', 'الثاني', 'الثالث', 'الرابع', 'الخامس', 'السادس', 'السابع', 'الثامن', 'التاسع', 'العاشر',
    'الحادي عشر', 'الثاني عشر', 'الثالث عشر', 'الرابع عشر', 'الخامس عشر', 'السادس عشر', 'السابع عشر',
    'الثامن عشر', 'التاسع عشر', 'العشرون', 'الحادي والعشرون', 'الثاني والعشرون', 'الثالث والعشرون',
    'الرابع والعشرون', 'الخامس والعشرون', 'السادس والعشرون', 'السابع والعشرون', 'الثامن والعشرون',
    'التاسع والعشرون', 'الثلاثون', 'الحادي والثلاثون',
  ];
  const MONTH_NAMES = [
    'جانفي', 'فيفري', 'مارس', 'أفريل', 'ماي', 'جوان', 'جويلية', 'أوت', 'سبتمبر', 'أكتوبر', 'نوفمبر', 'ديسمبر',
  ];
  const YEAR_2000 = 'ألفين';
  const YEAR_2001_TO_2009 = ['وواحد', 'واثنان', 'وثلاثة', 'وأربعة', 'وخمسة', 'وستة', 'وسبعة', 'وثمانية', 'وتسعة'];
  const ARABIC_LETTERS = /[\u0600-\u06FF]/;

  // Reader services sometimes hand over UTF-8 bytes as Latin-1 characters: read them as bytes again.
  function fixEncoding(text) {
    if (typeof text !== 'string' || text === '') return text;
    for (let i = 0; i < text.length; i += 1) {
      if (text.charCodeAt(i) > 0xff) return text;
    }
    const bytes = Uint8Array.from(text, (ch) => ch.charCodeAt(0));
    try {
      return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch {
      return text;
    }
  }

  function getValue(field) {
    let text = '';
    if (typeof field === 'string') {
      text = field;
    } else if (field !== null && typeof field === 'object' && !Array.isArray(field) && typeof field.value === 'string') {
      text = field.value;
    }
    return fixEncoding(text);
  }

  function parseBilingual(text) {
    if (!text) return { fr: '', ar: '' };
    const value = String(text);
    if (value.includes('<<')) {
      const parts = value.split('<<');
      return { fr: parts[0].trim(), ar: parts[1].trim() };
    }
    if (ARABIC_LETTERS.test(value)) return { fr: '', ar: value.trim() };
    return { fr: value.trim(), ar: '' };
  }

  function firstNonEmpty(...values) {
    return values.find((value) => value !== '') ?? '';
  }

  function sectionOf(container, key) {
    const section = container?.[key];
    return section !== null && typeof section === 'object' ? section : {};
  }

  // The text between the first "<<" and the next one (or the end).
  function secondPart(text) {
    return text.split('<<')[1];
  }

  function arabicNamePart(raw) {
    if (raw.includes('<<')) {
      const part = secondPart(raw).replaceAll(']', '').trim();
      if (part !== '') return part;
    }
    const bilingual = parseBilingual(raw);
    return bilingual.ar || bilingual.fr || '';
  }

  function latinPart(raw) {
    return parseBilingual(raw).fr || raw;
  }

  function leadingNumber(part) {
    return Number.parseInt(part, 10);
  }

  // A two-digit year is of this century unless that would put the birth in the future; then it
  // is of the last one ("85" is 1985, not 2085, whose holder would be of a negative age).
  function birthYearOf(year, currentYear) {
    if (year > 100) return year;
    if (year < 100 && 2000 + year > currentYear) return 1900 + year;
    return 2000 + year;
  }

  function computeAge(dob, currentYear) {
    if (!dob) return 0;
    const parts = dob.split(DATE_SEPARATORS);
    if (parts.length !== 3) return 0;
    const year = leadingNumber(parts[2] !== '' ? parts[2] : parts[0]);
    if (Number.isNaN(year)) return 0;
    return currentYear - birthYearOf(year, currentYear);
  }

  function ageBadge(age) {
    if (age < 19) return { className: 'badge badge-warning', text: `${age} سنة (قاصر)` };
    if (age >= 60) return { className: 'badge badge-warning', text: `${age} سنة (طلب شهادة طبية)` };
    return { className: 'badge badge-success', text: `${age} سنة` };
  }

  function genderWords(basic) {
    const gender = firstNonEmpty(getValue(basic.sex), getValue(basic.gender)).trim().toUpperCase();
    return gender.startsWith('F')
      ? { title: 'السيدة', born: 'المولودة', son_daughter: 'بنت' }
      : { title: 'السيد', born: 'المولود', son_daughter: 'بن' };
  }

  async function placeFromTable(nin) {
    try {
      const response = await fetch('baladiat.json');
      if (!response.ok) return '';
      const table = await response.json();
      const interieurCode = nin.substring(5, 9);
      if (table === null || typeof table !== 'object' || !Object.hasOwn(table, interieurCode)) return '';
      const name = table[interieurCode];
      return typeof name === 'string' ? name : '';
    } catch (err) {
      console.error('Place fetch error', err);
      return '';
    }
  }

  function placeFromCard(additional) {
    const raw = getValue(additional.placeOfBirth);
    if (raw === '') return MISSING_VALUE;
    // A blank place leaves no empty slot in a deed.
    if (!raw.includes('<<')) return raw.trim() || MISSING_VALUE;
    const arabic = secondPart(raw).trim();
    if (arabic !== '') return arabic;
    // Only a Latin part: better that than nothing in a deed.
    return raw.split('<<')[0].trim() || MISSING_VALUE;
  }

  async function fetchPlaceFromDb(nin, additional) {
    if (nin.length >= 9) {
      const place = await placeFromTable(nin);
      if (place !== '') return place;
    }
    return placeFromCard(additional);
  }

  function extraText(extra, member) {
    const value = extra !== null && typeof extra === 'object' ? extra[member] : undefined;
    return value === undefined || value === null || value === '' ? '' : String(value);
  }

  function documentName(docTypeRaw) {
    let name = 'بطاقة التعريف الوطنية';
    if (docTypeRaw.includes('P')) name = 'جواز السفر';
    if (docTypeRaw.includes('D')) name = 'رخصة السياقة';
    return name;
  }

  function nationalityOf(basic) {
    const code = getValue(basic.nationality);
    return code === 'DZA' || code === '' ? 'الجزائرية' : code;
  }

  function issuingAuthority(raw) {
    if (!raw.includes('<<')) return raw;
    const parts = raw.split('<<');
    const chosen = parts[1].trim() !== '' ? parts[1] : parts[0];
    return chosen.replaceAll('_', ' ').trim();
  }

  function yearText(year) {
    if (year === 2000) return YEAR_2000;
    if (year >= 2001 && year <= 2009) return `${YEAR_2000} ${YEAR_2001_TO_2009[year - 2001]}`;
    return String(year);
  }

  function dateToArabicLetters(dateStr) {
    if (!dateStr) return '';
    const parts = dateStr.split(DATE_SEPARATORS);
    if (parts.length !== 3) return dateStr;
    // A part without digits is written as it was typed.
    const [day, month, year] = parts.map(leadingNumber);
    const dayWord = day >= 1 && day <= 31 ? DAY_ORDINALS[day - 1] : Number.isNaN(day) ? parts[0].trim() : String(day);
    const monthWord = month >= 1 && month <= 12 ? MONTH_NAMES[month - 1] : Number.isNaN(month) ? parts[1].trim() : String(month);
    const yearWords = Number.isNaN(year) ? parts[2].trim() : yearText(year);
    return [dayWord, 'من شهر', monthWord, 'سنة', yearWords].join(' ');
  }

  // Literal replacement of every occurrence, in table order: nothing in a value is a pattern.
  function replacePlaceholders(template, replacements) {
    let text = template;
    for (const [placeholder, value] of replacements) {
      text = text.split(placeholder).join(value);
    }
    return text;
  }

  function storedTemplate(key) {
    return localStorage.getItem(key) || DEFAULT_TEMPLATES[key];
  }

  function imageSource(images, names) {
    for (const name of names) {
      const image = images[name];
      if (image !== null && typeof image === 'object' && typeof image.value === 'string' && image.value !== '') {
        return JPEG_DATA_PREFIX + image.value;
      }
    }
    return PLACEHOLDER_IMAGE;
  }

  // A composition that a later one overtook while it waited for the table stops there and
  // resolves to false, so that its caller does not act as if its record were shown.
  let compositionCounter = 0;

  async function renderResults(rootData, extraOverride) {
    const composition = ++compositionCounter;
    ui.emptyState.style.display = 'none';
    ui.resultsView.style.display = 'block';

    const personal = sectionOf(rootData, 'personalDetails');
    const basic = sectionOf(personal, 'basicDetails');
    const additional = sectionOf(personal, 'additionalDetails');
    const additionalDocument = sectionOf(personal, 'additionalDocumentDetails');
    const documentSection = sectionOf(rootData, 'documentDetails');
    const images = sectionOf(personal, 'images');

    const nomeAr = arabicNamePart(firstNonEmpty(
      getValue(additional.nameOfHolder), getValue(basic.surname), getValue(personal.nameOfHolder)));
    const prenomeAr = arabicNamePart(firstNonEmpty(
      getValue(additional.otherNames), getValue(basic.name), getValue(personal.otherNames)));
    const latinName = `${latinPart(getValue(basic.surname))} ${latinPart(getValue(basic.name))}`.trim();

    currentNin = firstNonEmpty(getValue(additional.personalNumber), getValue(basic.personalNumber));
    currentDocNum = getValue(basic.documentNumber);
    const nin = currentNin;
    const docNum = currentDocNum;
    const histKey = `${nin}_${docNum}`;
    const extra = extraOverride ?? getExtraData(histKey);

    ui.personSubtitle.textContent = `${nomeAr} ${prenomeAr}`.trim() || latinName;

    const dob = getValue(basic.dateOfBirth);
    const badge = ageBadge(computeAge(dob, new Date().getFullYear()));
    ui.ageBadge.className = badge.className;
    ui.ageBadge.textContent = badge.text;

    const civilStatus = getValue(additional.civil_status_ar);
    ui.civilStatusBadge.textContent = civilStatus;
    ui.civilStatusBadge.style.display = civilStatus !== '' ? 'inline-block' : 'none';

    const { title, born, son_daughter: sonDaughter } = genderWords(basic);

    const placeOfBirth = await fetchPlaceFromDb(nin, additional);
    if (composition !== compositionCounter) return false;

    const father = extraText(extra, 'father') || MISSING_VALUE;
    const mother = extraText(extra, 'mother') || MISSING_VALUE;
    const birthPlace = extraText(extra, 'birthplace') || placeOfBirth;
    const addressStr = extraText(extra, 'address') || getValue(additional.address_ar) || MISSING_VALUE;
    const job = extraText(extra, 'job') || MISSING_VALUE;
    const docTypeRaw = firstNonEmpty(getValue(basic.documentType), getValue(documentSection.documentType));
    const docName = documentName(docTypeRaw);
    const customNat = extraText(extra, 'nationality') || nationalityOf(basic);
    const ninStr = nin || MISSING_VALUE;
    const birthCertNum = nin.length === 18 ? nin.substring(9, 14) : MISSING_VALUE;
    const issueDateRaw = firstNonEmpty(getValue(additionalDocument.dateOfIssue),
      getValue(documentSection.dateOfIssue), getValue(basic.dateOfIssue)) || MISSING_VALUE;
    const issueAuthParsed = issuingAuthority(firstNonEmpty(getValue(additionalDocument.issuingAuthority),
      getValue(documentSection.issuingAuthority), getValue(basic.issuingAuthority)) || MISSING_VALUE);
    const dobText = dateToArabicLetters(dob);

    const replacements = [
      ['[تشريف]', title],
      ['[اللقب]', nomeAr],
      ['[الاسم]', prenomeAr],
      ['[بن]', sonDaughter],
      ['[الاب]', father],
      ['[الام]', mother],
      ['[اللاتينية]', latinName],
      ['[المولود]', born],
      ['[مكان]', birthPlace],
      ['[تاريخ]', `بتاريخ ${dobText} (${dob})`],
      ['[شهادة]', ['شهادة ميلاد رقم', birthCertNum].join(' ')],
      ['[العنوان]', ['المقيم بـ', addressStr].join(' ')],
      ['[الهوية]', ['بموجب', docName, 'رقم', docNum].join(' ')],
      ['[الوطني]', ['رقم تعريفه الوطني', ninStr].join(' ')],
      ['[الاصدار]', ['الصادرة عن', issueAuthParsed, 'بتاريخ', issueDateRaw].join(' ')],
      ['[مهنة]', ['مهنته:', job].join(' ')],
      ['[جنسية]', customNat],
    ];
    ui.p1.value = replacePlaceholders(storedTemplate('p1_tpl'), replacements);
    ui.p2.value = replacePlaceholders(storedTemplate('p2_tpl'), replacements);
    ui.p3.value = replacePlaceholders(storedTemplate('p3_tpl'), replacements);

    ui.imgFace.src = imageSource(images, ['faceImageBase64', 'faceImage2D']);
    ui.imgSignature.src = imageSource(images, ['signatureImageBase64', 'signatureImage2D', 'signatureImage']);

    ui.mrzData.textContent = getValue(basic.mrzString) || `${docTypeRaw} — MRZ`;

    checkBlacklist(`${nomeAr} ${prenomeAr}`, latinName);
    return true;
  }

  // ==== settings ====
  const SETTING_FIELDS = [
    ['api_url', 'setting-api-url'],
    ['p1_tpl', 'setting-p1'],
    ['p2_tpl', 'setting-p2'],
    ['p3_tpl', 'setting-p3'],
  ];

  // The records server's address in force: the stored one, else the office default.
  function getApiUrl() {
    return localStorage.getItem('api_url') || DEFAULT_API_URL;
  }

  // Templates of the older "{prenome}" form no longer compose: drop all three.
  function resetOldTemplates() {
    if ((localStorage.getItem('p1_tpl') ?? '').includes('{prenome}')) {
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

  // ==== register ====
  const HISTORY_KEY = 'history_scans';
  const EXTRAS_KEY = 'history_extras';
  const HISTORY_LIMIT = 100;
  const UNKNOWN_TEXT = 'مجهول';
  const DEFAULT_NATIONALITY = 'الجزائرية';
  const HISTORY_DETAILS_SEPARATOR = ' \u00a0|\u00a0 ';
  const EDIT_FIELDS = [
    ['father', 'edit-father'],
    ['mother', 'edit-mother'],
    ['birthplace', 'edit-birthplace'],
    ['address', 'edit-address'],
    ['job', 'edit-job'],
    ['nationality', 'edit-nationality'],
  ];

  // The NIN and document number exactly as the composer takes them, so one person has one key.
  function personOf(record) {
    const personal = sectionOf(record, 'personalDetails');
    const basic = sectionOf(personal, 'basicDetails');
    const additional = sectionOf(personal, 'additionalDetails');
    const nin = firstNonEmpty(getValue(additional.personalNumber), getValue(basic.personalNumber));
    const docNum = getValue(basic.documentNumber);
    return { nin, docNum, key: `${nin}_${docNum}` };
  }

  // Surname and given name of the basic section, each Arabic first; the print sheet uses it too.
  function basicDisplayName(record) {
    const basic = sectionOf(sectionOf(record, 'personalDetails'), 'basicDetails');
    const surname = parseBilingual(getValue(basic.surname));
    const name = parseBilingual(getValue(basic.name));
    return `${surname.ar || surname.fr} ${name.ar || name.fr}`.trim();
  }

  function readHistory() {
    const list = JSON.parse(localStorage.getItem(HISTORY_KEY) || '[]');
    if (!Array.isArray(list)) throw new TypeError(`${HISTORY_KEY} is not a list`);
    return list;
  }

  function isQuotaExceeded(err) {
    return err instanceof DOMException && (err.name === 'QuotaExceededError' || err.code === 22);
  }

  // Entries hold whole records with their images, so the list can outgrow the origin's storage.
  // Refusing the write would then lose every later read: give up the oldest entries instead,
  // never the one just read.
  function storeHistory(list, keptKey) {
    const entries = list.map((entry) => JSON.stringify(entry));
    let dropped = 0;
    for (;;) {
      try {
        localStorage.setItem(HISTORY_KEY, `[${entries.join(',')}]`);
        break;
      } catch (err) {
        const oldest = list.findLastIndex((entry) => entry?.key !== keptKey);
        if (!isQuotaExceeded(err) || oldest < 0) throw err;
        list.splice(oldest, 1);
        entries.splice(oldest, 1);
        dropped += 1;
      }
    }
    if (dropped > 0) {
      console.warn(`History storage full: dropped the ${dropped} oldest entries to keep the new one`);
      showStatus(`امتلأت مساحة التخزين، فتم حذف أقدم السجلات من قائمة الأشخاص لحفظ السجل الجديد (عدد السجلات المحذوفة: ${dropped})`, 'info');
    }
  }

  function saveToHistory(record) {
    try {
      const list = readHistory();
      const { nin, docNum, key } = personOf(record);
      const entry = {
        key,
        date: new Date().toLocaleString('ar-DZ'),
        docNum: docNum || UNKNOWN_TEXT,
        nin,
        name: basicDisplayName(record) || UNKNOWN_TEXT,
        data: record,
      };
      const at = list.findIndex((stored) => stored?.key === key);
      if (at >= 0) {
        list[at] = entry;
      } else {
        list.unshift(entry);
        list.splice(HISTORY_LIMIT);
      }
      storeHistory(list, key);
    } catch (err) {
      console.error('Error saving history', err);
    }
  }

  function readExtras() {
    const extras = JSON.parse(localStorage.getItem(EXTRAS_KEY) || '{}');
    if (extras === null || typeof extras !== 'object' || Array.isArray(extras)) {
      throw new TypeError(`${EXTRAS_KEY} is not an object`);
    }
    return extras;
  }

  function storedDetails(extras, key) {
    const details = Object.hasOwn(extras, key) ? extras[key] : null;
    return details !== null && typeof details === 'object' ? details : {};
  }

  function getExtraData(key) {
    try {
      return storedDetails(readExtras(), key);
    } catch {
      return {};
    }
  }

  // Throws when the details cannot be stored (damaged "history_extras", a refused write).
  function setExtraData(key, members) {
    try {
      const extras = readExtras();
      extras[key] = { ...storedDetails(extras, key), ...members };
      localStorage.setItem(EXTRAS_KEY, JSON.stringify(extras));
    } catch (err) {
      console.error(err);
      throw err;
    }
  }

  function actionButton(classes, tooltip, icon) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = classes;
    button.title = tooltip;
    button.append(iconElement(icon));
    return button;
  }

  async function reopenEntry(entry) {
    try {
      const { nin, docNum } = personOf(entry.data);
      currentRootData = entry.data;
      currentNin = nin;
      currentDocNum = docNum;
      // Overtaken by a later composition, the reopen leaves the dialog to that one.
      if (await renderResults(entry.data)) hideModal(ui.historyModal);
    } catch (err) {
      console.error(err);
    }
  }

  function deleteEntry(entry) {
    if (!window.confirm(`هل تريد حذف سجل "${entry.name}" نهائياً؟`)) return;
    const list = readHistory().filter((stored) => stored?.key !== entry.key);
    localStorage.setItem(HISTORY_KEY, JSON.stringify(list));
    renderHistory();
  }

  function historyRow(entry) {
    const name = document.createElement('div');
    name.className = 'history-item-name';
    name.textContent = entry.name;
    const details = document.createElement('div');
    details.className = 'history-item-details';
    details.textContent = [`🪪 ${entry.docNum}`, `🔢 ${entry.nin || '—'}`, `📅 ${entry.date}`].join(HISTORY_DETAILS_SEPARATOR);
    const info = document.createElement('div');
    info.className = 'history-item-info';
    info.append(name, details);
    info.addEventListener('click', () => reopenEntry(entry));

    const edit = actionButton('btn btn-sm btn-info btn-edit-person', 'تعديل', 'fa fa-edit');
    edit.addEventListener('click', (event) => {
      event.stopPropagation();
      openEditModal(entry.key);
    });
    const remove = actionButton('btn btn-sm btn-danger btn-delete-person', 'حذف', 'fa fa-trash');
    remove.addEventListener('click', (event) => {
      event.stopPropagation();
      deleteEntry(entry);
    });
    const actions = document.createElement('div');
    actions.className = 'history-item-actions';
    actions.append(edit, remove);

    const row = document.createElement('div');
    row.className = 'history-item';
    row.append(info, actions);
    return row;
  }

  // Throws on an unreadable list, so the register button leaves the dialog closed.
  function renderHistory() {
    const list = readHistory();
    const area = document.getElementById('history-list');
    if (list.length === 0) {
      const empty = document.createElement('p');
      empty.className = 'history-empty';
      empty.textContent = 'لا يوجد سجل محلي بعد.';
      area.replaceChildren(empty);
      return;
    }
    area.replaceChildren(...list.map(historyRow));
  }

  function openEditModal(key) {
    const details = getExtraData(key);
    document.getElementById('edit-key').value = key;
    for (const [member, fieldId] of EDIT_FIELDS) {
      const value = extraText(details, member);
      document.getElementById(fieldId).value = member === 'nationality' ? value || DEFAULT_NATIONALITY : value;
    }
    showModal(ui.editModal);
  }

  function saveEditedPerson() {
    const key = document.getElementById('edit-key').value;
    const details = Object.fromEntries(
      EDIT_FIELDS.map(([member, fieldId]) => [member, document.getElementById(fieldId).value.trim()]));
    try {
      setExtraData(key, details);
    } catch (err) {
      // Details that are not kept must not look kept: the dialog stays open with what was typed.
      showStatus(`تعذّر حفظ التعديلات: ${failureText(err)}`, 'error');
      return;
    }
    hideModal(ui.editModal);
    if (currentRootData && key === `${currentNin}_${currentDocNum}`) {
      // Not awaited: the message shows at once, and a failed recomposition only reaches the console.
      renderResults(currentRootData, details).catch((err) => console.error(err));
    }
    showStatus('تم حفظ التعديلات بنجاح', 'success');
  }

  // ==== sanctions ====
  const SANCTIONS_LIST_URL = 'https://scsanctions.un.org/resources/xml/en/consolidated.xml';
  const SANCTIONS_KEY = 'un_blacklist';
  const SANCTIONS_SHOWN = 100;
  const MIN_TOKEN_LENGTH = 4;
  const UPDATE_OUTCOME_MS = 3000;

  function firstText(individual, tagName) {
    return individual.getElementsByTagName(tagName)[0]?.textContent.trim() ?? '';
  }

  // toUpperCase, not toLocaleUpperCase: the stored list must not depend on the machine's locale.
  function sanctionsEntryOf(individual) {
    const names = ['FIRST_NAME', 'SECOND_NAME', 'THIRD_NAME']
      .map((tagName) => firstText(individual, tagName))
      .filter((name) => name !== '');
    return {
      fullName: names.join(' ').toUpperCase(),
      aliases: Array.from(individual.getElementsByTagName('ALIAS_NAME'), (alias) => alias.textContent.trim().toUpperCase()),
    };
  }

  function parseSanctionsList(xmlText) {
    const doc = new DOMParser().parseFromString(xmlText, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length > 0) {
      throw new Error('الخادم أعاد بيانات غير صحيحة');
    }
    return Array.from(doc.getElementsByTagName('INDIVIDUAL'), sanctionsEntryOf);
  }

  // The outcome label's pending restore. A press while it shows restores the normal label first,
  // so that label, not the outcome, is what the new download remembers.
  let pendingUpdateRestore = null;

  function showUpdateOutcome(restore) {
    const timer = setTimeout(() => {
      pendingUpdateRestore = null;
      restore();
    }, UPDATE_OUTCOME_MS);
    pendingUpdateRestore = () => {
      clearTimeout(timer);
      pendingUpdateRestore = null;
      restore();
    };
  }

  async function updateBlacklist() {
    pendingUpdateRestore?.();
    const button = ui.btnUpdateBlacklist;
    const restore = setBusy(button, 'جاري التحميل...');
    try {
      const response = await shellFetch(SANCTIONS_LIST_URL, { method: 'GET' });
      if (response.status < 200 || response.status > 299) throw new Error(`HTTP ${response.status}`);
      const entries = parseSanctionsList(await response.text());
      localStorage.setItem(SANCTIONS_KEY, JSON.stringify(entries));
      setButtonContent(button, 'fa fa-check', `تم التحديث (${entries.length} شخص)`);
    } catch (err) {
      setButtonContent(button, 'fa fa-times', 'فشل التحميل');
      button.disabled = false;
      showStatus(`فشل تحديث القائمة السوداء: ${failureText(err)}`, 'error');
    }
    showUpdateOutcome(restore);
  }

  function showBlacklistModal() {
    showModal(ui.blacklistModal);
    ui.blacklistSearch.value = '';
    renderBlacklist();
  }

  // null when no list was ever downloaded; throws when the stored text is damaged.
  function readSanctionsList() {
    const stored = localStorage.getItem(SANCTIONS_KEY);
    if (stored === null) return null;
    const entries = JSON.parse(stored);
    if (!Array.isArray(entries)) throw new TypeError(`${SANCTIONS_KEY} is not a list`);
    return entries;
  }

  function textBlock(className, text) {
    const block = document.createElement('div');
    block.className = className;
    block.textContent = text;
    return block;
  }

  function sanctionsBlock(entry) {
    const block = document.createElement('div');
    block.className = 'blacklist-item';
    block.append(textBlock('blacklist-item-name', entry.fullName));
    if (entry.aliases.length > 0) {
      block.append(textBlock('blacklist-item-aliases', `الأسماء المستعارة: ${entry.aliases.join(', ')}`));
    }
    return block;
  }

  function renderBlacklist() {
    try {
      const entries = readSanctionsList();
      if (entries === null) {
        ui.blacklistList.replaceChildren(textBlock('blacklist-empty', 'لا توجد بيانات. يرجى تحديث القائمة أولاً.'));
        return;
      }
      const filter = ui.blacklistSearch.value.toUpperCase().trim();
      const passing = filter === ''
        ? entries
        : entries.filter((entry) => entry.fullName.includes(filter) || entry.aliases.some((alias) => alias.includes(filter)));
      const blocks = passing.slice(0, SANCTIONS_SHOWN).map(sanctionsBlock);
      if (passing.length > SANCTIONS_SHOWN) {
        blocks.push(textBlock('blacklist-more', `... وهناك ${passing.length - SANCTIONS_SHOWN} آخرين (استخدم البحث)`));
      }
      ui.blacklistList.replaceChildren(...blocks);
    } catch (err) {
      console.error(err);
    }
  }

  function tokensFound(tokens, text) {
    let found = 0;
    for (const token of tokens) {
      if (text.includes(token)) found += 1;
    }
    return found;
  }

  // Only the Latin name is compared: the list is in Latin script.
  function checkBlacklist(arabicName, latinName) {
    const warning = document.getElementById('blacklist-warning');
    warning.style.display = 'none';
    try {
      const entries = readSanctionsList();
      if (entries === null) return;
      const tokens = String(latinName).toUpperCase().trim().split(/\s+/)
        .filter((token) => Array.from(token).length >= MIN_TOKEN_LENGTH);
      if (tokens.length === 0) return;
      const needed = Math.ceil((3 * tokens.length) / 5);
      const match = entries.find((entry) => entry.fullName
        && (tokensFound(tokens, entry.fullName) >= needed
          || entry.aliases.some((alias) => tokensFound(tokens, alias) >= needed)));
      if (!match) return;
      document.getElementById('blacklist-warning-text').textContent =
        `هذا الشخص قد يكون موجوداً في قائمة الأمم المتحدة للعقوبات! (${match.fullName})`;
      warning.style.display = 'block';
    } catch (err) {
      console.error('Blacklist check error', err);
    }
  }

  // ==== print sheet ====
  const PRINT_IMAGE_DELAY_MS = 600;

  // Only the Base64 forms print; anything else leaves no picture rather than the last person's.
  function setPrintImage(img, image) {
    const value = image !== null && typeof image === 'object' ? image.value : undefined;
    if (typeof value === 'string' && value !== '') {
      img.src = JPEG_DATA_PREFIX + value;
    } else {
      img.removeAttribute('src');
    }
  }

  function fillPrintSheet(record) {
    const personal = sectionOf(record, 'personalDetails');
    const basic = sectionOf(personal, 'basicDetails');
    const images = sectionOf(personal, 'images');
    const texts = [
      ['pdf-fullname', basicDisplayName(record)],
      ['pdf-docnum', currentDocNum],
      ['pdf-nin', currentNin],
      ['pdf-dob', getValue(basic.dateOfBirth)],
      ['pdf-nat', nationalityOf(basic)],
      ['pdf-date-generated', `تاريخ الإصدار: ${new Date().toLocaleString('ar-DZ')}`],
      ['pdf-p1', ui.p1.value],
      ['pdf-p2', ui.p2.value],
      ['pdf-p3', ui.p3.value],
    ];
    for (const [id, text] of texts) document.getElementById(id).textContent = text;
    setPrintImage(document.getElementById('pdf-face-img'), images.faceImageBase64);
    setPrintImage(document.getElementById('pdf-sig-img'), images.signatureImageBase64);
  }

  async function printPdf() {
    if (!currentRootData) {
      showStatus('يرجى قراءة بطاقة أولاً', 'error');
      return;
    }
    const restore = setBusy(ui.btnPrintPdf, 'جاري التحضير...');
    try {
      fillPrintSheet(currentRootData);
      await new Promise((resolve) => {
        setTimeout(resolve, PRINT_IMAGE_DELAY_MS);
      });
      window.print();
    } catch (err) {
      console.error('Print Error:', err);
      showStatus(`فشل الطباعة: ${failureText(err)}`, 'error');
    } finally {
      restore();
    }
  }

  // ==== submission ====
  const FORM_CONTENT_TYPE = 'application/x-www-form-urlencoded';

  // A shallow copy in the record's own member order; the page images last captured go in as the
  // root `images`, last, or in the place of an `images` the record already has.
  function submissionPayload(record, pageImages) {
    const payload = { ...record };
    if (pageImages !== null && pageImages !== undefined) payload.images = pageImages;
    return payload;
  }

  function submissionBody(payload) {
    return new URLSearchParams([['type', 'auto'], ['data', JSON.stringify(payload)]]).toString();
  }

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
      if (reply?.status === 1) {
        showStatus(`✅ ${reply.status_message || 'تم الحفظ بنجاح'}`, 'success');
      } else {
        showStatus(`❌ فشل الحفظ: ${reply?.status_message || reply?.error || 'Unknown'}`, 'error');
      }
    } catch (err) {
      showStatus(`خطأ في الاتصال بخادم الموثق: ${failureText(err)}`, 'error');
    } finally {
      restore();
    }
  }

  // ==== start ====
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
});
