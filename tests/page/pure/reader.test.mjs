// The reader client's rules: the date fields, the read's query, the reader list as the steps
// show it, and the read's failure texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formatForAPI, maskedDate, readerShown, serviceFailureDetail, translateReadFailure } from '../../../page/pure/reader.mjs';

test('a date field keeps digits and "x", with slashes after the day and the month', () => {
  const cases = [
    ['15081985', '15/08/1985'],
    ['15/08/1985', '15/08/1985'],
    ['1', '1'],
    ['150', '15/0'],
    ['xx08x', 'XX/08/X'],
    ['15-08.1985 ', '15/08/1985'],
    ['1508198512', '15/08/1985'],
    ['١٥/٠٨', ''],
    ['ab15', '15'],
  ];
  for (const [typed, kept] of cases) assert.equal(maskedDate(typed), kept, typed);
});

test('the read asks for dates as YYMMDD, an unknown part as "<<"', () => {
  const cases = [
    ['15/08/1985', '850815'],
    ['xx/08/1985', '8508<<'],
    ['xx/XX/2029', '29<<<<'],
    ['15.08-1985', '850815'],
    ['15/08', '15/08'],
    ['1/2/3', '1/2/3'],
    ['1/2/3/4/5', '1/2/3/4/5'],
  ];
  for (const [date, query] of cases) assert.equal(formatForAPI(date), query, date);
});

test('the reader list: the first reader, its name cut by code points, the card and the scanner', () => {
  const long = `${'𝐀'.repeat(22)}B`;
  const cases = [
    [[], null],
    [{ name: 'X' }, null],
    ['readers', null],
    [[{ name: 'ACS ACR39U ICC Reader', hasCard: false }], { shownName: 'ACS ACR39U ICC Reader', hasCard: false, scanner: false }],
    [[{ name: 'CARD READER C9002_PCSC 0', hasCard: 'true' }], { shownName: 'CARD READER C9002_PCSC…', hasCard: true, scanner: true }],
    [[{ name: long, hasCard: 1 }], { shownName: `${'𝐀'.repeat(22)}…`, hasCard: false, scanner: false }],
    [[null], { shownName: 'قارئ غير معروف', hasCard: false, scanner: false }],
    [[{ name: '' }, { name: 'second' }], { shownName: 'قارئ غير معروف', hasCard: false, scanner: false }],
  ];
  for (const [readers, shown] of cases) assert.deepEqual(readerShown(readers), shown, JSON.stringify(readers));
});

test('failure texts: the service\'s own words cut to 30, the read\'s translated', () => {
  assert.equal(serviceFailureDetail({ messages: 'x'.repeat(40) }, 500), 'x'.repeat(30));
  assert.equal(serviceFailureDetail({ message: 'down' }, 500), 'down');
  assert.equal(serviceFailureDetail(null, 503), 'HTTP 503');
  assert.equal(serviceFailureDetail('busy', 503), 'HTTP 503');
  assert.equal(translateReadFailure('Error: No Reader attached'), 'لم يتم العثور على قارئ البطاقات، أو لم يتم وضع البطاقة بشكل صحيح.');
  assert.equal(translateReadFailure('Failed to fetch'), 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.');
  assert.equal(translateReadFailure('Failed to fetch!'), 'Failed to fetch!');
});
