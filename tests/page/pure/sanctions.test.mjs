// The sanctions list as kept: entries reduced from an individual's texts, the dialog's search,
// and the screening of a Latin name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseStoredSanctions, sanctionsEntryOf, sanctionsMatch, sanctionsShown } from '../../../page/pure/sanctions.mjs';

test('an entry: the non-empty names trimmed and joined, every alias, in capitals of no locale', () => {
  assert.deepEqual(sanctionsEntryOf([' Karvel ', '', '\n ulvenko\t'], [' the elder ', '', 'straßberg istanbul']),
    { fullName: 'KARVEL ULVENKO', aliases: ['THE ELDER', '', 'STRASSBERG ISTANBUL'] });
  assert.deepEqual(sanctionsEntryOf(['', '', ''], []), { fullName: '', aliases: [] });
});

test('the stored list: none, a list, or refused', () => {
  assert.equal(parseStoredSanctions(null), null);
  assert.deepEqual(parseStoredSanctions('[]'), []);
  assert.throws(() => parseStoredSanctions('{}'), /un_blacklist is not a list/);
  assert.throws(() => parseStoredSanctions(''), SyntaxError);
});

test('the search: trimmed, in capitals, over names and aliases; the first 100 shown', () => {
  const entries = Array.from({ length: 130 }, (_, i) => ({ fullName: `PERSON ${i}`, aliases: i === 7 ? ['QWERTZ'] : [] }));
  const all = sanctionsShown(entries, '   ');
  assert.deepEqual([all.shown.length, all.more, all.shown[99].fullName], [100, 30, 'PERSON 99']);
  assert.deepEqual(sanctionsShown(entries, ' qwer '), { shown: [entries[7]], more: 0 });
  assert.deepEqual(sanctionsShown(entries, 'person 12').shown.map((e) => e.fullName), ['PERSON 12', 'PERSON 120', 'PERSON 121', 'PERSON 122',
    'PERSON 123', 'PERSON 124', 'PERSON 125', 'PERSON 126', 'PERSON 127', 'PERSON 128', 'PERSON 129']);
  assert.deepEqual(sanctionsShown(entries.slice(0, 100), ''), { shown: entries.slice(0, 100), more: 0 });
});

test('screening: three fifths of the tokens of four letters or more', () => {
  const names = ['AAAA', 'BBBB', 'CCCC', 'DDDD', 'EEEE', 'FFFF'];
  // tokens in the name → tokens a listed name needs
  for (const [count, needed] of [[1, 1], [2, 2], [3, 2], [4, 3], [5, 3], [6, 4]]) {
    const latinName = names.slice(0, count).join(' ');
    const listed = (found) => [{ fullName: names.slice(0, found).join(' '), aliases: [] }];
    assert.ok(sanctionsMatch(listed(needed), latinName), `${count} tokens: ${needed} found`);
    assert.equal(sanctionsMatch(listed(needed - 1), latinName), undefined, `${count} tokens: ${needed - 1} found`);
  }
});

test('screening: tokens by code points, the first entry that matches, never an empty full name', () => {
  const list = [
    { fullName: '', aliases: ['ZORBAK'] },
    { fullName: 'MIRAN OSTEVAL', aliases: ['ZORBAK KELVANI'] },
    { fullName: 'ZORBAK', aliases: [] },
    { fullName: '𝐀𝐁𝐂 𝐀𝐁𝐂𝐃', aliases: [] },
  ];
  assert.equal(sanctionsMatch(list, ' zorbak ')?.fullName, 'MIRAN OSTEVAL');
  assert.equal(sanctionsMatch(list, 'ZOR BAK'), undefined, 'parts of three letters are no tokens');
  assert.equal(sanctionsMatch(list, '𝐀𝐁𝐂'), undefined, 'three letters outside the BMP are no token');
  assert.equal(sanctionsMatch(list, '𝐀𝐁𝐂𝐃')?.fullName, '𝐀𝐁𝐂 𝐀𝐁𝐂𝐃');
  assert.equal(sanctionsMatch(list, ''), undefined);
  assert.equal(sanctionsMatch([], 'ZORBAK'), undefined);
});
