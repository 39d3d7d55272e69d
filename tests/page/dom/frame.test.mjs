// The page frame: the document, script start, title bar, status line and dialogs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, statusOf, isShown, readThroughUi, settle } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';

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

test('the document: language, direction, head order, fonts and what shows at load', async () => {
  const { page, close, errors } = await openPage(browser);
  const doc = await page.evaluate(() => {
    const head = [...document.head.querySelectorAll('link[rel=stylesheet], style')];
    const importRule = document.styleSheets[0].cssRules[0];
    return {
      lang: document.documentElement.lang,
      dir: document.documentElement.dir,
      charset: document.characterSet,
      title: document.title,
      description: document.querySelector('meta[name=description]').content,
      head: head.map((el) => (el.tagName === 'STYLE' ? `style:${el.media}` : el.getAttribute('href'))),
      firstRule: importRule instanceof CSSImportRule ? importRule.href : null,
      lastInBody: document.body.lastElementChild.outerHTML,
    };
  });
  assert.deepEqual(doc, {
    lang: 'ar',
    dir: 'rtl',
    charset: 'UTF-8',
    title: 'zeko',
    description: 'ZEKO — تطبيق قراءة البطاقات الذكية للموثقين',
    head: ['styles.css', 'https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/css/font-awesome.min.css', 'style:print'],
    firstRule: 'https://fonts.googleapis.com/css2?family=Tajawal:wght@300;400;500;700;800&family=Cairo:wght@400;600;700&display=swap',
    lastInBody: '<script src="main.js"></script>',
  });

  for (const id of ['#status-container', '#results-view', '#settings-modal', '#blacklist-modal', '#history-modal', '#edit-modal', '#crt-section']) {
    assert.equal(await isShown(page, id), false, id);
  }
  assert.equal(await isShown(page, '#empty-state'), true);
  const printArea = await page.locator('#pdf-print-area').boundingBox();
  assert.ok(printArea.x + printArea.width <= 0, 'print area out of sight');
  // The sidebar stands at the window's right edge, the close control at its top-left corner.
  const sidebar = await page.locator('.sidebar').boundingBox();
  const closeControl = await page.locator('#titlebar-close').boundingBox();
  assert.ok(1280 - (sidebar.x + sidebar.width) <= 1, 'sidebar at the right edge (inside the panel border)');
  assert.equal(closeControl.x, 0);
  assert.deepEqual(errors, []);
  await close();
});

test('without the shell object the script stops at once and nothing reacts', async () => {
  const before = service.count('readers');
  const { page, close, errors } = await openPage(browser, { shell: false, waitForCheck: false });
  await page.clock.runFor(6000);
  await page.click('#btn-settings');
  await page.click('#btn-read');
  assert.equal(errors.length, 1);
  assert.match(errors[0].message, /__SHELL__|undefined/);
  assert.equal(await page.textContent('#step-service-detail'), 'جاري الاتصال...');
  assert.equal(await page.getAttribute('#step-service-icon i', 'class'), 'fa fa-circle-o-notch fa-spin');
  assert.equal(await isShown(page, '#settings-modal'), false);
  assert.equal(await isShown(page, '#status-container'), false);
  assert.equal(service.count('readers'), before);
  await close();
});

test('title bar: controls call the window, presses elsewhere on the bar start one drag', async () => {
  const { page, calls, close } = await openPage(browser);
  const reset = () => page.evaluate(() => { window.__testShellCalls.length = 0; });

  const controls = [['#titlebar-minimize', 'minimize'], ['#titlebar-maximize', 'toggleMaximize'], ['#titlebar-close', 'close']];
  for (const [selector, call] of controls) {
    await reset();
    await page.click(selector);
    await settle(page);
    assert.deepEqual(await calls(), [call], selector);
  }

  const bar = await page.locator('.titlebar').boundingBox();
  const center = async (selector) => {
    const box = await page.locator(selector).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  };
  const dragPoints = {
    logo: await center('.titlebar-logo'),
    name: await center('.titlebar-app-name'),
    subtitle: await center('.titlebar-app-subtitle'),
    'empty part of the bar': [bar.x + bar.width / 2, bar.y + bar.height / 2],
  };
  for (const [what, [x, y]] of Object.entries(dragPoints)) {
    await reset();
    await page.mouse.move(x, y);
    await page.mouse.down({ button: what === 'name' ? 'right' : 'left' });
    await page.mouse.up({ button: what === 'name' ? 'right' : 'left' });
    await settle(page);
    assert.deepEqual(await calls(), ['startDragging'], what);
  }
  await close();
});

