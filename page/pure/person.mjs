// What every concern takes from a record about its person: the record's sections, the person key,
// the display name and the nationality.
import { firstNonEmpty, getValue, parseBilingual, sectionOf } from './fields.mjs';

export const DEFAULT_NATIONALITY = 'الجزائرية';

// Each section an empty object when the record lacks it.
export function recordSections(record) {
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
export function personOf(record) {
  const { basic, additional } = recordSections(record);
  const nin = firstNonEmpty(getValue(additional.personalNumber), getValue(basic.personalNumber));
  const docNum = getValue(basic.documentNumber);
  return { nin, docNum, key: `${nin}_${docNum}` };
}

// Surname and given name of the basic section, each Arabic first (the register and the print sheet).
export function basicDisplayName(record) {
  const { basic } = recordSections(record);
  const surname = parseBilingual(getValue(basic.surname));
  const name = parseBilingual(getValue(basic.name));
  return `${surname.ar || surname.fr} ${name.ar || name.fr}`.trim();
}

export function nationalityOf(basic) {
  const code = getValue(basic.nationality);
  return code === 'DZA' || code === '' ? DEFAULT_NATIONALITY : code;
}
