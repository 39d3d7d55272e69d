const { getCurrentWindow } = window.__SHELL__.window;
const appWindow = getCurrentWindow();

// Joined from the files under page/ by page/join.mjs: edit those, not this file.
document.addEventListener('DOMContentLoaded', () => {
  // ---- pure/fields.mjs ----
  // Reading the reader record's leaves: a text or an object with a `value`, texts whose characters
  // are sometimes UTF-8 bytes, names and places that carry a Latin and an Arabic part.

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

  // ---- pure/person.mjs ----
  // What every concern takes from a record about its person: the record's sections, the person key,
  // the display name and the nationality.

  const DEFAULT_NATIONALITY = 'الجزائرية';

  // Each section an empty object when the record lacks it.
  function recordSections(record) {
    const personal = sectionOf(record, 'personalDetails');
    return {
      personal,
      basic: sectionOf(personal, 'basicDetails'),
      additional: sectionOf(personal, 'additionalDetails'),
      additionalDocument: sectionOf(personal, 'additionalDocumentDetails'),
      documentSection: sectionOf(record, 'documentDetails'),
      images: sectionOf(personal, 'images'),
    };
  }

  // The NIN and document number exactly as the composer takes them, so one person has one key.
  function personOf(record) {
    const { basic, additional } = recordSections(record);
    const nin = firstNonEmpty(getValue(additional.personalNumber), getValue(basic.personalNumber));
    const docNum = getValue(basic.documentNumber);
    return { nin, docNum, key: `${nin}_${docNum}` };
  }

  // Surname and given name of the basic section, each Arabic first (the register and the print sheet).
  function basicDisplayName(record) {
    const { basic } = recordSections(record);
    const surname = parseBilingual(getValue(basic.surname));
    const name = parseBilingual(getValue(basic.name));
    return `${surname.ar || surname.fr} ${name.ar || name.fr}`.trim();
  }

  function nationalityOf(basic) {
    const code = getValue(basic.nationality);
    return code === 'DZA' || code === '' ? DEFAULT_NATIONALITY : code;
  }

  // ---- pure/dates.mjs ----
  // Dates as the card gives them (day, month and year in any mix of "/", "." and "-"): in Arabic
  // words for a deed, and the age they make.

  const DATE_SEPARATORS = /[/.-]/;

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

  function leadingNumber(part) {
    return Number.parseInt(part, 10);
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

  // ---- pure/templates.mjs ----
  // The three paragraph templates (contracting party, witness, heir) and how they are filled.

  const DEFAULT_TEMPLATES = {
    p1_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب] [الام]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
    p2_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
    p3_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الوطني]، [مهنة]، من جنسية [جنسية]',
  };

  // A stored template that is absent or empty means the default.
  function templateOrDefault(key, stored) {
    return stored || DEFAULT_TEMPLATES[key];
  }

  // Templates of the older "{prenome}" form no longer compose; the first one tells.
  function isOldTemplate(stored) {
    return (stored ?? '').includes('{prenome}');
  }

  // Literal replacement of every occurrence, in table order: nothing in a value is a pattern.
  function replacePlaceholders(template, replacements) {
    let text = template;
    for (const [placeholder, value] of replacements) {
      text = text.split(placeholder).join(value);
    }
    return text;
  }

  // ---- pure/images.mjs ----
  // The record's pictures as image sources: only an image's `value` member, always as a JPEG.

  const JPEG_DATA_PREFIX = 'data:image/jpeg;base64,';
  const PLACEHOLDER_IMAGE = 'assets/placeholder.png';
  const FACE_IMAGES = ['faceImageBase64', 'faceImage2D'];
  const SIGNATURE_IMAGES = ['signatureImageBase64', 'signatureImage2D', 'signatureImage'];

  // null when the image has no Base64 text to show.
  function jpegSource(image) {
    const value = image !== null && typeof image === 'object' ? image.value : undefined;
    return typeof value === 'string' && value !== '' ? JPEG_DATA_PREFIX + value : null;
  }

  // The first of the named images that has one, else the placeholder picture.
  function imageSource(images, names) {
    for (const name of names) {
      const source = jpegSource(images[name]);
      if (source !== null) return source;
    }
    return PLACEHOLDER_IMAGE;
  }

  // ---- pure/municipality.mjs ----
  // The municipality of birth from the NIN: its characters 6 to 9 are a key of "baladiat.json".

  function needsMunicipalityTable(nin) {
    return nin.length >= 9;
  }

  // The table's name for the NIN, or the empty text.
  function municipalityName(table, nin) {
    const interieurCode = nin.substring(5, 9);
    if (table === null || typeof table !== 'object' || !Object.hasOwn(table, interieurCode)) return '';
    const name = table[interieurCode];
    return typeof name === 'string' ? name : '';
  }

  // ---- pure/composer.mjs ----
  // The values a composition derives from a reader record, and the seventeen placeholders they fill.

  const MISSING_VALUE = '...........';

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

  // A hand-entered detail as a plain text; absent or empty gives the empty text.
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

  function issuingAuthority(raw) {
    if (!raw.includes('<<')) return raw;
    const parts = raw.split('<<');
    const chosen = parts[1].trim() !== '' ? parts[1] : parts[0];
    return chosen.replaceAll('_', ' ').trim();
  }

  // What a composition shows before it waits for the municipality table: the holder's names, the
  // person, the subtitle, the badges and the gender words.
  function holderOf(rootData, currentYear) {
    const sections = recordSections(rootData);
    const { personal, basic, additional, documentSection } = sections;
    const nomeAr = arabicNamePart(firstNonEmpty(
      getValue(additional.nameOfHolder), getValue(basic.surname), getValue(personal.nameOfHolder)));
    const prenomeAr = arabicNamePart(firstNonEmpty(
      getValue(additional.otherNames), getValue(basic.name), getValue(personal.otherNames)));
    const latinName = `${latinPart(getValue(basic.surname))} ${latinPart(getValue(basic.name))}`.trim();
    const { nin, docNum, key: histKey } = personOf(rootData);
    const dob = getValue(basic.dateOfBirth);
    return {
      sections,
      nomeAr,
      prenomeAr,
      latinName,
      nin,
      docNum,
      histKey,
      fullNameDisplay: `${nomeAr} ${prenomeAr}`.trim() || latinName,
      dob,
      badge: ageBadge(computeAge(dob, currentYear)),
      civilStatus: getValue(additional.civil_status_ar),
      ...genderWords(basic),
      docTypeRaw: firstNonEmpty(getValue(basic.documentType), getValue(documentSection.documentType)),
    };
  }

  // The placeholders in the order they are replaced, each with its text for this holder.
  function placeholderReplacements(holder, extra, placeOfBirth) {
    const { basic, additional, additionalDocument, documentSection } = holder.sections;
    const { nin, docNum, dob } = holder;
    const father = extraText(extra, 'father') || MISSING_VALUE;
    const mother = extraText(extra, 'mother') || MISSING_VALUE;
    const birthPlace = extraText(extra, 'birthplace') || placeOfBirth;
    const addressStr = extraText(extra, 'address') || getValue(additional.address_ar) || MISSING_VALUE;
    const job = extraText(extra, 'job') || MISSING_VALUE;
    const docName = documentName(holder.docTypeRaw);
    const customNat = extraText(extra, 'nationality') || nationalityOf(basic);
    const ninStr = nin || MISSING_VALUE;
    const birthCertNum = nin.length === 18 ? nin.substring(9, 14) : MISSING_VALUE;
    const issueDateRaw = firstNonEmpty(getValue(additionalDocument.dateOfIssue),
      getValue(documentSection.dateOfIssue), getValue(basic.dateOfIssue)) || MISSING_VALUE;
    const issueAuthParsed = issuingAuthority(firstNonEmpty(getValue(additionalDocument.issuingAuthority),
      getValue(documentSection.issuingAuthority), getValue(basic.issuingAuthority)) || MISSING_VALUE);
    const dobText = dateToArabicLetters(dob);

    return [
      ['[تشريف]', holder.title],
      ['[اللقب]', holder.nomeAr],
      ['[الاسم]', holder.prenomeAr],
      ['[بن]', holder.son_daughter],
      ['[الاب]', father],
      ['[الام]', mother],
      ['[اللاتينية]', holder.latinName],
      ['[المولود]', holder.born],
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
  }

  function mrzLine(holder) {
    return getValue(holder.sections.basic.mrzString) || `${holder.docTypeRaw} — MRZ`;
  }

  // ---- pure/status.mjs ----
  // The status line's looks, and the text a failure shows with.

  const STATUS_HIDE_MS = 4000;

  const STATUS_LOOKS = {
    info: { color: '#3b82f6', icon: 'fa fa-info-circle' },
    success: { color: '#22c55e', icon: 'fa fa-check-circle' },
    error: { color: '#F0606F', icon: 'fa fa-times-circle' },
  };

  function statusLook(type) {
    return STATUS_LOOKS[type] ?? STATUS_LOOKS.info;
  }

  // A failure's own text for the status line: the bridge rejects with plain texts, everything
  // else carries a message.
  function failureText(err) {
    return typeof err === 'string' ? err : String(err?.message ?? err);
  }

  // ---- pure/reader.mjs ----
  // The reader service's addresses and answers, and the sidebar's form as the service wants it.

  const READER_SERVICE_URL = 'http://127.0.0.1:8020';
  const READER_LIST_TIMEOUT_MS = 3000;
  const READER_POLL_INTERVAL_MS = 5000;
  const READER_NAME_SHOWN = 22;
  const SERVICE_TEXT_SHOWN = 30;
  const NO_REPLY_TEXT = 'Failed to fetch';
  const CAPTURE_NON_IMAGES = new Set(['code', 'message', 'status']);

  // Cuts by code points so a surrogate pair is never split.
  function cutText(text, length) {
    return Array.from(text).slice(0, length).join('');
  }

  function parseJsonOr(text, fallback) {
    try {
      return JSON.parse(text);
    } catch {
      return fallback;
    }
  }

  // The service step's detail when the reader list is refused: the service's own words, else the status.
  function serviceFailureDetail(body, status) {
    const data = body !== null && typeof body === 'object' ? body : {};
    const text = data.messages || data.message || `HTTP ${status}`;
    return cutText(String(text), SERVICE_TEXT_SHOWN);
  }

  // The first reader of the list as the steps show it; null when there is none.
  function readerShown(readers) {
    const list = Array.isArray(readers) ? readers : [];
    if (list.length === 0) return null;
    const reader = list[0] ?? {};
    const name = reader.name ? String(reader.name) : 'قارئ غير معروف';
    return {
      shownName: Array.from(name).length > READER_NAME_SHOWN ? `${cutText(name, READER_NAME_SHOWN)}…` : name,
      hasCard: reader.hasCard === true || reader.hasCard === 'true',
      scanner: name.includes('C9002'),
    };
  }

  // What a date field keeps of what was typed: digits and "x", slashes after the day and the month.
  function maskedDate(typed) {
    let text = typed.replace(/[^0-9xX]/g, '');
    if (text.length > 2) text = `${text.slice(0, 2)}/${text.slice(2)}`;
    if (text.length > 5) text = `${text.slice(0, 5)}/${text.slice(5)}`;
    if (text.length > 10) text = text.slice(0, 10);
    return text.toUpperCase();
  }

  // DD/MM/YYYY → YYMMDD; an unknown day or month ("xx") becomes "<<".
  function formatForAPI(date) {
    if (date.length < 6) return date;
    const parts = date.split(DATE_SEPARATORS);
    if (parts.length !== 3) return date;
    const unknownAsFiller = (part) => part.toUpperCase().replaceAll('X', '<');
    return parts[2].substring(2) + unknownAsFiller(parts[1]) + unknownAsFiller(parts[0]);
  }

  function translateReadFailure(text) {
    if (/no reader|reader not found/i.test(text)) {
      return 'لم يتم العثور على قارئ البطاقات، أو لم يتم وضع البطاقة بشكل صحيح.';
    }
    if (text === NO_REPLY_TEXT) {
      return 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.';
    }
    return text;
  }

  // The captured page images of a scanner reply, as [name, Base64 text] in the reply's order.
  function capturedImages(data) {
    const members = data !== null && typeof data === 'object' ? Object.entries(data) : [];
    return members.filter(([name, value]) => value && !CAPTURE_NON_IMAGES.has(name));
  }

  function captureCaption(name) {
    return name.toUpperCase().replace('_', ' ');
  }

  // ---- pure/register.mjs ----
  // The person register's stored lists: one entry per person key, the newest first, at most 100;
  // and the hand-entered details kept per key.

  const HISTORY_KEY = 'history_scans';
  const EXTRAS_KEY = 'history_extras';
  const HISTORY_LIMIT = 100;
  const UNKNOWN_TEXT = 'مجهول';
  const HISTORY_DETAILS_SEPARATOR = ' \u00a0|\u00a0 ';

  // Throws when the stored text is no list.
  function parseHistory(stored) {
    const list = JSON.parse(stored || '[]');
    if (!Array.isArray(list)) throw new TypeError(`${HISTORY_KEY} is not a list`);
    return list;
  }

  // Throws when the stored text is no object of details.
  function parseExtras(stored) {
    const extras = JSON.parse(stored || '{}');
    if (extras === null || typeof extras !== 'object' || Array.isArray(extras)) {
      throw new TypeError(`${EXTRAS_KEY} is not an object`);
    }
    return extras;
  }

  function storedDetails(extras, key) {
    const details = Object.hasOwn(extras, key) ? extras[key] : null;
    return details !== null && typeof details === 'object' ? details : {};
  }

  // The details under `key` with `members` laid over them.
  function withDetails(extras, key, members) {
    extras[key] = { ...storedDetails(extras, key), ...members };
    return extras;
  }

  function historyEntryOf(record, date) {
    const { nin, docNum, key } = personOf(record);
    return {
      key,
      date,
      docNum: docNum || UNKNOWN_TEXT,
      nin,
      name: basicDisplayName(record) || UNKNOWN_TEXT,
      data: record,
    };
  }

  // A person already listed keeps their place; a new one goes first and the oldest beyond the limit go.
  function putEntry(list, entry) {
    const at = list.findIndex((stored) => stored?.key === entry.key);
    if (at >= 0) {
      list[at] = entry;
    } else {
      list.unshift(entry);
      list.splice(HISTORY_LIMIT);
    }
    return list;
  }

  function withoutEntry(list, key) {
    return list.filter((stored) => stored?.key !== key);
  }

  // The entry to give up when the list outgrows the storage: the oldest, never the one kept; -1 for none.
  function oldestDroppable(list, keptKey) {
    return list.findLastIndex((entry) => entry?.key !== keptKey);
  }

  function historyDetails(entry) {
    return [`🪪 ${entry.docNum}`, `🔢 ${entry.nin || '—'}`, `📅 ${entry.date}`].join(HISTORY_DETAILS_SEPARATOR);
  }

  // What the edit dialog shows for a detail: the stored text; the nationality defaults to Algerian.
  function editFieldValue(details, member) {
    const value = extraText(details, member);
    return member === 'nationality' ? value || DEFAULT_NATIONALITY : value;
  }

  // ---- pure/sanctions.mjs ----
  // The sanctions list as the page keeps it (one entry per individual: the full name and the
  // aliases, in capitals), its search, and the screening of a Latin name against it.

  const SANCTIONS_LIST_URL = 'https://scsanctions.un.org/resources/xml/en/consolidated.xml';
  const SANCTIONS_KEY = 'un_blacklist';
  const NAME_TAGS = ['FIRST_NAME', 'SECOND_NAME', 'THIRD_NAME'];
  const SANCTIONS_SHOWN = 100;
  const MIN_TOKEN_LENGTH = 4;

  // From the texts of an individual's name elements (in NAME_TAGS order, empty when absent) and of
  // its alias names. toUpperCase, not toLocaleUpperCase: the stored list must not depend on the
  // machine's locale.
  function sanctionsEntryOf(nameTexts, aliasTexts) {
    const names = nameTexts.map((text) => text.trim()).filter((name) => name !== '');
    return {
      fullName: names.join(' ').toUpperCase(),
      aliases: aliasTexts.map((alias) => alias.trim().toUpperCase()),
    };
  }

  // null when no list was ever downloaded; throws when the stored text is damaged.
  function parseStoredSanctions(stored) {
    if (stored === null) return null;
    const entries = JSON.parse(stored);
    if (!Array.isArray(entries)) throw new TypeError(`${SANCTIONS_KEY} is not a list`);
    return entries;
  }

  // The entries the list dialog shows for a search, and how many more passed it.
  function sanctionsShown(entries, search) {
    const filter = search.toUpperCase().trim();
    const passing = filter === ''
      ? entries
      : entries.filter((entry) => entry.fullName.includes(filter) || entry.aliases.some((alias) => alias.includes(filter)));
    return { shown: passing.slice(0, SANCTIONS_SHOWN), more: Math.max(0, passing.length - SANCTIONS_SHOWN) };
  }

  function tokensFound(tokens, text) {
    let found = 0;
    for (const token of tokens) {
      if (text.includes(token)) found += 1;
    }
    return found;
  }

  // The first entry whose full name, or one of whose aliases, holds three fifths of the name's
  // tokens of four letters or more; undefined when none does or the name has no such token.
  function sanctionsMatch(entries, latinName) {
    const tokens = String(latinName).toUpperCase().trim().split(/\s+/)
      .filter((token) => Array.from(token).length >= MIN_TOKEN_LENGTH);
    if (tokens.length === 0) return undefined;
    const needed = Math.ceil((3 * tokens.length) / 5);
    return entries.find((entry) => entry.fullName
      && (tokensFound(tokens, entry.fullName) >= needed
        || entry.aliases.some((alias) => tokensFound(tokens, alias) >= needed)));
  }

  // ---- pure/submission.mjs ----
  // What the records server is sent, and what its reply says.

  const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';
  const FORM_CONTENT_TYPE = 'application/x-www-form-urlencoded';

  // The records server's address in force: the stored one, else the office default.
  function apiUrlOrDefault(stored) {
    return stored || DEFAULT_API_URL;
  }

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

  // The status line's message and type for the server's reply.
  function submissionOutcome(reply) {
    if (reply?.status === 1) return [`✅ ${reply.status_message || 'تم الحفظ بنجاح'}`, 'success'];
    return [`❌ فشل الحفظ: ${reply?.status_message || reply?.error || 'Unknown'}`, 'error'];
  }

  // ---- dom/frame.js ----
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

  // ---- dom/status.js ----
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

  // ---- dom/shell_fetch.js ----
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

  // ---- dom/reader.js ----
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

  // ---- dom/composer.js ----
  // The composer's view: the result area filled from a record, with the place of birth looked up
  // in the municipality table the page origin serves.

  async function placeFromTable(nin) {
    try {
      const response = await fetch('baladiat.json');
      if (!response.ok) return '';
      return municipalityName(await response.json(), nin);
    } catch (err) {
      console.error('Place fetch error', err);
      return '';
    }
  }

  async function fetchPlaceFromDb(nin, additional) {
    if (needsMunicipalityTable(nin)) {
      const place = await placeFromTable(nin);
      if (place !== '') return place;
    }
    return placeFromCard(additional);
  }

  function storedTemplate(key) {
    return templateOrDefault(key, localStorage.getItem(key));
  }

  // A composition that a later one overtook while it waited for the table stops there and
  // resolves to false, so that its caller does not act as if its record were shown.
  let compositionCounter = 0;

  async function renderResults(rootData, extraOverride) {
    const composition = ++compositionCounter;
    ui.emptyState.style.display = 'none';
    ui.resultsView.style.display = 'block';

    const holder = holderOf(rootData, new Date().getFullYear());
    currentNin = holder.nin;
    currentDocNum = holder.docNum;
    const extra = extraOverride ?? getExtraData(holder.histKey);

    ui.personSubtitle.textContent = holder.fullNameDisplay;
    ui.ageBadge.className = holder.badge.className;
    ui.ageBadge.textContent = holder.badge.text;
    ui.civilStatusBadge.textContent = holder.civilStatus;
    ui.civilStatusBadge.style.display = holder.civilStatus !== '' ? 'inline-block' : 'none';

    const placeOfBirth = await fetchPlaceFromDb(holder.nin, holder.sections.additional);
    if (composition !== compositionCounter) return false;

    const replacements = placeholderReplacements(holder, extra, placeOfBirth);
    ui.p1.value = replacePlaceholders(storedTemplate('p1_tpl'), replacements);
    ui.p2.value = replacePlaceholders(storedTemplate('p2_tpl'), replacements);
    ui.p3.value = replacePlaceholders(storedTemplate('p3_tpl'), replacements);

    ui.imgFace.src = imageSource(holder.sections.images, FACE_IMAGES);
    ui.imgSignature.src = imageSource(holder.sections.images, SIGNATURE_IMAGES);

    ui.mrzData.textContent = mrzLine(holder);

    checkBlacklist(`${holder.nomeAr} ${holder.prenomeAr}`, holder.latinName);
    return true;
  }

  // ---- dom/settings.js ----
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

  // ---- dom/register.js ----
  // The person register: its stored list, the register dialog and the edit dialog.

  const EDIT_FIELDS = [
    ['father', 'edit-father'],
    ['mother', 'edit-mother'],
    ['birthplace', 'edit-birthplace'],
    ['address', 'edit-address'],
    ['job', 'edit-job'],
    ['nationality', 'edit-nationality'],
  ];

  function readHistory() {
    return parseHistory(localStorage.getItem(HISTORY_KEY));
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
        const oldest = oldestDroppable(list, keptKey);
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
      const entry = historyEntryOf(record, new Date().toLocaleString('ar-DZ'));
      storeHistory(putEntry(list, entry), entry.key);
    } catch (err) {
      console.error('Error saving history', err);
    }
  }

  function readExtras() {
    return parseExtras(localStorage.getItem(EXTRAS_KEY));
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
      localStorage.setItem(EXTRAS_KEY, JSON.stringify(withDetails(readExtras(), key, members)));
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
    localStorage.setItem(HISTORY_KEY, JSON.stringify(withoutEntry(readHistory(), entry.key)));
    renderHistory();
  }

  function historyRow(entry) {
    const name = document.createElement('div');
    name.className = 'history-item-name';
    name.textContent = entry.name;
    const details = document.createElement('div');
    details.className = 'history-item-details';
    details.textContent = historyDetails(entry);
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
      document.getElementById(fieldId).value = editFieldValue(details, member);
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

  // ---- dom/sanctions.js ----
  // The sanctions list: its download, the list dialog and the screening of the person shown.

  const UPDATE_OUTCOME_MS = 3000;

  function parseSanctionsList(xmlText) {
    const doc = new DOMParser().parseFromString(xmlText, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length > 0) {
      throw new Error('الخادم أعاد بيانات غير صحيحة');
    }
    return Array.from(doc.getElementsByTagName('INDIVIDUAL'), (individual) => sanctionsEntryOf(
      NAME_TAGS.map((tagName) => individual.getElementsByTagName(tagName)[0]?.textContent ?? ''),
      Array.from(individual.getElementsByTagName('ALIAS_NAME'), (alias) => alias.textContent)));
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
    return parseStoredSanctions(localStorage.getItem(SANCTIONS_KEY));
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
      const { shown, more } = sanctionsShown(entries, ui.blacklistSearch.value);
      const blocks = shown.map(sanctionsBlock);
      if (more > 0) {
        blocks.push(textBlock('blacklist-more', `... وهناك ${more} آخرين (استخدم البحث)`));
      }
      ui.blacklistList.replaceChildren(...blocks);
    } catch (err) {
      console.error(err);
    }
  }

  // Only the Latin name is compared: the list is in Latin script.
  function checkBlacklist(arabicName, latinName) {
    const warning = document.getElementById('blacklist-warning');
    warning.style.display = 'none';
    try {
      const entries = readSanctionsList();
      if (entries === null) return;
      const match = sanctionsMatch(entries, latinName);
      if (!match) return;
      document.getElementById('blacklist-warning-text').textContent =
        `هذا الشخص قد يكون موجوداً في قائمة الأمم المتحدة للعقوبات! (${match.fullName})`;
      warning.style.display = 'block';
    } catch (err) {
      console.error('Blacklist check error', err);
    }
  }

  // ---- dom/print.js ----
  // The print sheet: filled from the record shown, then the webview's print.

  const PRINT_IMAGE_DELAY_MS = 600;

  // Only the Base64 forms print; anything else leaves no picture rather than the last person's.
  function setPrintImage(img, image) {
    const source = jpegSource(image);
    if (source !== null) {
      img.src = source;
    } else {
      img.removeAttribute('src');
    }
  }

  function fillPrintSheet(record) {
    const { basic, images } = recordSections(record);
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

  // ---- dom/submission.js ----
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

  // ---- dom/start.js ----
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
});
