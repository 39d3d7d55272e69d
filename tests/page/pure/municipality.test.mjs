// The municipality table: its format and key set, checked on the file the page serves, and the
// look-up of a NIN's municipality in it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { municipalityName, needsMunicipalityTable } from '../../../page/pure/municipality.mjs';

const bytes = fs.readFileSync(new URL('../../../src/baladiat.json', import.meta.url));
const text = bytes.toString('utf8');
const table = JSON.parse(text);

const ABSENT = [
  '0059', '0064', '0086', '0111', '0117', '0309', '0376', '0412', '0419', '0421', '0636', '0637', '0661',
  '0763', '0808', '0815', '0825', '0851', '1029', '1043', '1049', '1050', '1057', '1069', '1115', '1154',
  '1165', '1388', '1418', '1429', '1458', '1491', '1515',
];
const FURTHER = ['2902', '2906', '2922', '3402', '4303', '6661', '14583', '15115'];

test('the file is one flat JSON object of texts in UTF-8 without a byte-order mark', () => {
  assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.equal(new TextDecoder('utf-8', { fatal: true }).decode(bytes), text);
  assert.equal(typeof table, 'object');
  assert.ok(!Array.isArray(table));
  for (const [key, value] of Object.entries(table)) {
    assert.match(key, /^\d+$/);
    assert.equal(typeof value, 'string', key);
    assert.notEqual(value.trim(), '', key);
  }
});

test('no key occurs twice', () => {
  // JSON.parse keeps the last of duplicate keys silently: count the keys in the text itself.
  const written = [...text.matchAll(/"(\d+)"\s*:/g)].map((m) => m[1]);
  assert.equal(written.length, Object.keys(table).length);
  assert.equal(new Set(written).size, written.length);
});

test('the key set: 0001 to 1541 less the absent codes, plus the further codes', () => {
  const expected = new Set(FURTHER);
  for (let n = 1; n <= 1541; n += 1) expected.add(String(n).padStart(4, '0'));
  for (const code of ABSENT) expected.delete(code);
  assert.equal(expected.size, 1516);
  assert.deepEqual(new Set(Object.keys(table)), expected);
});

test('per hundred, the count of codes present', () => {
  const counts = [96, 98, 100, 98, 97, 100, 97, 99, 96, 100, 94, 97, 100, 99, 96, 41];
  counts.forEach((count, hundred) => {
    const present = Object.keys(table).filter((k) => k.length === 4 && Math.floor(Number(k) / 100) === hundred && Number(k) <= 1541);
    assert.equal(present.length, count, `range ${hundred * 100}`);
  });
});

test('telling rows', () => {
  const rows = {
    '0001': 'أدرار',
    1415: 'عين الدفلى',
    1541: 'منداس',
    '0055': 'المرسى',
    '0589': 'المرسى',
    '0764': 'المرسى',
    1501: 'Zelfana',
    2902: 'بوحنيفية',
    2906: 'سيدي قادة',
    2922: 'قرجوم',
    3402: 'رأس الوادي',
    4303: 'شلغوم العيد',
    6661: 'الميلية',
    14583: 'مغرار',
    15115: 'اولاد يعيش',
  };
  for (const [key, value] of Object.entries(rows)) assert.equal(table[key], value, key);
});

test('every name but one is in Arabic script', () => {
  const latin = Object.entries(table).filter(([, v]) => !/[\u0600-\u06FF]/.test(v));
  assert.deepEqual(latin, [['1501', 'Zelfana']]);
});

test('the look-up: characters 6 to 9 of a NIN of 9 characters or more, own texts only', () => {
  const cases = [
    ['1415', '109851415001234567', 'عين الدفلى'],
    ['9 characters are enough', '123451415', 'عين الدفلى'],
    ['0001', '109850001001234567', 'أدرار'],
    ['1458 finds nothing though 14583 exists', '109851458001234567', ''],
    ['an absent code', '109850059001234567', ''],
    ['0000', '109850000001234567', ''],
    ['letters', '12345AB12', ''],
  ];
  for (const [what, nin, name] of cases) assert.equal(municipalityName(table, nin), name, what);
  assert.deepEqual(['12345141', '123451415', ''].map(needsMunicipalityTable), [false, true, false]);
  const odd = Object.assign(Object.create({ 1416: 'inherited' }), { 1415: 7, 1417: '' });
  assert.deepEqual(['000001415', '000001416', '000001417'].map((nin) => municipalityName(odd, nin)), ['', '', '']);
  for (const other of [null, 'text', 5]) assert.equal(municipalityName(other, '109851415001234567'), '', String(other));
});
