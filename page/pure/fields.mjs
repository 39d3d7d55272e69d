// Reading the reader record's leaves: a text or an object with a `value`, texts whose characters
// are sometimes UTF-8 bytes, names and places that carry a Latin and an Arabic part.

const ARABIC_LETTERS = /[\u0600-\u06FF]/;

// Reader services sometimes hand over UTF-8 bytes as Latin-1 characters: read them as bytes again.
export function fixEncoding(text) {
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

export function getValue(field) {
  let text = '';
  if (typeof field === 'string') {
    text = field;
  } else if (field !== null && typeof field === 'object' && !Array.isArray(field) && typeof field.value === 'string') {
    text = field.value;
  }
  return fixEncoding(text);
}

export function parseBilingual(text) {
  if (!text) return { fr: '', ar: '' };
  const value = String(text);
  if (value.includes('<<')) {
    const parts = value.split('<<');
    return { fr: parts[0].trim(), ar: parts[1].trim() };
  }
  if (ARABIC_LETTERS.test(value)) return { fr: '', ar: value.trim() };
  return { fr: value.trim(), ar: '' };
}

export function firstNonEmpty(...values) {
  return values.find((value) => value !== '') ?? '';
}

export function sectionOf(container, key) {
  const section = container?.[key];
  return section !== null && typeof section === 'object' ? section : {};
}

// The text between the first "<<" and the next one (or the end).
export function secondPart(text) {
  return text.split('<<')[1];
}
