// The composer's view: what a composition writes into the result area, the municipality table
// fetched from the page origin, stored templates and overlapping compositions. The rules of the
// values themselves are tested without a browser (tests/page/pure).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser, openPage, showRecord, readThroughUi, readAgain, resultOf, holdableFile, SRC } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';
import { personRecord, historyEntry } from '../../support/persons.mjs';
import { recordPrints } from '../../support/page/print_sheet.mjs';

const MISSING = '...........';
const CARD_PLACE = 'الجزائر الوسطى';
const NOW = '2025-06-15T10:00:00';

let browser;
let service;
let page;
let closePage;
let tableRequests = 0;
before(async () => {
  service = await startReaderService();
  browser = await launchBrowser();
  const table = await fs.readFile(path.join(SRC, 'baladiat.json'));
  const opened = await openPage(browser, {
    clock: { time: NOW },
    files: {
      'baladiat.json': async (route) => {
        tableRequests += 1;
        await route.fulfill({ status: 200, contentType: 'application/json', body: table });
      },
    },
  });
  ({ page, close: closePage } = opened);
  await readThroughUi(page);
});
after(async () => {
  await closePage?.();
  await browser?.close();
  await service?.close();
});

// Composes a record with p1 set to `template` (null: the default) and the given stored details.
async function compose(record, { template = null, extras = null } = {}) {
  await page.evaluate(([tpl, stored]) => {
    if (tpl === null) localStorage.removeItem('p1_tpl');
    else localStorage.setItem('p1_tpl', tpl);
    if (stored === null) localStorage.removeItem('history_extras');
    else localStorage.setItem('history_extras', JSON.stringify(stored));
    document.getElementById('p1').value = '\u0000';
  }, [template, extras]);
  service.reply('read', { body: record });
  await readAgain(page);
  const result = await resultOf(page);
  assert.notEqual(result.p1, '\u0000', 'the record was composed');
  return result;
}

const probe = async (record, template, options = {}) => (await compose(record, { ...options, template })).p1;

// A text whose characters are the UTF-8 bytes of `text`.
const asLatin1Bytes = (text) => String.fromCharCode(...Buffer.from(text, 'utf8'));

test('the MRZ line reads its field through the accessors', async () => {
  const cases = [
    ['plain text', 'P<DZA123', 'P<DZA123'],
    ['{ value }', { value: 'P<DZA123' }, 'P<DZA123'],
    ['a number is empty', 7, 'I — MRZ'],
    ['Arabic as UTF-8 bytes', asLatin1Bytes('بن علي'), 'بن علي'],
  ];
  for (const [what, mrzString, shown] of cases) {
    const result = await compose(buildRecord({ basic: { mrzString } }));
    assert.equal(result.mrz, shown, what);
  }
});

test('names: the subtitle and the name placeholders, markup as text', async () => {
  const names = '[اللقب]|[الاسم]|[اللاتينية]';
  const cases = [
    ['additional first', { additional: { nameOfHolder: 'A<<ألف', otherNames: 'B<<باء' } }, 'ألف|باء|BENALI AHMED', 'ألف باء'],
    ['blank Arabic names: the subtitle is the Latin name', { additional: { nameOfHolder: ' ', otherNames: ' ' } }, '||BENALI AHMED', 'BENALI AHMED'],
    ['markup stays text', { additional: { nameOfHolder: '<b>x</b>', otherNames: '' } }, '<b>x</b>|أحمد|BENALI AHMED', '<b>x</b> أحمد'],
  ];
  for (const [what, fields, paragraph, subtitle] of cases) {
    const result = await compose(buildRecord(fields), { template: names });
    assert.deepEqual([result.p1, result.subtitle], [paragraph, subtitle], what);
  }
});

test('the age badge counts from the page clock\'s year (2025)', async () => {
  const cases = [
    ['01/01/2006', '19 سنة', 'badge badge-success'],
    ['31/12/2007', '18 سنة (قاصر)', 'badge badge-warning'],
    ['15/08/85', '40 سنة', 'badge badge-success'],
    ['01/01/26', '99 سنة (طلب شهادة طبية)', 'badge badge-warning'],
  ];
  for (const [dob, text, className] of cases) {
    const result = await compose(buildRecord({ basic: { dateOfBirth: dob } }));
    assert.deepEqual([result.ageBadge, result.ageClass], [text, className], dob);
  }
});

