// The person register and the hand-entered details, through real reads from the fake reader service.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { launchBrowser, openPage, showRecord, resultOf, statusOf, isShown, settle, holdableFile } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';
import { personRecord, historyEntry, realSizeImages } from '../../support/persons.mjs';
import { historyOf, extrasOf, fillStorage, storeFailure } from '../../support/page/local_storage.mjs';
import { historyRows, consoleTexts } from '../../support/page/chromium_page.mjs';

const SEP = ' \u00a0|\u00a0 ';
const keyOf = (i) => `1098514150${String(i).padStart(8, '0')}_${100_000_000 + i}`;
const now = (page) => page.evaluate(() => new Date().toLocaleString('ar-DZ'));

let browser;
let service;
before(async () => {
  browser = await launchBrowser();
  service = await startReaderService();
});
after(async () => {
  await browser?.close();
  await service?.close();
});

async function openRegister(page) {
  await page.click('#btn-history');
  assert.ok(await isShown(page, '#history-modal'));
}

async function rowAction(page, index, selector) {
  await page.locator('#history-list .history-item').nth(index).locator(selector).click();
}

async function editFields(page) {
  return page.evaluate(() => Object.fromEntries(
    ['key', 'father', 'mother', 'birthplace', 'address', 'job', 'nationality']
      .map((f) => [f, document.getElementById(`edit-${f}`).value])));
}

async function saveEdit(page, values = {}) {
  for (const [field, value] of Object.entries(values)) await page.fill(`#edit-${field}`, value);
  await page.click('#btn-save-edit');
}

describe('register entries', () => {
  test('a first read goes first, a re-read replaces its entry in place, a reopen changes nothing', async () => {
    const { page, close } = await openPage(browser);
    const a = personRecord(1);
    const b = personRecord(2, { basic: { surname: 'EVIL<<<b>شرير</b>' } });
    await showRecord(page, service, a);
    const firstDate = await now(page);
    await showRecord(page, service, b);

    let list = await historyOf(page);
    assert.deepEqual(list.map((e) => e.key), [keyOf(2), keyOf(1)]);
    assert.deepEqual(Object.keys(list[0]), ['key', 'date', 'docNum', 'nin', 'name', 'data']);
    assert.deepEqual(list[0].data, b);
    assert.equal(list[1].date, firstDate);

    await page.clock.runFor(61_000);
    const aAgain = personRecord(1, { basic: { dateOfBirth: '01/01/2001' } });
    await showRecord(page, service, aAgain);
    const secondDate = await now(page);
    assert.notEqual(secondDate, firstDate);
    list = await historyOf(page);
    assert.deepEqual(list.map((e) => e.key), [keyOf(2), keyOf(1)]);
    assert.equal(list[1].date, secondDate);
    assert.deepEqual(list[1].data, aAgain);

    await openRegister(page);
    const rows = await historyRows(page);
    assert.deepEqual(rows, [
      { name: '<b>شرير</b> أحمد', details: `🪪 100000002${SEP}🔢 109851415000000002${SEP}📅 ${list[0].date}`, markup: 2 },
      { name: 'شخص1 أحمد', details: `🪪 100000001${SEP}🔢 109851415000000001${SEP}📅 ${secondDate}`, markup: 2 },
    ]);
    assert.equal(await page.$$eval('.history-item-name b', (els) => els.length), 0);

    const before = await page.evaluate(() => localStorage.getItem('history_scans'));
    await page.clock.runFor(61_000);
    await rowAction(page, 0, '.history-item-info');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('history-modal')).display === 'none');
    assert.equal((await resultOf(page)).subtitle, 'شخص2 أحمد', 'the composer names the person from its own sources');
    assert.equal(await page.evaluate(() => localStorage.getItem('history_scans')), before);
    await close();
  });

  test('the 101st person drops the last entry while its details stay', async () => {
    const entries = Array.from({ length: 100 }, (_, i) => historyEntry(personRecord(100 - i)));
    const { page, close } = await openPage(browser, {
      storage: { history_scans: entries, history_extras: { [keyOf(1)]: { father: 'محمد' } } },
    });
    await showRecord(page, service, personRecord(101));
    const list = await historyOf(page);
    assert.equal(list.length, 100);
    assert.equal(list[0].key, keyOf(101));
    assert.equal(list[99].key, keyOf(2));
    assert.deepEqual((await extrasOf(page))[keyOf(1)], { father: 'محمد' });
    await close();
  });

  test('missing document number, NIN or names', async () => {
    const { page, close } = await openPage(browser);
    const nin = '109851415000000007';
    const cases = [
      { record: personRecord(5, { basic: { documentNumber: undefined } }), key: `${keyOf(5).split('_')[0]}_`, docNum: 'مجهول', ninShown: '109851415000000005', name: 'شخص5 أحمد' },
      { record: personRecord(6, { basic: { personalNumber: undefined }, additional: { personalNumber: undefined } }), key: '_100000006', docNum: '100000006', ninShown: '—', name: 'شخص6 أحمد' },
      { record: personRecord(7, { basic: { surname: undefined, name: undefined } }), key: `${nin}_100000007`, docNum: '100000007', ninShown: nin, name: 'مجهول' },
    ];
    for (const { record } of cases) await showRecord(page, service, record);
    const list = await historyOf(page);
    await openRegister(page);
    const rows = await historyRows(page);
    cases.reverse().forEach((c, i) => {
      assert.equal(list[i].key, c.key);
      assert.equal(list[i].docNum, c.docNum);
      assert.equal(rows[i].name, c.name);
      assert.ok(rows[i].details.startsWith(`🪪 ${c.docNum}${SEP}🔢 ${c.ninShown}${SEP}`), rows[i].details);
    });
    await close();
  });

  test('two persons without NIN and document number share the key "_"', async () => {
    const { page, close } = await openPage(browser);
    const anonymous = (surname) => buildRecord({
      basic: { surname, personalNumber: undefined, documentNumber: undefined },
      additional: { personalNumber: undefined },
    });
    await showRecord(page, service, anonymous('FIRST<<الأول'));
    await showRecord(page, service, anonymous('SECOND<<الثاني'));
    const list = await historyOf(page);
    assert.deepEqual(list.map((e) => [e.key, e.nin, e.docNum, e.name]), [['_', '', 'مجهول', 'الثاني أحمد']]);
    await close();
  });
});

