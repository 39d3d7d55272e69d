// Sanctions list: download through the shell's fetch or the webview's, reduction to names, the
// list dialog and the screening of every person shown. The list's host is answered locally.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser, openPage, showRecord, statusOf, isShown, settle, ROOT } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';
import { consolidatedList } from '../../fixtures/sanctions/generate.mjs';
import { SANCTIONS_LIST_URL, sanctionsRoute } from '../../support/page/outside_hosts.mjs';
import { consoleTexts } from '../../support/page/chromium_page.mjs';

const FIXTURES = path.join(ROOT, 'tests/fixtures/sanctions');
const fixture = (name) => fs.readFile(path.join(FIXTURES, name), 'utf8');
const WARNING = 'هذا الشخص قد يكون موجوداً في قائمة الأمم المتحدة للعقوبات! ';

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

const buttonOf = (page) => page.evaluate(() => {
  const b = document.getElementById('btn-update-blacklist');
  return { icon: b.querySelector('i')?.className, text: b.textContent.trim(), disabled: b.disabled };
});

const storedList = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('un_blacklist')));

// Presses the update button in the settings dialog and waits until the download has ended.
async function update(page) {
  if (!(await isShown(page, '#settings-modal'))) await page.click('#btn-settings');
  await page.click('#btn-update-blacklist');
  await page.waitForFunction(() => !document.getElementById('btn-update-blacklist').textContent.includes('جاري التحميل...'));
}

async function openList(page) {
  if (!(await isShown(page, '#settings-modal'))) await page.click('#btn-settings');
  await page.click('#btn-view-blacklist');
}

const listArea = (page) => page.evaluate(() => Array.from(document.getElementById('blacklist-list').children, (el) => ({
  cls: el.className,
  name: el.querySelector('.blacklist-item-name')?.textContent ?? null,
  aliases: el.querySelector('.blacklist-item-aliases')?.textContent ?? null,
  text: el.textContent,
  elements: el.querySelectorAll('*').length,
})));