test('status line: each message owns its timer', async (t) => {
  const { page, close } = await openPage(browser);
  const saveSettings = async () => {
    await page.click('#btn-settings');
    await page.click('#btn-save-settings');
  };

  await t.test('an error 3 s after a success outlives the success timer', async () => {
    await saveSettings();
    assert.equal((await statusOf(page)).text, 'تم حفظ الإعدادات!');
    await page.clock.runFor(3000);
    await page.click('#btn-read');
    await page.clock.runFor(1500);
    const status = await statusOf(page);
    assert.deepEqual(status, { shown: true, text: 'يرجى إدخال جميع بيانات MRZ أولاً', color: 'rgb(240, 96, 111)', icon: 'fa fa-times-circle' });
    await page.clock.runFor(60_000);
    assert.equal((await statusOf(page)).shown, true);
  });

  await t.test('a second success 3 s after the first stays its full 4 s', async () => {
    await saveSettings();
    await page.clock.runFor(3000);
    await saveSettings();
    const status = await statusOf(page);
    assert.deepEqual(status, { shown: true, text: 'تم حفظ الإعدادات!', color: 'rgb(34, 197, 94)', icon: 'fa fa-check-circle' });
    await page.clock.runFor(3999);
    assert.equal((await statusOf(page)).shown, true);
    await page.clock.runFor(1);
    assert.equal((await statusOf(page)).shown, false);
  });

  await t.test("a read's own progress line cancels the timer of the message before it", async () => {
    await saveSettings();
    await page.clock.runFor(3000);
    service.reply('read', { body: buildRecord() });
    const release = service.hold('read');
    try {
      const reads = service.count('read');
      await page.fill('#mrz-doc-num', '123456789');
      await page.fill('#mrz-dob', '15/08/1985');
      await page.fill('#mrz-doe', '01/01/2030');
      await page.click('#btn-read');
      await service.waitFor('read', reads + 1);
      await page.clock.runFor(1500);
      const status = await statusOf(page);
      assert.deepEqual([status.shown, status.text, status.icon], [true, 'جاري قراءة البطاقة...', 'fa fa-spinner fa-spin']);
    } finally {
      release();
    }
    await page.waitForFunction(() => !document.getElementById('btn-read').disabled);
  });

  await t.test('markup in a message shows as text', async () => {
    const text = '<b id="injected">x</b><img src=x onerror="window.__hit=1">';
    service.reply('read', { status: 500, body: { messages: text } });
    await readThroughUi(page);
    assert.equal((await statusOf(page)).text, text);
    assert.equal(await page.locator('#injected').count(), 0);
    assert.equal(await page.evaluate(() => window.__hit), undefined);
  });
  await close();
});

test('dialogs: later ones cover earlier ones; backdrop and keys leave them open', async () => {
  const { page, close } = await openPage(browser);
  const topDialogAtCenter = () => page.evaluate(() => document.elementFromPoint(640, 410)?.closest('.modal')?.id ?? null);

  await page.click('#btn-settings');
  await page.fill('#setting-api-url', 'http://typed.example/not-saved');
  await page.mouse.click(8, 420);
  await page.keyboard.press('Escape');
  assert.equal(await isShown(page, '#settings-modal'), true);

  await page.click('#btn-view-blacklist');
  assert.equal(await topDialogAtCenter(), 'blacklist-modal');
  await page.click('#close-blacklist');
  assert.equal(await topDialogAtCenter(), 'settings-modal');
  assert.equal(await page.inputValue('#setting-api-url'), 'http://typed.example/not-saved');
  await page.click('#close-settings');
  assert.equal(await isShown(page, '#settings-modal'), false);

  // All four open at once: document order decides which one is on top.
  await page.evaluate(() => {
    for (const id of ['edit-modal', 'history-modal', 'blacklist-modal', 'settings-modal']) {
      document.getElementById(id).style.display = 'flex';
    }
  });
  assert.equal(await topDialogAtCenter(), 'edit-modal');
  await page.click('#close-edit');
  assert.equal(await topDialogAtCenter(), 'history-modal');
  await page.click('#close-history');
  assert.equal(await topDialogAtCenter(), 'blacklist-modal');
  await close();
});