describe('hand-entered details', () => {
  test('details of a person without document number reach the paragraphs and recompose them', async () => {
    const { page, close } = await openPage(browser);
    await showRecord(page, service, personRecord(5, { basic: { documentNumber: undefined } }));
    await openRegister(page);
    await rowAction(page, 0, '.btn-edit-person');
    assert.ok(await isShown(page, '#edit-modal'));
    assert.ok(await isShown(page, '#history-modal'));
    assert.equal((await editFields(page)).key, '109851415000000005_');
    await saveEdit(page, { father: '  محمد  ', job: 'تاجر' });
    assert.deepEqual(await statusOf(page).then((s) => [s.shown, s.text]), [true, 'تم حفظ التعديلات بنجاح']);
    assert.equal(await isShown(page, '#edit-modal'), false);
    assert.ok(await isShown(page, '#history-modal'));
    await page.waitForFunction(() => document.getElementById('p1').value.includes('بن محمد ...........*'));
    assert.match((await resultOf(page)).p1, /مهنته: تاجر،/);
    assert.equal((await extrasOf(page))['109851415000000005_'].father, 'محمد');
    await close();
  });

  test('an untouched edit stores five empties and "الجزائرية"; a blank one six empties', async () => {
    const key = keyOf(1);
    const { page, close } = await openPage(browser, { storage: { history_extras: { [key]: { note: 'kept' } } } });
    await showRecord(page, service, personRecord(1, { basic: { nationality: 'TUN' } }));
    await openRegister(page);
    await rowAction(page, 0, '.btn-edit-person');
    assert.deepEqual(await editFields(page), {
      key, father: '', mother: '', birthplace: '', address: '', job: '', nationality: 'الجزائرية',
    });
    await saveEdit(page);
    assert.deepEqual((await extrasOf(page))[key], {
      note: 'kept', father: '', mother: '', birthplace: '', address: '', job: '', nationality: 'الجزائرية',
    });
    await page.waitForFunction(() => document.getElementById('p1').value.endsWith('من جنسية الجزائرية'));

    await rowAction(page, 0, '.btn-edit-person');
    await saveEdit(page, { nationality: '   ' });
    assert.deepEqual((await extrasOf(page))[key], {
      note: 'kept', father: '', mother: '', birthplace: '', address: '', job: '', nationality: '',
    });
    await page.waitForFunction(() => document.getElementById('p1').value.endsWith('من جنسية TUN'));
    await close();
  });

  test("another person's details are stored and recompose nothing", async () => {
    const { page, close } = await openPage(browser);
    await showRecord(page, service, personRecord(1));
    await showRecord(page, service, personRecord(2));
    const shown = await resultOf(page);
    await openRegister(page);
    await rowAction(page, 1, '.btn-edit-person');
    await saveEdit(page, { father: 'محمد' });
    await settle(page, 10);
    assert.equal((await statusOf(page)).text, 'تم حفظ التعديلات بنجاح');
    assert.deepEqual(await resultOf(page), shown);
    assert.equal((await extrasOf(page))[keyOf(1)].father, 'محمد');
    await close();
  });

  test('deleting asks first, keeps the details, and a new read brings them back', async () => {
    const { page, close } = await openPage(browser, { storage: { history_extras: { [keyOf(2)]: { father: 'محمد' } } } });
    await showRecord(page, service, personRecord(1));
    await showRecord(page, service, personRecord(2));
    const shown = await resultOf(page);
    await openRegister(page);
    const questions = [];
    let answer = false;
    page.on('dialog', (d) => {
      questions.push(d.message());
      return answer ? d.accept() : d.dismiss();
    });
    await rowAction(page, 0, '.btn-delete-person');
    assert.equal((await historyOf(page)).length, 2);
    answer = true;
    await rowAction(page, 0, '.btn-delete-person');
    assert.deepEqual(questions, ['هل تريد حذف سجل "شخص2 أحمد" نهائياً؟', 'هل تريد حذف سجل "شخص2 أحمد" نهائياً؟']);
    assert.deepEqual((await historyOf(page)).map((e) => e.key), [keyOf(1)]);
    assert.equal((await historyRows(page)).length, 1);
    assert.ok(await isShown(page, '#history-modal'));
    assert.deepEqual(await resultOf(page), shown, 'the person shown stays shown');
    assert.equal((await extrasOf(page))[keyOf(2)].father, 'محمد');

    await page.click('#close-history');
    await showRecord(page, service, personRecord(2));
    assert.deepEqual((await historyOf(page)).map((e) => e.key), [keyOf(2), keyOf(1)]);
    assert.match((await resultOf(page)).p1, /بن محمد /);
    await close();
  });
});