test('the municipality look-up: fetched for a NIN of 9 characters or more, else the card place', async () => {
  const probeNin = '[مكان]|[شهادة]|[الوطني]';
  const withNin = (nin, additional = {}) => buildRecord({ additional: { personalNumber: nin, ...additional }, basic: { personalNumber: '' } });
  const cases = [
    ['8 characters: no look-up', withNin('12345141'), `${CARD_PLACE}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 12345141`, 0],
    ['9 characters', withNin('123451415'), `عين الدفلى|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 123451415`, 1],
    ['18 characters', withNin('109851415001234567'), 'عين الدفلى|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109851415001234567', 1],
    ['an absent code', withNin('109850059001234567'), `${CARD_PLACE}|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850059001234567`, 1],
    ['the basic NIN when the additional one is empty',
      buildRecord({ additional: { personalNumber: '' }, basic: { personalNumber: '109850001001234567' } }),
      'أدرار|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850001001234567', 1],
    ['no NIN', withNin(''), `${CARD_PLACE}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني ${MISSING}`, 0],
    ['no card place', withNin('1', { placeOfBirth: undefined }), `${MISSING}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1`, 0],
  ];
  for (const [what, record, paragraph, requests] of cases) {
    const seen = tableRequests;
    assert.equal(await probe(record, probeNin), paragraph, what);
    assert.equal(tableRequests - seen, requests, `${what}: table requests`);
  }
});