describe('download', () => {
  test('goes through the shell fetch as a bare GET and keeps one entry per individual', async () => {
    const { page, close } = await openPage(browser);
    const xml = await fixture('small.xml');
    await page.evaluate((body) => {
      window.__fetchCalls = [];
      window.__SHELL_PLUGIN_HTTP__ = {
        fetch: (...args) => {
          window.__fetchCalls.push(JSON.parse(JSON.stringify(args)));
          return new Promise((resolve) => { window.__release = () => resolve(new Response(body, { status: 200 })); });
        },
      };
    }, xml);
    await page.click('#btn-settings');
    await page.click('#btn-update-blacklist');
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-spinner fa-spin', text: 'جاري التحميل...', disabled: true });
    assert.deepEqual(await page.evaluate(() => window.__fetchCalls), [[SANCTIONS_LIST_URL, { method: 'GET' }]]);
    await page.evaluate(() => window.__release());
    await page.waitForFunction(() => document.getElementById('btn-update-blacklist').textContent.includes('تم التحديث'));

    assert.deepEqual(await storedList(page), [
      { fullName: 'KARVEL DOSTAMIR ULVENKO', aliases: ['KARVEL THE ELDER', '', 'STRASSBERG MÜLLER'] },
      { fullName: 'OZDARIN FELMARK', aliases: ['OZZY FELMARK'] },
      { fullName: '', aliases: ['NAMELESS WANDERER'] },
      { fullName: 'TESSALY QUORVEN', aliases: [] },
    ]);
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-check', text: 'تم التحديث (4 شخص)', disabled: true });
    await page.clock.runFor(2999);
    assert.equal((await buttonOf(page)).disabled, true);
    await page.clock.runFor(1);
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-download', text: 'تحديث القائمة', disabled: false });
    await close();
  });

  test('a list of realistic size parses to the same names as its source', async () => {
    const { xml, expected } = consolidatedList();
    const { page, close } = await openPage(browser, { routes: [sanctionsRoute(xml)] });
    await update(page);
    assert.equal((await buttonOf(page)).text, `تم التحديث (${expected.length} شخص)`);
    assert.deepEqual(await storedList(page), expected);
    await close();
  });

  test('a well-formed document without individuals stores an empty list', async () => {
    const { page, close } = await openPage(browser, { routes: [sanctionsRoute(await fixture('no-individuals.xml'))] });
    await update(page);
    assert.equal((await buttonOf(page)).text, 'تم التحديث (0 شخص)');
    assert.deepEqual(await storedList(page), []);
    await openList(page);
    assert.deepEqual(await listArea(page), [], 'an empty list, not the no-data line');
    await close();
  });

  test('element names count only as written, in upper case', async () => {
    const xml = `<?xml version="1.0" encoding="UTF-8"?>
<CONSOLIDATED_LIST>
  <INDIVIDUALS>
    <INDIVIDUAL>
      <first_name>DECOY</first_name>
      <FIRST_NAME>Vardan</FIRST_NAME>
      <Second_Name>DECOY</Second_Name>
      <SECOND_NAME>Oreli</SECOND_NAME>
      <INDIVIDUAL_ALIAS><alias_name>decoy alias</alias_name><ALIAS_NAME>Vardo</ALIAS_NAME></INDIVIDUAL_ALIAS>
      <Alias_Name>another decoy</Alias_Name>
    </INDIVIDUAL>
    <individual><FIRST_NAME>Lower Case</FIRST_NAME></individual>
    <Individual><FIRST_NAME>Mixed Case</FIRST_NAME></Individual>
    <INDIVIDUAL><Third_Name>Only Decoys</Third_Name><third_name>x</third_name><Alias_name>y</Alias_name></INDIVIDUAL>
  </INDIVIDUALS>
</CONSOLIDATED_LIST>`;
    const { page, close } = await openPage(browser, { routes: [sanctionsRoute(xml)] });
    await update(page);
    assert.equal((await buttonOf(page)).text, 'تم التحديث (2 شخص)');
    assert.deepEqual(await storedList(page), [
      { fullName: 'VARDAN ORELI', aliases: ['VARDO'] },
      { fullName: '', aliases: [] },
    ]);
    await close();
  });

  const failures = [
    { name: 'HTTP 404', route: sanctionsRoute({ status: 404, body: 'gone', contentType: 'text/plain' }), text: 'HTTP 404' },
    { name: 'a damaged document', route: sanctionsRoute(() => fixture('damaged.xml')), text: 'الخادم أعاد بيانات غير صحيحة' },
    { name: 'a bridge failure (a plain text)', bridgeRejects: 'error sending request for url (https://scsanctions.un.org/)', text: 'error sending request for url (https://scsanctions.un.org/)' },
  ];
  for (const { name, route, bridgeRejects, text } of failures) {
    test(`failure: ${name}`, async () => {
      const previous = [{ fullName: 'KEPT ENTRY', aliases: [] }];
      const { page, close } = await openPage(browser, { routes: route ? [route] : [], storage: { un_blacklist: previous } });
      if (bridgeRejects) {
        await page.evaluate((t) => { window.__SHELL_PLUGIN_HTTP__ = { fetch: () => Promise.reject(t) }; }, bridgeRejects);
      }
      await update(page);
      assert.deepEqual(await buttonOf(page), { icon: 'fa fa-times', text: 'فشل التحميل', disabled: false });
      const status = await statusOf(page);
      assert.equal(status.text, `فشل تحديث القائمة السوداء: ${text}`);
      assert.equal(status.icon, 'fa fa-times-circle');
      assert.deepEqual(await storedList(page), previous);
      await page.clock.runFor(3000);
      assert.deepEqual(await buttonOf(page), { icon: 'fa fa-download', text: 'تحديث القائمة', disabled: false });
      await close();
    });
  }

  test('a press while the failure label shows remembers the normal label', async () => {
    const { page, close } = await openPage(browser, { routes: [sanctionsRoute({ status: 503, body: '' })] });
    await update(page);
    await page.clock.runFor(1000);
    await update(page);
    assert.equal((await buttonOf(page)).text, 'فشل التحميل');
    await page.clock.runFor(3000);
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-download', text: 'تحديث القائمة', disabled: false });
    await close();
  });
});

