// The composer: field accessors, derived values, the municipality look-up and the paragraphs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser, openPage, showRecord, readThroughUi, readAgain, resultOf, holdableFile, SRC } from './harness.mjs';
import { startReaderService, buildRecord } from '../fixtures/reader-service.mjs';
import { personRecord, historyEntry, recordPrints } from './harness-extra.mjs';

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

test('field values: plain or { value }, and UTF-8 read again from single bytes', async () => {
  const cases = [
    ['plain text', 'P<DZA123', 'P<DZA123'],
    ['{ value }', { value: 'P<DZA123' }, 'P<DZA123'],
    ['{ value: null } is empty', { value: null }, 'I — MRZ'],
    ['{ value: 5 } is empty', { value: 5 }, 'I — MRZ'],
    ['a number is empty', 7, 'I — MRZ'],
    ['Arabic as UTF-8 bytes', asLatin1Bytes('بن علي'), 'بن علي'],
    ['accented Latin as UTF-8 bytes', asLatin1Bytes('café'), 'café'],
    ['a lone Latin-1 letter stays', 'é', 'é'],
    ['an overlong form stays', '\u00C0\u00AF', '\u00C0\u00AF'],
    ['a surrogate stays', '\u00ED\u00A0\u0080', '\u00ED\u00A0\u0080'],
    ['above U+10FFFF stays', '\u00F4\u0090\u0080\u0080', '\u00F4\u0090\u0080\u0080'],
    ['a byte-order mark is kept', asLatin1Bytes('\uFEFFX'), '\uFEFFX'],
    ['text above U+00FF stays', 'Ã©日', 'Ã©日'],
  ];
  for (const [what, mrzString, shown] of cases) {
    const result = await compose(buildRecord({ basic: { mrzString } }));
    assert.equal(result.mrz, shown, what);
  }
});

test('names: sources in order, the Arabic part, the Latin name and the subtitle', async () => {
  const names = '[اللقب]|[الاسم]|[اللاتينية]';
  const cases = [
    ['additional first', { additional: { nameOfHolder: 'A<<ألف', otherNames: 'B<<باء' } }, 'ألف|باء|BENALI AHMED', 'ألف باء'],
    ['empty Arabic part gives the Latin part', { additional: { nameOfHolder: 'BENALI<<', otherNames: 'AHMED<< ' } }, 'BENALI|AHMED|BENALI AHMED', 'BENALI AHMED'],
    ['"]" removed after "<<"', { additional: { nameOfHolder: 'X<<بن]علي]<<Y', otherNames: '' } }, 'بنعلي|أحمد|BENALI AHMED', 'بنعلي أحمد'],
    ['Arabic without "<<", trimmed', { additional: { nameOfHolder: '  بن علي  ', otherNames: '' } }, 'بن علي|أحمد|BENALI AHMED', 'بن علي أحمد'],
    ['Latin without "<<", trimmed', { additional: { nameOfHolder: ' BENALI ', otherNames: '' } }, 'BENALI|أحمد|BENALI AHMED', 'BENALI أحمد'],
    ['basic when additional is empty', { additional: { nameOfHolder: '', otherNames: '' }, basic: { surname: 'Y<<يوسف', name: 'Z<<زينب' } }, 'يوسف|زينب|Y Z', 'يوسف زينب'],
    ['personal only when both are empty',
      { additional: { nameOfHolder: '', otherNames: '' }, basic: { surname: '', name: '' }, personal: { nameOfHolder: 'K<<كريم', otherNames: 'L<<ليلى' } },
      'كريم|ليلى|', 'كريم ليلى'],
    ['Arabic-only basic surname stands in the Latin name', { basic: { surname: 'بن علي', name: 'AHMED<<أحمد' } }, 'بن علي|أحمد|بن علي AHMED', 'بن علي أحمد'],
    ['blank Arabic names: the subtitle is the Latin name', { additional: { nameOfHolder: ' ', otherNames: ' ' } }, '||BENALI AHMED', 'BENALI AHMED'],
    ['markup stays text', { additional: { nameOfHolder: '<b>x</b>', otherNames: '' } }, '<b>x</b>|أحمد|BENALI AHMED', '<b>x</b> أحمد'],
  ];
  for (const [what, fields, paragraph, subtitle] of cases) {
    const result = await compose(buildRecord(fields), { template: names });
    assert.deepEqual([result.p1, result.subtitle], [paragraph, subtitle], what);
  }
});

