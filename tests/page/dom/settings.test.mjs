// The settings dialog: defaults, saving as typed, the old-template reset.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, reloadPage, statusOf, isShown, showRecord, resultOf } from '../../support/page/chromium_page.mjs';
import { storageOf } from '../../support/page/local_storage.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';
import { fillStorage, storeFailure } from '../../support/page/local_storage.mjs';

const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';
const DEFAULTS = {
  p1_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب] [الام]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
  p2_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
  p3_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الوطني]، [مهنة]، من جنسية [جنسية]',
};
const FIELDS = { api_url: '#setting-api-url', p1_tpl: '#setting-p1', p2_tpl: '#setting-p2', p3_tpl: '#setting-p3' };
const SETTING_KEYS = Object.keys(FIELDS);

let browser;
let service;
before(async () => {
  service = await startReaderService();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await service?.close();
});

const fieldsOf = async (page) => Object.fromEntries(
  await Promise.all(Object.entries(FIELDS).map(async ([key, selector]) => [key, await page.inputValue(selector)])));
const settingsIn = (storage) => Object.fromEntries(SETTING_KEYS.filter((k) => k in storage).map((k) => [k, storage[k]]));

test('nothing stored: the defaults show, and saving unchanged stores them', async () => {
  const { page, close } = await openPage(browser);
  assert.deepEqual(await fieldsOf(page), { api_url: DEFAULT_API_URL, ...DEFAULTS });
  assert.deepEqual(settingsIn(await storageOf(page)), {});
  assert.equal(await page.textContent('.placeholder-note'),
    'المتغيرات المتاحة: [تشريف] [اللقب] [الاسم] [بن] [الاب] [الام] [اللاتينية] [المولود] [مكان] [تاريخ] [شهادة] [العنوان] [الهوية] [الوطني] [الاصدار] [مهنة] [جنسية]');

  await page.click('#btn-settings');
  assert.equal(await isShown(page, '#settings-modal'), true);
  await page.click('#btn-save-settings');
  assert.equal(await isShown(page, '#settings-modal'), false);
  assert.deepEqual(settingsIn(await storageOf(page)), { api_url: DEFAULT_API_URL, ...DEFAULTS });
  const status = await statusOf(page);
  assert.deepEqual([status.shown, status.text, status.icon], [true, 'تم حفظ الإعدادات!', 'fa fa-check-circle']);
  await page.clock.runFor(4000);
  assert.equal((await statusOf(page)).shown, false);
  await close();
});

test('saving stores each field as typed; an empty one means the default where it is read', async () => {
  const { page, close } = await openPage(browser);
  await page.click('#btn-settings');
  await page.fill('#setting-api-url', '');
  await page.fill('#setting-p1', '');
  await page.fill('#setting-p2', '  [الاسم]  \n');
  await page.fill('#setting-p3', '[اللقب]');
  await page.click('#btn-save-settings');
  assert.deepEqual(settingsIn(await storageOf(page)), { api_url: '', p1_tpl: '', p2_tpl: '  [الاسم]  \n', p3_tpl: '[اللقب]' });

  await showRecord(page, service, buildRecord());
  const result = await resultOf(page);
  assert.match(result.p1, /^\*السيد بن علي أحمد بن /);
  assert.equal(result.p2, '  أحمد  \n');
  assert.equal(result.p3, 'بن علي');

  await reloadPage(page);
  assert.deepEqual(await fieldsOf(page), { api_url: DEFAULT_API_URL, p1_tpl: DEFAULTS.p1_tpl, p2_tpl: '  [الاسم]  \n', p3_tpl: '[اللقب]' });
  assert.deepEqual(settingsIn(await storageOf(page)), { api_url: '', p1_tpl: '', p2_tpl: '  [الاسم]  \n', p3_tpl: '[اللقب]' });
  await close();
});

test('closing keeps what was typed and stores nothing', async () => {
  const { page, close } = await openPage(browser, { storage: { p1_tpl: '[الاسم]' } });
  await page.click('#btn-settings');
  await page.fill('#setting-p1', '[اللقب] typed');
  await page.fill('#setting-api-url', 'http://typed.local/x');
  await page.click('#close-settings');
  assert.equal(await isShown(page, '#settings-modal'), false);
  await page.click('#btn-settings');
  assert.equal(await page.inputValue('#setting-p1'), '[اللقب] typed');
  assert.equal(await page.inputValue('#setting-api-url'), 'http://typed.local/x');
  assert.deepEqual(settingsIn(await storageOf(page)), { p1_tpl: '[الاسم]' });
  await page.click('#close-settings');
  await showRecord(page, service, buildRecord());
  assert.equal((await resultOf(page)).p1, 'أحمد');
  await close();
});

test('a save the store refuses shows its failure and keeps the dialog open with what was typed', async () => {
  const { page, close } = await openPage(browser);
  await page.click('#btn-settings');
  const typed = { api_url: 'http://office.local/api/readbio.php', p1_tpl: '[الاسم] typed', p2_tpl: DEFAULTS.p2_tpl, p3_tpl: DEFAULTS.p3_tpl };
  await page.fill(FIELDS.api_url, typed.api_url);
  await page.fill(FIELDS.p1_tpl, typed.p1_tpl);
  await fillStorage(page);
  const failure = await storeFailure(page, () => localStorage.setItem('api_url', 'http://office.local/api/readbio.php'));
  assert.ok(failure);
  await page.click('#btn-save-settings');
  const status = await statusOf(page);
  assert.deepEqual([status.shown, status.text, status.icon], [true, `تعذّر حفظ الإعدادات: ${failure}`, 'fa fa-times-circle']);
  assert.equal(await isShown(page, '#settings-modal'), true);
  assert.deepEqual(await fieldsOf(page), typed);
  assert.deepEqual(settingsIn(await storageOf(page)), {});
  await page.clock.runFor(5000);
  assert.equal((await statusOf(page)).shown, true, 'the failure stays');
  await close();
});

test('templates of the old "{prenome}" form are dropped at start, only when the first has it', async () => {
  const custom = { api_url: 'http://office.local/api/readbio.php', p2_tpl: '[الاسم] شاهد', p3_tpl: '[الاسم] وارث' };
  const cases = [
    ['first template of the old form', { ...custom, p1_tpl: 'السيد {nome} {prenome}' }, { api_url: custom.api_url }, { api_url: custom.api_url, ...DEFAULTS }],
    ['old mark only in the second', { ...custom, p1_tpl: '[الاسم]', p2_tpl: '{prenome}' }, { ...custom, p1_tpl: '[الاسم]', p2_tpl: '{prenome}' },
      { ...custom, p1_tpl: '[الاسم]', p2_tpl: '{prenome}' }],
    ['custom templates stay', { ...custom, p1_tpl: '[اللقب] {nome}' }, { ...custom, p1_tpl: '[اللقب] {nome}' }, { ...custom, p1_tpl: '[اللقب] {nome}' }],
  ];
  for (const [what, stored, kept, shown] of cases) {
    const { page, close } = await openPage(browser, { storage: stored });
    assert.deepEqual(settingsIn(await storageOf(page)), kept, what);
    assert.deepEqual(await fieldsOf(page), shown, what);
    await close();
  }
});