describe('list dialog', () => {
  test('shows the first 100, counts the others, and searches names and aliases in any case', async () => {
    const { expected } = consolidatedList({ individuals: 130 });
    const planted = { fullName: '<IMG SRC=X ONERROR=ALERT(1)>', aliases: ['', 'QWERTZ HIDDEN'] };
    const list = [...expected, planted];
    const { page, close } = await openPage(browser, { storage: { un_blacklist: list } });
    await openList(page);
    assert.ok(await isShown(page, '#settings-modal'), 'the settings dialog stays beneath');
    let rows = await listArea(page);
    assert.equal(rows.length, 101);
    assert.deepEqual(rows.slice(0, 100).map((r) => r.name), list.slice(0, 100).map((e) => e.fullName));
    assert.deepEqual(rows[100], { cls: 'blacklist-more', name: null, aliases: null, text: '... وهناك 31 آخرين (استخدم البحث)', elements: 0 });
    const withAliases = list.findIndex((e) => e.aliases.length > 0);
    assert.equal(rows[withAliases].aliases, `الأسماء المستعارة: ${list[withAliases].aliases.join(', ')}`);
    const withoutAliases = list.findIndex((e) => e.aliases.length === 0);
    assert.equal(rows[withoutAliases].aliases, null);

    await page.fill('#blacklist-search', '  qwertz hid ');
    rows = await listArea(page);
    assert.deepEqual(rows.map((r) => [r.name, r.aliases, r.elements]), [[planted.fullName, 'الأسماء المستعارة: , QWERTZ HIDDEN', 2]]);

    const word = list[7].fullName.split(' ')[0].toLowerCase();
    await page.fill('#blacklist-search', word);
    const wanted = list.filter((e) => e.fullName.includes(word.toUpperCase()) || e.aliases.some((a) => a.includes(word.toUpperCase())));
    assert.deepEqual((await listArea(page)).map((r) => r.name), wanted.slice(0, 100).map((e) => e.fullName));

    await page.fill('#blacklist-search', 'NO SUCH NAME ANYWHERE');
    assert.deepEqual(await listArea(page), []);

    await page.click('#close-blacklist');
    await page.click('#btn-view-blacklist');
    assert.equal(await page.inputValue('#blacklist-search'), '', 'reopening empties the search');
    assert.equal((await listArea(page)).length, 101);
    await close();
  });

  test('without a list: the no-data line; a damaged list keeps what was shown', async () => {
    const { page, console: messages, close } = await openPage(browser);
    await openList(page);
    assert.deepEqual((await listArea(page)).map((r) => r.text), ['لا توجد بيانات. يرجى تحديث القائمة أولاً.']);
    await page.evaluate(() => localStorage.setItem('un_blacklist', JSON.stringify([{ fullName: 'ONE', aliases: [] }])));
    await page.fill('#blacklist-search', 'o');
    assert.deepEqual((await listArea(page)).map((r) => r.name), ['ONE']);
    await page.evaluate(() => localStorage.setItem('un_blacklist', '[{"fullName": "ON'));
    await page.fill('#blacklist-search', 'on');
    assert.deepEqual((await listArea(page)).map((r) => r.name), ['ONE']);
    assert.ok(consoleTexts(messages).some((t) => /JSON/.test(t)));
    await close();
  });
});