test('age and its badge (current year 2025)', async () => {
  const warning = 'badge badge-warning';
  const success = 'badge badge-success';
  const cases = [
    ['01/01/2006', '19 سنة', success],
    ['31/12/2007', '18 سنة (قاصر)', warning],
    ['01/01/1966', '59 سنة', success],
    ['01/01/1965', '60 سنة (طلب شهادة طبية)', warning],
    ['', '0 سنة (قاصر)', warning],
    ['15/08', '0 سنة (قاصر)', warning],
    ['15/08/1985/1', '0 سنة (قاصر)', warning],
    ['aa/bb/cc', '0 سنة (قاصر)', warning],
    // A two-digit year goes to the 2000s unless that is after the current year.
    ['15/08/85', '40 سنة', success],
    ['05/06/0085', '40 سنة', success],
    ['01/01/26', '99 سنة (طلب شهادة طبية)', warning],
    ['01/01/25', '0 سنة (قاصر)', warning],
    ['01/01/07', '18 سنة (قاصر)', warning],
    ['01/01/7', '18 سنة (قاصر)', warning],
    ['15/08/100', '-75 سنة (قاصر)', warning],
    ['15.08-1985', '40 سنة', success],
    ['15/08/ +1985x', '40 سنة', success],
    ['1985//', '40 سنة', success],
  ];
  for (const [dob, text, className] of cases) {
    const result = await compose(buildRecord({ basic: { dateOfBirth: dob } }));
    assert.deepEqual([result.ageBadge, result.ageClass], [text, className], dob);
  }
});

test('gender words', async () => {
  const female = 'السيدة|بنت|المولودة';
  const male = 'السيد|بن|المولود';
  const cases = [
    [{ sex: 'F' }, female],
    [{ sex: ' f ' }, female],
    [{ sex: 'Female' }, female],
    [{ sex: 'M' }, male],
    [{ sex: 'أنثى' }, male],
    [{ sex: '', gender: 'F' }, female],
    [{ sex: '', gender: '' }, male],
    [{ sex: 'M', gender: 'F' }, male],
  ];
  for (const [basic, words] of cases) {
    assert.equal(await probe(buildRecord({ basic }), '[تشريف]|[بن]|[المولود]'), words, JSON.stringify(basic));
  }
});

