// Field values of the reader record: plain or { value }, UTF-8 read again from single bytes, and
// the Latin and Arabic parts of a bilingual text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { getValue, parseBilingual } from '../../../page/pure/fields.mjs';

// A text whose characters are the UTF-8 bytes of `text`.
const asLatin1Bytes = (text) => String.fromCharCode(...Buffer.from(text, 'utf8'));

test('getValue: plain or { value }, and UTF-8 read again from single bytes', () => {
  const cases = [
    ['plain text', 'P<DZA123', 'P<DZA123'],
    ['{ value }', { value: 'P<DZA123' }, 'P<DZA123'],
    ['{ value: null } is empty', { value: null }, ''],
    ['{ value: 5 } is empty', { value: 5 }, ''],
    ['{ value: false } is empty', { value: false }, ''],
    ['a number is empty', 7, ''],
    ['a list is empty', ['x'], ''],
    ['a list with a value member is empty', Object.assign(['x'], { value: 'x' }), ''],
    ['absent is empty', undefined, ''],
    ['null is empty', null, ''],
    ['Arabic as UTF-8 bytes', asLatin1Bytes('بن علي'), 'بن علي'],
    ['Arabic as UTF-8 bytes in { value }', { value: asLatin1Bytes('الجزائر') }, 'الجزائر'],
    ['accented Latin as UTF-8 bytes', asLatin1Bytes('café'), 'café'],
    ['a lone Latin-1 letter stays', 'é', 'é'],
    ['an overlong form stays', '\u00C0\u00AF', '\u00C0\u00AF'],
    ['a surrogate stays', '\u00ED\u00A0\u0080', '\u00ED\u00A0\u0080'],
    ['above U+10FFFF stays', '\u00F4\u0090\u0080\u0080', '\u00F4\u0090\u0080\u0080'],
    ['a cut sequence stays', '\u00D8', '\u00D8'],
    ['a byte-order mark is kept', asLatin1Bytes('\uFEFFX'), '\uFEFFX'],
    ['text above U+00FF stays', 'Ã©日', 'Ã©日'],
  ];
  for (const [what, field, value] of cases) assert.equal(getValue(field), value, what);
});

test('parseBilingual: the Latin part, then the Arabic part', () => {
  const cases = [
    ['', { fr: '', ar: '' }],
    [undefined, { fr: '', ar: '' }],
    ['ALGER CENTRE<<الجزائر الوسطى', { fr: 'ALGER CENTRE', ar: 'الجزائر الوسطى' }],
    [' ORAN << وهران\u00a0', { fr: 'ORAN', ar: 'وهران' }],
    ['A<<ب<<C', { fr: 'A', ar: 'ب' }],
    ['<<ب', { fr: '', ar: 'ب' }],
    ['A<<', { fr: 'A', ar: '' }],
    ['  بن علي ', { fr: '', ar: 'بن علي' }],
    [' BENALI ', { fr: 'BENALI', ar: '' }],
  ];
  for (const [text, parts] of cases) assert.deepEqual(parseBilingual(text), parts, JSON.stringify(text));
});