describe('screening', () => {
  const list = [
    { fullName: '', aliases: ['ZORBAK KELVANI', 'DOSTAMIR'] },
    { fullName: 'KARVEL DOSTAMIR ULVENKO', aliases: ['KARVEL THE ELDER'] },
    { fullName: 'ABDELKARIMOV TESS', aliases: [] },
    { fullName: 'MIRAN OSTEVAL', aliases: ['ZORBAK KELVANI'] },
    { fullName: 'ZORBAK KELVANI', aliases: [] },
    { fullName: 'SOLO QUENTAR BRAVIK DELMONT', aliases: [] },
    { fullName: 'AMBROS BELVANE CORDIX DRAVEN ELQUIST', aliases: [] },
  ];
  // [Latin surname, Latin given names, the listed name the warning shows, or null]
  const cases = [
    ['KAR VEL', 'DOS', null, 'parts all shorter than 4 give no token'],
    ['dostamir', 'LI', 'KARVEL DOSTAMIR ULVENKO', 'one long part decides alone, in any case'],
    ['KARIM', 'BO', 'ABDELKARIMOV TESS', 'a token matches inside a longer word'],
    ['KARVEL', 'SMITH', null, 'two tokens need both'],
    ['KARVEL', 'ULVENKO', 'KARVEL DOSTAMIR ULVENKO', 'two tokens, both found'],
    ['KARVEL', 'NOBODY ULVENKO', 'KARVEL DOSTAMIR ULVENKO', 'three tokens need two'],
    ['SOLO QUENTAR', 'NOBODY NEMO', null, 'four tokens need three'],
    ['SOLO QUENTAR', 'BRAVIK NOBODY', 'SOLO QUENTAR BRAVIK DELMONT', 'four tokens, three found'],
    ['QUENTAR QUENTAR', 'NOBODY', 'SOLO QUENTAR BRAVIK DELMONT', 'a repeated token counts each time'],
    ['AMBROS BELVANE', 'NOBODY NEMO NIEMAND', null, 'five tokens need three'],
    ['AMBROS NOBODY', 'BELVANE NEMO CORDIX', 'AMBROS BELVANE CORDIX DRAVEN ELQUIST', 'five tokens, three found'],
    ['AMBROS BELVANE CORDIX', 'NOBODY NEMO NIEMAND', null, 'six tokens need four'],
    ['AMBROS BELVANE CORDIX', 'DRAVEN NEMO NIEMAND', 'AMBROS BELVANE CORDIX DRAVEN ELQUIST', 'six tokens, four found'],
    ['ZORBAK', 'KELVANI', 'MIRAN OSTEVAL', 'an alias match names the first entry by its full name; an empty full name never matches'],
  ];

  const warningOf = (page) => page.evaluate(() => ({
    shown: getComputedStyle(document.getElementById('blacklist-warning')).display === 'block',
    text: document.getElementById('blacklist-warning-text').textContent,
  }));

  test('token rules', async () => {
    const { page, close } = await openPage(browser, { storage: { un_blacklist: list } });
    for (const [surname, name, listed, why] of cases) {
      await showRecord(page, service, buildRecord({ basic: { surname: `${surname}<<لقب`, name: `${name}<<اسم` } }));
      const warning = await warningOf(page);
      assert.equal(warning.shown, listed !== null, why);
      if (listed !== null) assert.equal(warning.text, `${WARNING}(${listed})`, why);
    }
    await close();
  });

  test('no list screens nobody; a damaged list warns nobody and says so on the console', async () => {
    const { page, console: messages, close } = await openPage(browser);
    const record = buildRecord({ basic: { surname: 'KARVEL<<لقب', name: 'ULVENKO<<اسم' } });
    await showRecord(page, service, record);
    assert.equal((await warningOf(page)).shown, false);
    assert.deepEqual(consoleTexts(messages).filter((t) => t.includes('Blacklist')), []);

    await page.evaluate((l) => localStorage.setItem('un_blacklist', JSON.stringify(l)), list);
    await showRecord(page, service, record);
    assert.equal((await warningOf(page)).shown, true);

    await page.evaluate(() => localStorage.setItem('un_blacklist', 'not json'));
    await showRecord(page, service, record);
    await settle(page);
    assert.equal((await warningOf(page)).shown, false);
    assert.ok(consoleTexts(messages).some((t) => t.startsWith('Blacklist check error')), consoleTexts(messages).join('\n'));
    await close();
  });
});