describe('damaged storage', () => {
  test('an unreadable register list fails to the console and keeps the dialog closed', async () => {
    const { page, errors, console: messages, close } = await openPage(browser, { storage: { history_scans: '{broken' } });
    await page.click('#btn-history');
    assert.equal(await isShown(page, '#history-modal'), false);
    assert.ok(errors.some((e) => e instanceof Error && /JSON/.test(e.message)), String(errors));
    await showRecord(page, service, personRecord(1));
    assert.equal((await resultOf(page)).subtitle, 'شخص1 أحمد', 'the read stands');
    assert.ok(consoleTexts(messages).some((t) => t.startsWith('Error saving history')), consoleTexts(messages).join('\n'));
    assert.equal(await page.evaluate(() => localStorage.getItem('history_scans')), '{broken');
    await close();
  });

  test('details that cannot be stored are not reported stored: the editor stays open with them', async () => {
    const cases = [
      ['unreadable details', { history_extras: 'nope' }, null, () => JSON.parse('nope')],
      ['the store refusing the write', {}, fillStorage, () => localStorage.setItem('history_extras', '{"k":{}}')],
    ];
    for (const [what, storage, before, failingStore] of cases) {
      const { page, console: messages, close } = await openPage(browser, { storage });
      await showRecord(page, service, personRecord(1));
      const shown = await resultOf(page);
      assert.match(shown.p1, /^\*السيد شخص1 أحمد بن ........... ...........\*/, what);
      await openRegister(page);
      await rowAction(page, 0, '.btn-edit-person');
      assert.equal((await editFields(page)).nationality, 'الجزائرية', what);
      await before?.(page);
      const stored = await page.evaluate(() => localStorage.getItem('history_extras'));
      const failure = await storeFailure(page, failingStore);
      assert.ok(failure, what);

      await saveEdit(page, { father: 'محمد', job: 'تاجر' });
      const status = await statusOf(page);
      assert.deepEqual([status.shown, status.text, status.icon], [true, `تعذّر حفظ التعديلات: ${failure}`, 'fa fa-times-circle'], what);
      assert.ok(await isShown(page, '#edit-modal'), what);
      assert.ok(await isShown(page, '#history-modal'), what);
      const fields = await editFields(page);
      assert.deepEqual([fields.key, fields.father, fields.job], [keyOf(1), 'محمد', 'تاجر'], what);
      await settle(page, 10);
      assert.deepEqual(await resultOf(page), shown, `${what}: nothing recomposed`);
      assert.equal(await page.evaluate(() => localStorage.getItem('history_extras')), stored, what);
      assert.ok(consoleTexts(messages).some((t) => t.includes(failure)), consoleTexts(messages).join('\n'));
      await page.clock.runFor(5000);
      assert.equal((await statusOf(page)).shown, true, `${what}: the failure stays`);
      await close();
    }
  });
});

