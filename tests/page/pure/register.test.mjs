// The person register's lists: one entry per person key, the newest first, at most 100; the
// hand-entered details per key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  editFieldValue, historyDetails, historyEntryOf, oldestDroppable, parseExtras, parseHistory, putEntry, withDetails, withoutEntry,
} from '../../../page/pure/register.mjs';
import { buildRecord } from '../../support/fake_reader_service.mjs';
import { personRecord } from '../../support/persons.mjs';

const DATE = '1‏/1‏/2025، 10:00:00 ص';
const keyOf = (i) => `1098514150${String(i).padStart(8, '0')}_${100_000_000 + i}`;
const entry = (i) => historyEntryOf(personRecord(i), DATE);

test('an entry: the person key, the names Arabic first, unknown texts for what is missing', () => {
  const record = personRecord(7);
  assert.deepEqual(historyEntryOf(record, DATE), { key: keyOf(7), date: DATE, docNum: '100000007', nin: '109851415000000007', name: 'شخص7 أحمد', data: record });
  const cases = [
    ['no document number', { basic: { documentNumber: undefined } }, { key: '109851415001234567_', docNum: 'مجهول' }],
    ['no NIN', { basic: { personalNumber: '' }, additional: { personalNumber: '' } }, { key: '_123456789', nin: '' }],
    ['no names', { basic: { surname: '', name: '' } }, { name: 'مجهول' }],
    ['Latin names only', { basic: { surname: 'BENALI', name: 'AHMED<<' } }, { name: 'BENALI AHMED' }],
  ];
  for (const [what, fields, expected] of cases) {
    const made = historyEntryOf(buildRecord(fields), DATE);
    for (const [member, value] of Object.entries(expected)) assert.equal(made[member], value, `${what}: ${member}`);
  }
});

test('a new person goes first and the list keeps the newest 100; a known one keeps their place', () => {
  const full = Array.from({ length: 100 }, (_, i) => entry(100 - i));
  const grown = putEntry([...full], entry(101));
  assert.equal(grown.length, 100);
  assert.deepEqual([grown[0].key, grown[1].key, grown[99].key], [keyOf(101), keyOf(100), keyOf(2)]);

  const reread = historyEntryOf(personRecord(50), 'later');
  const replaced = putEntry([...full], reread);
  assert.equal(replaced.length, 100);
  assert.equal(replaced.indexOf(reread), 50);

  assert.deepEqual(putEntry([null, 'x', entry(1)], entry(2)).map((e) => e?.key), [keyOf(2), undefined, undefined, keyOf(1)]);
  assert.deepEqual(withoutEntry([entry(1), null, entry(2)], keyOf(1)), [null, entry(2)]);
});

test('what gives way when the storage is full: the oldest entry that is not the one kept', () => {
  const list = [entry(3), entry(2), entry(1)];
  assert.equal(oldestDroppable(list, keyOf(3)), 2);
  assert.equal(oldestDroppable(list, keyOf(1)), 1);
  assert.equal(oldestDroppable([entry(1)], keyOf(1)), -1);
  assert.equal(oldestDroppable([], keyOf(1)), -1);
});

test('stored texts: damaged ones are refused, absent ones are empty', () => {
  assert.deepEqual(parseHistory(null), []);
  assert.deepEqual(parseHistory(''), []);
  assert.deepEqual(parseExtras(null), {});
  for (const text of ['{}', '"x"', 'null']) assert.throws(() => parseHistory(text), /history_scans is not a list/, text);
  for (const text of ['[]', '"x"', 'null']) assert.throws(() => parseExtras(text), /history_extras is not an object/, text);
  assert.throws(() => parseHistory('[{"key'), SyntaxError);
});

test('hand-entered details: laid over what was stored, the nationality Algerian by default', () => {
  const extras = { a: { father: 'محمد', job: 'تاجر' }, b: 'damaged' };
  assert.deepEqual(withDetails(extras, 'a', { job: '', mother: 'فاطمة' }).a, { father: 'محمد', job: '', mother: 'فاطمة' });
  assert.deepEqual(withDetails(extras, 'b', { father: 'علي' }).b, { father: 'علي' });
  assert.equal(editFieldValue({}, 'nationality'), 'الجزائرية');
  assert.equal(editFieldValue({ nationality: 'TUN' }, 'nationality'), 'TUN');
  assert.equal(editFieldValue({}, 'father'), '');
});

test('a row\'s details: document number, NIN or a dash, date', () => {
  assert.equal(historyDetails({ docNum: '123', nin: '', date: DATE }), `🪪 123 \u00a0|\u00a0 🔢 — \u00a0|\u00a0 📅 ${DATE}`);
});
