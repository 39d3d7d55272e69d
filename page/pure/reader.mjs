// The reader service's addresses and answers, and the sidebar's form as the service wants it.
import { DATE_SEPARATORS } from './dates.mjs';

export const READER_SERVICE_URL = 'http://127.0.0.1:8020';
export const READER_LIST_TIMEOUT_MS = 3000;
export const READER_POLL_INTERVAL_MS = 5000;
const READER_NAME_SHOWN = 22;
const SERVICE_TEXT_SHOWN = 30;
export const NO_REPLY_TEXT = 'Failed to fetch';
const CAPTURE_NON_IMAGES = new Set(['code', 'message', 'status']);

// Cuts by code points so a surrogate pair is never split.
export function cutText(text, length) {
  return Array.from(text).slice(0, length).join('');
}

export function parseJsonOr(text, fallback) {
  try {
    return JSON.parse(text);
  } catch {
    return fallback;
  }
}

// The service step's detail when the reader list is refused: the service's own words, else the status.
export function serviceFailureDetail(body, status) {
  const data = body !== null && typeof body === 'object' ? body : {};
  const text = data.messages || data.message || `HTTP ${status}`;
  return cutText(String(text), SERVICE_TEXT_SHOWN);
}

// The first reader of the list as the steps show it; null when there is none.
export function readerShown(readers) {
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
export function maskedDate(typed) {
  let text = typed.replace(/[^0-9xX]/g, '');
  if (text.length > 2) text = `${text.slice(0, 2)}/${text.slice(2)}`;
  if (text.length > 5) text = `${text.slice(0, 5)}/${text.slice(5)}`;
  if (text.length > 10) text = text.slice(0, 10);
  return text.toUpperCase();
}

// DD/MM/YYYY → YYMMDD; an unknown day or month ("xx") becomes "<<".
export function formatForAPI(date) {
  if (date.length < 6) return date;
  const parts = date.split(DATE_SEPARATORS);
  if (parts.length !== 3) return date;
  const unknownAsFiller = (part) => part.toUpperCase().replaceAll('X', '<');
  return parts[2].substring(2) + unknownAsFiller(parts[1]) + unknownAsFiller(parts[0]);
}

export function translateReadFailure(text) {
  if (/no reader|reader not found/i.test(text)) {
    return 'لم يتم العثور على قارئ البطاقات، أو لم يتم وضع البطاقة بشكل صحيح.';
  }
  if (text === NO_REPLY_TEXT) {
    return 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.';
  }
  return text;
}

// The captured page images of a scanner reply, as [name, Base64 text] in the reply's order.
export function capturedImages(data) {
  const members = data !== null && typeof data === 'object' ? Object.entries(data) : [];
  return members.filter(([name, value]) => value && !CAPTURE_NON_IMAGES.has(name));
}

export function captureCaption(name) {
  return name.toUpperCase().replace('_', ' ');
}
