// Dates of birth: in Arabic words for a deed, and the age they make.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { computeAge, dateToArabicLetters } from '../../../page/pure/dates.mjs';

test('the date in words', () => {
  const cases = [
    ['01/01/2003', 'الأول من شهر جانفي سنة ألفين وثلاثة'],
    ['31/12/2000', 'الحادي والثلاثون من شهر ديسمبر سنة ألفين'],
    ['11.07-2009', 'الحادي عشر من شهر جويلية سنة ألفين وتسعة'],
    ['20/02/2001', 'العشرون من شهر فيفري سنة ألفين وواحد'],
    ['22/10/2002', 'الثاني والعشرون من شهر أكتوبر سنة ألفين واثنان'],
    ['00/13/1990', '0 من شهر 13 سنة 1990'],
    ['32/0/2010', '32 من شهر 0 سنة 2010'],
    ['05/06/0085', 'الخامس من شهر جوان سنة 85'],
    ['15/08/85', 'الخامس عشر من شهر أوت سنة 85'],
    [' +5/ 6/1999', 'الخامس من شهر جوان سنة 1999'],
    ['15/08', '15/08'],
    ['1/2/3/4', '1/2/3/4'],
    ['XX/08/1995', 'XX من شهر أوت سنة 1995'],
    ['15/xx/ x1995 ', 'الخامس عشر من شهر xx سنة x1995'],
    ['', ''],
  ];
  for (const [dob, words] of cases) assert.equal(dateToArabicLetters(dob), words, dob);
});

test('the age: a two-digit year of the 2000s unless that is after the current year', () => {
  const cases = [
    ['01/01/2006', 19],
    ['31/12/2007', 18],
    ['01/01/1965', 60],
    ['', 0],
    ['15/08', 0],
    ['15/08/1985/1', 0],
    ['aa/bb/cc', 0],
    ['15/08/85', 40],
    ['05/06/0085', 40],
    ['01/01/26', 99],
    ['01/01/25', 0],
    ['01/01/07', 18],
    ['01/01/7', 18],
    ['01/01/00', 25],
    ['15/08/100', -75],
    ['15/08/101', 1924],
    ['15.08-1985', 40],
    ['15/08/ +1985x', 40],
    ['1985//', 40],
    ['2030//', -5],
  ];
  for (const [dob, age] of cases) assert.equal(computeAge(dob, 2025), age, dob);
  assert.equal(computeAge('01/01/26', 2026), 0, 'a year that comes round is of the 2000s');
});
