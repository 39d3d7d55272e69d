// The person register's stored lists: one entry per person key, the newest first, at most 100;
// and the hand-entered details kept per key.
import { basicDisplayName, DEFAULT_NATIONALITY, personOf } from './person.mjs';
import { extraText } from './composer.mjs';

export const HISTORY_KEY = 'history_scans';
export const EXTRAS_KEY = 'history_extras';
export const HISTORY_LIMIT = 100;
const UNKNOWN_TEXT = 'مجهول';
const HISTORY_DETAILS_SEPARATOR = ' \u00a0|\u00a0 ';

// Throws when the stored text is no list.
export function parseHistory(stored) {
  const list = JSON.parse(stored || '[]');
  if (!Array.isArray(list)) throw new TypeError(`${HISTORY_KEY} is not a list`);
  return list;
}

// Throws when the stored text is no object of details.
export function parseExtras(stored) {
  const extras = JSON.parse(stored || '{}');
  if (extras === null || typeof extras !== 'object' || Array.isArray(extras)) {
    throw new TypeError(`${EXTRAS_KEY} is not an object`);
  }
  return extras;
}

export function storedDetails(extras, key) {
  const details = Object.hasOwn(extras, key) ? extras[key] : null;
  return details !== null && typeof details === 'object' ? details : {};
}

// The details under `key` with `members` laid over them.
export function withDetails(extras, key, members) {
  extras[key] = { ...storedDetails(extras, key), ...members };
  return extras;
}

export function historyEntryOf(record, date) {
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
export function putEntry(list, entry) {
  const at = list.findIndex((stored) => stored?.key === entry.key);
  if (at >= 0) {
    list[at] = entry;
  } else {
    list.unshift(entry);
    list.splice(HISTORY_LIMIT);
  }
  return list;
}

export function withoutEntry(list, key) {
  return list.filter((stored) => stored?.key !== key);
}

// The entry to give up when the list outgrows the storage: the oldest, never the one kept; -1 for none.
export function oldestDroppable(list, keptKey) {
  return list.findLastIndex((entry) => entry?.key !== keptKey);
}

export function historyDetails(entry) {
  return [`🪪 ${entry.docNum}`, `🔢 ${entry.nin || '—'}`, `📅 ${entry.date}`].join(HISTORY_DETAILS_SEPARATOR);
}

// What the edit dialog shows for a detail: the stored text; the nationality defaults to Algerian.
export function editFieldValue(details, member) {
  const value = extraText(details, member);
  return member === 'nationality' ? value || DEFAULT_NATIONALITY : value;
}