describe('storage full', () => {
  test('a full store gives up the oldest entries, never the one just read', async () => {
    const old = Array.from({ length: 6 }, (_, i) => historyEntry(personRecord(6 - i, { images: realSizeImages() })));
    const { page, console: messages, close } = await openPage(browser, { storage: { history_scans: old } });
    await fillStorage(page);
    await showRecord(page, service, personRecord(7, { images: realSizeImages() }));
    const keys = (await historyOf(page)).map((e) => e.key);
    assert.equal(keys[0], keyOf(7));
    const kept = keys.slice(1);
    assert.ok(kept.length >= 3 && kept.length < 6, keys.join());
    assert.deepEqual(kept, old.slice(0, kept.length).map((e) => e.key), 'the oldest went, in order');
    assert.ok(consoleTexts(messages, 'warning').some((t) => t.startsWith('History storage full')));
    const told = (n) => `امتلأت مساحة التخزين، فتم حذف أقدم السجلات من قائمة الأشخاص لحفظ السجل الجديد (عدد السجلات المحذوفة: ${n})`;
    let status = await statusOf(page);
    assert.deepEqual([status.shown, status.text, status.icon], [true, told(old.length - kept.length), 'fa fa-info-circle']);

    // A bigger re-read of the last entry, in place, gives up the one before it instead.
    await fillStorage(page);
    const lastKey = keys[kept.length];
    const bigger = { faceImageBase64: randomBytes(40_000).toString('base64'), signatureImageBase64: randomBytes(6_000).toString('base64') };
    await showRecord(page, service, personRecord(Number(lastKey.slice(10, 18)), { images: bigger }));
    const now = (await historyOf(page)).map((e) => e.key);
    assert.equal(now[0], keyOf(7));
    assert.equal(now.at(-1), lastKey);
    assert.ok(now.length < keys.length, now.join());
    status = await statusOf(page);
    assert.deepEqual([status.shown, status.text], [true, told(keys.length - now.length)]);
    await close();
  });

  test('when not even the new entry fits, nothing is stored and the read stands', async () => {
    const old = [historyEntry(personRecord(1))];
    const { page, console: messages, close } = await openPage(browser, { storage: { history_scans: old } });
    await fillStorage(page);
    const stored = await page.evaluate(() => localStorage.getItem('history_scans'));
    await showRecord(page, service, personRecord(2, { images: realSizeImages() }));
    assert.equal((await resultOf(page)).subtitle, 'شخص2 أحمد');
    assert.equal(await page.evaluate(() => localStorage.getItem('history_scans')), stored);
    assert.ok(consoleTexts(messages).some((t) => t.startsWith('Error saving history')));
    await close();
  });
});

describe('a reopen overtaken by a later composition', () => {
  // The reopen of the first entry waits for the municipality table while `overtake` composes again.
  const cases = [
    ['saving the details of the person being reopened', async (page) => {
      await rowAction(page, 0, '.btn-edit-person');
      await saveEdit(page, { father: 'محمد' });
      await page.waitForFunction(() => document.getElementById('p1').value.includes('بن محمد'));
    }, { registerShown: true, subtitle: 'شخص1 أحمد' }],
    ['reopening another entry', async (page) => {
      await rowAction(page, 1, '.history-item-info');
      await page.waitForFunction(() => getComputedStyle(document.getElementById('history-modal')).display === 'none');
    }, { registerShown: false, subtitle: 'شخص2 أحمد' }],
  ];
  for (const [what, overtake, expected] of cases) {
    test(`the later composition decides: ${what}`, async () => {
      const table = await holdableFile('baladiat.json');
      const { page, close } = await openPage(browser, {
        files: { 'baladiat.json': table.handler },
        storage: { history_scans: [historyEntry(personRecord(1)), historyEntry(personRecord(2))] },
      });
      await openRegister(page);
      const held = table.holdNext();
      await rowAction(page, 0, '.history-item-info');
      await held.arrived;
      await overtake(page);
      const shown = await resultOf(page);

      const answered = page.waitForResponse((r) => r.url().endsWith('/baladiat.json'));
      held.release();
      await answered;
      await settle(page, 10);
      assert.equal(await isShown(page, '#history-modal'), expected.registerShown);
      assert.equal(await isShown(page, '#edit-modal'), false);
      assert.deepEqual(await resultOf(page), shown);
      assert.equal(shown.subtitle, expected.subtitle);
      await close();
    });
  }
});
