// What the records server is sent, and what its reply says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { apiUrlOrDefault, submissionBody, submissionOutcome, submissionPayload } from '../../../page/pure/submission.mjs';

test('the payload: a copy in the record\'s order, the page images as its root images', () => {
  const record = { personalDetails: { a: 1 }, images: 'old', documentDetails: {} };
  const withImages = submissionPayload(record, { page1: 'QQ==' });
  assert.deepEqual(Object.keys(withImages), ['personalDetails', 'images', 'documentDetails']);
  assert.deepEqual(withImages.images, { page1: 'QQ==' });
  assert.equal(record.images, 'old', 'the record is left as it was');
  assert.deepEqual(Object.keys(submissionPayload({ personalDetails: {} }, { page1: 'QQ==' })), ['personalDetails', 'images']);
  assert.deepEqual(submissionPayload(record, null), record);
  assert.deepEqual(new URLSearchParams(submissionBody({ name: 'بن علي & co=1' })).getAll('data'), ['{"name":"بن علي & co=1"}']);
  assert.match(submissionBody({}), /^type=auto&data=/);
});

test('the reply: status 1 is saved, anything else is a failure with the server\'s words', () => {
  const cases = [
    [{ status: 1, status_message: 'saved' }, ['✅ saved', 'success']],
    [{ status: 1 }, ['✅ تم الحفظ بنجاح', 'success']],
    [{ status: '1', status_message: 'saved?' }, ['❌ فشل الحفظ: saved?', 'error']],
    [{ status: 0, error: 'duplicate' }, ['❌ فشل الحفظ: duplicate', 'error']],
    [null, ['❌ فشل الحفظ: Unknown', 'error']],
  ];
  for (const [reply, outcome] of cases) assert.deepEqual(submissionOutcome(reply), outcome, JSON.stringify(reply));
  assert.equal(apiUrlOrDefault(''), 'http://notaire.local/api/readbio.php');
  assert.equal(apiUrlOrDefault('http://office/api'), 'http://office/api');
});
