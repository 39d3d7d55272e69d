// The values a composition derives from a reader record, and the seventeen placeholders they fill.
import { firstNonEmpty, getValue, parseBilingual, secondPart } from './fields.mjs';
import { nationalityOf, personOf, recordSections } from './person.mjs';
import { computeAge, dateToArabicLetters } from './dates.mjs';

export const MISSING_VALUE = '...........';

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

export function ageBadge(age) {
  if (age < 19) return { className: 'badge badge-warning', text: `${age} سنة (قاصر)` };
  if (age >= 60) return { className: 'badge badge-warning', text: `${age} سنة (طلب شهادة طبية)` };
  return { className: 'badge badge-success', text: `${age} سنة` };
}

export function genderWords(basic) {
  const gender = firstNonEmpty(getValue(basic.sex), getValue(basic.gender)).trim().toUpperCase();
  return gender.startsWith('F')
    ? { title: 'السيدة', born: 'المولودة', son_daughter: 'بنت' }
    : { title: 'السيد', born: 'المولود', son_daughter: 'بن' };
}

export function placeFromCard(additional) {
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
export function extraText(extra, member) {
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
export function holderOf(rootData, currentYear) {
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
export function placeholderReplacements(holder, extra, placeOfBirth) {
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

export function mrzLine(holder) {
  return getValue(holder.sections.basic.mrzString) || `${holder.docTypeRaw} — MRZ`;
}
