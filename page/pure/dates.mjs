// Dates as the card gives them (day, month and year in any mix of "/", "." and "-"): in Arabic
// words for a deed, and the age they make.

export const DATE_SEPARATORS = /[/.-]/;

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

export function dateToArabicLetters(dateStr) {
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
export function birthYearOf(year, currentYear) {
  if (year > 100) return year;
  if (year < 100 && 2000 + year > currentYear) return 1900 + year;
  return 2000 + year;
}

export function computeAge(dob, currentYear) {
  if (!dob) return 0;
  const parts = dob.split(DATE_SEPARATORS);
  if (parts.length !== 3) return 0;
  const year = leadingNumber(parts[2] !== '' ? parts[2] : parts[0]);
  if (Number.isNaN(year)) return 0;
  return currentYear - birthYearOf(year, currentYear);
}