test('NIN: the municipality look-up, the certificate number and the card place', async () => {
  const probeNin = '[مكان]|[شهادة]|[الوطني]';
  const withNin = (nin, additional = {}) => buildRecord({ additional: { personalNumber: nin, ...additional }, basic: { personalNumber: '' } });
  const cases = [
    ['8 characters: no look-up', withNin('12345141'), `${CARD_PLACE}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 12345141`, 0],
    ['9 characters', withNin('123451415'), `عين الدفلى|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 123451415`, 1],
    ['18 characters', withNin('109851415001234567'), 'عين الدفلى|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109851415001234567', 1],
    ['17 characters', withNin('10985141500123456'), `عين الدفلى|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 10985141500123456`, 1],
    ['19 characters', withNin('1098514150012345678'), `عين الدفلى|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1098514150012345678`, 1],
    ['1458 finds nothing though 14583 exists', withNin('109851458001234567'), `${CARD_PLACE}|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109851458001234567`, 1],
    ['an absent code', withNin('109850059001234567'), `${CARD_PLACE}|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850059001234567`, 1],
    ['0000', withNin('109850000001234567'), `${CARD_PLACE}|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850000001234567`, 1],
    ['letters', withNin('12345AB12'), `${CARD_PLACE}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 12345AB12`, 1],
    ['the basic NIN when the additional one is empty',
      buildRecord({ additional: { personalNumber: '' }, basic: { personalNumber: '109850001001234567' } }),
      'أدرار|شهادة ميلاد رقم 00123|رقم تعريفه الوطني 109850001001234567', 1],
    ['no NIN', withNin(''), `${CARD_PLACE}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني ${MISSING}`, 0],
    ['card place without "<<"', withNin('1', { placeOfBirth: ' وهران ' }), `وهران|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1`, 0],
    ['blank card place without "<<"', withNin('1', { placeOfBirth: ' \u00a0 ' }), `${MISSING}|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1`, 0],
    ['card place with a blank Arabic part', withNin('1', { placeOfBirth: 'ORAN<< ' }), `ORAN|شهادة ميلاد رقم ${MISSING}|رقم تعريفه الوطني 1`, 0],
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

test('document name, nationality, issue data and the hand-entered details', async () => {
  const slots = ['identity', 'nationality', 'issue', 'father', 'mother', 'place', 'address', 'job'];
  const template = '[الهوية]|[جنسية]|[الاصدار]|[الاب]|[الام]|[مكان]|[العنوان]|[مهنة]';
  const none = { dateOfIssue: '', issuingAuthority: '' };
  const key = '109851415001234567_123456789';
  const cases = [
    ['document type empty', { basic: { documentType: '' }, document: { documentType: '' } }, null, { identity: 'بموجب بطاقة التعريف الوطنية رقم 123456789' }],
    ['"P" is the passport', { basic: { documentType: 'P' } }, null, { identity: 'بموجب جواز السفر رقم 123456789' }],
    ['document section when basic is empty', { basic: { documentType: '' }, document: { documentType: 'P<' } }, null, { identity: 'بموجب جواز السفر رقم 123456789' }],
    ['"D" is the driving licence, "P" too', { basic: { documentType: 'PD' } }, null, { identity: 'بموجب رخصة السياقة رقم 123456789' }],
    ['lower case not recognised', { basic: { documentType: 'pd' } }, null, { identity: 'بموجب بطاقة التعريف الوطنية رقم 123456789' }],
    ['no document number', { basic: { documentNumber: undefined } }, null, { identity: 'بموجب بطاقة التعريف الوطنية رقم ' }],
    ['nationality DZA', {}, null, { nationality: 'الجزائرية' }],
    ['nationality empty', { basic: { nationality: '' } }, null, { nationality: 'الجزائرية' }],
    ['another code stands', { basic: { nationality: 'TUN' } }, null, { nationality: 'TUN' }],
    ['hand-entered nationality wins', { basic: { nationality: 'TUN' } }, { nationality: 'مغربية' }, { nationality: 'مغربية' }],
    ['issue data from additional document', {}, null, { issue: 'الصادرة عن دائرة سيدي امحمد بتاريخ 01/02/2020' }],
    ['blank part after "<<" gives the first part', { additionalDocument: { issuingAuthority: 'DAIRA_DE_BAB_EL_OUED<<  ' } }, null,
      { issue: 'الصادرة عن DAIRA DE BAB EL OUED بتاريخ 01/02/2020' }],
    ['without "<<" underscores and blanks stay', { additionalDocument: { issuingAuthority: ' DAIRA_X ' } }, null, { issue: 'الصادرة عن  DAIRA_X  بتاريخ 01/02/2020' }],
    ['each field from its own section',
      { additionalDocument: none, document: { dateOfIssue: '03/03/2021' }, basic: { dateOfIssue: '04/04/2022', issuingAuthority: 'WILAYA<<ولاية' } },
      null, { issue: 'الصادرة عن ولاية بتاريخ 03/03/2021' }],
    ['no issue data', { additionalDocument: none, basic: none }, null, { issue: `الصادرة عن ${MISSING} بتاريخ ${MISSING}` }],
    ['no details: missing values, the table place, the card address', {}, null,
      { father: MISSING, mother: MISSING, place: 'عين الدفلى', address: 'المقيم بـ حي 100 مسكن، الجزائر', job: `مهنته: ${MISSING}` }],
    ['no address anywhere', { additional: { address_ar: '' } }, null, { address: `المقيم بـ ${MISSING}` }],
    ['hand-entered details win', {}, { father: 'محمد', mother: 'فاطمة', birthplace: 'البليدة', address: 'وهران', job: 'تاجر', nationality: '' },
      { nationality: 'الجزائرية', father: 'محمد', mother: 'فاطمة', place: 'البليدة', address: 'المقيم بـ وهران', job: 'مهنته: تاجر' }],
  ];
  for (const [what, fields, details, expected] of cases) {
    const values = (await probe(buildRecord(fields), template, { extras: details ? { [key]: details } : null })).split('|');
    const shown = Object.fromEntries(slots.map((slot, i) => [slot, values[i]]));
    for (const [slot, value] of Object.entries(expected)) assert.equal(shown[slot], value, `${what}: ${slot}`);
  }
});

test('placeholders: every occurrence, in table order, inserted literally', async () => {
  const key = '109851415001234567_123456789';
  const cases = [
    ['twice', '[الاسم]-[الاسم]', null, 'أحمد-أحمد'],
    ['none', 'نص بلا متغيرات $1', null, 'نص بلا متغيرات $1'],
    ['variant forms stay', '[ مكان] [مكان ] [الأب]', null, '[ مكان] [مكان ] [الأب]'],
    ['a later placeholder inside a father\'s name is filled', '[الاب]', { father: 'محمد [مكان]' }, 'محمد عين الدفلى'],
    ['an earlier placeholder inside an address stays', '[العنوان]', { address: 'حي [الاب]' }, 'المقيم بـ حي [الاب]'],
    ['dollar patterns inserted unchanged', '[الاب]|[مهنة]', { father: "$& $1 $$ $` $'", job: '$<name>' }, "$& $1 $$ $` $'|مهنته: $<name>"],
  ];
  for (const [what, template, details, expected] of cases) {
    assert.equal(await probe(buildRecord(), template, { extras: details ? { [key]: details } : null }), expected, what);
  }
  // A stored empty template means the default.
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

test('the date of birth in words', async () => {
  const cases = [
    ['01/01/2003', 'الأول من شهر جانفي سنة ألفين وثلاثة'],
    ['31/12/2000', 'الحادي والثلاثون من شهر ديسمبر سنة ألفين'],
    ['11.07-2009', 'الحادي عشر من شهر جويلية سنة ألفين وتسعة'],
    ['20/02/2001', 'العشرون من شهر فيفري سنة ألفين وواحد'],
    ['00/13/1990', '0 من شهر 13 سنة 1990'],
    ['32/0/2010', '32 من شهر 0 سنة 2010'],
    ['05/06/0085', 'الخامس من شهر جوان سنة 85'],
    ['15/08/85', 'الخامس عشر من شهر أوت سنة 85'],
    ['15/08', '15/08'],
    ['1/2/3/4', '1/2/3/4'],
    ['XX/08/1995', 'XX من شهر أوت سنة 1995'],
  ];
  for (const [dob, words] of cases) {
    assert.equal(await probe(buildRecord({ basic: { dateOfBirth: dob } }), '[تاريخ]'), `بتاريخ ${words} (${dob})`, dob);
  }
  assert.equal(await probe(buildRecord({ basic: { dateOfBirth: undefined } }), '[تاريخ]'), 'بتاريخ  ()');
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