test('the municipality table unavailable: compositions complete with the card place', async () => {
  const record = buildRecord();
  const cases = [
    ['HTTP 500', (route) => route.fulfill({ status: 500, body: 'no' }), false],
    ['no JSON', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"1415": ' }), true],
    ['request fails', (route) => route.abort('failed'), true],
  ];
  for (const [what, handler, logged] of cases) {
    const opened = await openPage(browser, { files: { 'baladiat.json': handler } });
    await showRecord(opened.page, service, record);
    await opened.page.evaluate(() => { localStorage.setItem('p1_tpl', '[مكان]'); });
    await showRecord(opened.page, service, record);
    const result = await resultOf(opened.page);
    assert.equal(result.p1, CARD_PLACE, what);
    assert.equal(opened.console.some((m) => m.type === 'error' && m.text.startsWith('Place fetch error')), logged, what);
    assert.equal(await opened.page.isVisible('#status-container'), false, what);
    await opened.close();
  }
});

test('stored templates: read at every composition, an empty one means the default', async () => {
  assert.equal(await probe(buildRecord(), '[الاسم]-[الاسم] $1'), 'أحمد-أحمد $1');
  assert.match(await probe(buildRecord(), ''), /^\*السيد بن علي أحمد بن /);
});

test('the default paragraphs of a full record', async () => {
  const key = '109851415001234567_123456789';
  const extras = { [key]: { father: 'محمد', mother: 'فاطمة الزهراء', job: 'مهندس' } };
  const result = await compose(buildRecord({ basic: { sex: 'F', dateOfBirth: '05/03/2003' } }), { extras });
  const common = 'المولودة عين الدفلى، بتاريخ الخامس من شهر مارس سنة ألفين وثلاثة (05/03/2003)';
  assert.equal(result.p1, `*السيدة بن علي أحمد بنت محمد فاطمة الزهراء* (BENALI AHMED) ${common}، شهادة ميلاد رقم 00123، المقيم بـ حي 100 مسكن، الجزائر، بموجب بطاقة التعريف الوطنية رقم 123456789، رقم تعريفه الوطني 109851415001234567، الصادرة عن دائرة سيدي امحمد بتاريخ 01/02/2020، مهنته: مهندس، من جنسية الجزائرية`);
  assert.equal(result.p2, `*السيدة بن علي أحمد بنت محمد* (BENALI AHMED) ${common}، المقيم بـ حي 100 مسكن، الجزائر، بموجب بطاقة التعريف الوطنية رقم 123456789، رقم تعريفه الوطني 109851415001234567، الصادرة عن دائرة سيدي امحمد بتاريخ 01/02/2020، مهنته: مهندس، من جنسية الجزائرية`);
  assert.equal(result.p3, `*السيدة بن علي أحمد بنت محمد* (BENALI AHMED) ${common}، شهادة ميلاد رقم 00123، المقيم بـ حي 100 مسكن، الجزائر، رقم تعريفه الوطني 109851415001234567، مهنته: مهندس، من جنسية الجزائرية`);
  assert.equal(result.subtitle, 'بن علي أحمد');
  assert.equal(result.civilStatus, 'أعزب');
  assert.equal(await page.isVisible('#empty-state'), false);
  assert.equal(await page.isVisible('#results-view'), true);
});

test('photograph, signature, MRZ line and civil status', async () => {
  const jpeg = (v) => `data:image/jpeg;base64,${v}`;
  const placeholder = 'assets/placeholder.png';
  const cases = [
    ['first sources', {}, jpeg('RkFDRQ=='), jpeg('U0lHTg==')],
    ['second and third sources',
      { images: { faceImageBase64: undefined, faceImage2D: 'MkQ=', signatureImageBase64: { value: '' }, signatureImage: 'U0k=' } }, jpeg('MkQ='), jpeg('U0k=')],
    ['none', { images: { faceImageBase64: undefined, signatureImageBase64: undefined } }, placeholder, placeholder],
    ['an image as plain text is not used', { images: { faceImageBase64: 'plain', signatureImageBase64: 'plain' } }, placeholder, placeholder],
  ];
  for (const [what, fields, face, signature] of cases) {
    const record = buildRecord(fields);
    // Plain-text images, as opposed to { value } objects, need building by hand.
    if (what.includes('plain text')) {
      record.personalDetails.images = { faceImageBase64: 'RkFDRQ==', signatureImage2D: 'U0lHTg==' };
    }
    const result = await compose(record);
    assert.deepEqual([result.face, result.signature], [face, signature], what);
  }

  const noMrz = await compose(buildRecord({ basic: { mrzString: undefined, documentType: '' }, document: { documentType: undefined }, additional: { civil_status_ar: '' } }));
  assert.equal(noMrz.mrz, ' — MRZ');
  assert.equal(noMrz.civilStatus, null);
  const typeOnly = await compose(buildRecord({ basic: { mrzString: '', documentType: 'P' } }));
  assert.equal(typeOnly.mrz, 'P — MRZ');
  assert.equal(typeOnly.civilStatus, 'أعزب');
});

test('overlapping compositions: a slow earlier one never writes under the later person', async () => {
  const table = await holdableFile('baladiat.json');
  const later = personRecord(2);
  const opened = await openPage(browser, {
    files: { 'baladiat.json': table.handler },
    storage: { history_scans: [historyEntry(later)] },
  });
  const { page } = opened;
  // The read of the stock person waits for its table while the register reopens another one.
  service.reply('read', { body: buildRecord() });
  const held = table.holdNext();
  await page.fill('#mrz-doc-num', '123456789');
  await page.fill('#mrz-dob', '15/08/1985');
  await page.fill('#mrz-doe', '01/01/2030');
  await page.click('#btn-read');
  await held.arrived;
  assert.equal((await resultOf(page)).subtitle, 'بن علي أحمد', 'the earlier composition is under way');
  await page.click('#btn-history');
  await page.click('#history-list .history-item-info');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('history-modal')).display === 'none');
  const shown = await resultOf(page);

  held.release();
  await page.waitForFunction(() => !document.getElementById('btn-read').disabled);
  const result = await resultOf(page);
  assert.deepEqual(result, shown, 'the earlier composition wrote nothing once overtaken');
  assert.equal(result.subtitle, 'شخص2 أحمد');
  assert.match(result.p1, /^\*السيد شخص2 أحمد بن .*\(PERSON2 AHMED\).*رقم تعريفه الوطني 109851415000000002،/);
  assert.doesNotMatch(result.p1 + result.p2 + result.p3, /BENALI|بن علي|109851415001234567/);

  const prints = await recordPrints(page);
  await page.click('#btn-print-pdf');
  await page.clock.runFor(600);
  const [sheet] = await prints();
  assert.deepEqual([sheet.fullname, sheet.nin, sheet.docnum], ['شخص2 أحمد', '109851415000000002', '100000002']);
  await opened.close();
});
