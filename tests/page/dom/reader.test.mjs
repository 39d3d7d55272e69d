// The reader-service client: status steps, the MRZ form, the read and the page-image capture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, stepsOf, statusOf, readThroughUi, showRecord, resultOf, isShown } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord, readerLists } from '../../support/fake_reader_service.mjs';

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

const CONNECTED = { state: 'success', icon: 'fa fa-server', detail: 'متصلة' };
const NOT_RUNNING = { state: 'error', icon: 'fa fa-server', detail: 'الخدمة غير مشغّلة' };
const READER_RESET = { state: 'pending', icon: 'fa fa-usb', detail: '—' };
const CARD_RESET = { state: 'pending', icon: 'fa fa-credit-card', detail: '—' };
const INSERT_CARD = { state: 'pending', icon: 'fa fa-credit-card', detail: 'أدخل البطاقة' };
const CARD_PRESENT = { state: 'success', icon: 'fa fa-credit-card', detail: 'البطاقة موجودة ✓' };
const readerOk = (detail) => ({ state: 'success', icon: 'fa fa-usb', detail });
const list = (...entries) => ({ body: entries });

// Runs the next scheduled check and waits until it has written the steps. Checks fall due every
// 5000 ms from load, so from one due time this lands on the next one and never past its limit.
async function nextCheck(page) {
  const seen = service.count('readers');
  await page.clock.runFor(5000);
  await service.waitFor('readers', seen + 1);
  await page.waitForFunction(() => !document.getElementById('step-service').classList.contains('step-pending'));
  return stepsOf(page);
}

test('reader check: every outcome of the steps and the scanner row', async () => {
  const { page, close } = await openPage(browser);
  const name22 = 'R'.repeat(22);
  const name23 = `${'S'.repeat(22)}T`;
  const cases = [
    ['empty list', readerLists.none, CONNECTED, { state: 'error', icon: 'fa fa-usb', detail: 'لا يوجد قارئ' }, CARD_RESET, 'none'],
    ['object instead of a list', readerLists.object, CONNECTED, { state: 'error', icon: 'fa fa-usb', detail: 'لا يوجد قارئ' }, CARD_RESET, 'none'],
    ['hasCard false', list({ name: 'A', hasCard: false }), CONNECTED, readerOk('A'), INSERT_CARD, 'none'],
    ['hasCard missing', list({ name: 'A' }), CONNECTED, readerOk('A'), INSERT_CARD, 'none'],
    ['hasCard "false"', list({ name: 'A', hasCard: 'false' }), CONNECTED, readerOk('A'), INSERT_CARD, 'none'],
    ['hasCard 1', list({ name: 'A', hasCard: 1 }), CONNECTED, readerOk('A'), INSERT_CARD, 'none'],
    ['hasCard true, second entry ignored', list({ name: 'A', hasCard: true }, { name: 'B C9002', hasCard: false }), CONNECTED, readerOk('A'), CARD_PRESENT, 'none'],
    ['hasCard "true"', list({ name: 'A', hasCard: 'true' }), CONNECTED, readerOk('A'), CARD_PRESENT, 'none'],
    ['name missing', list({ hasCard: true }), CONNECTED, readerOk('قارئ غير معروف'), CARD_PRESENT, 'none'],
    ['name empty', list({ name: '', hasCard: false }), CONNECTED, readerOk('قارئ غير معروف'), INSERT_CARD, 'none'],
    ['name of 22 characters', list({ name: name22 }), CONNECTED, readerOk(name22), INSERT_CARD, 'none'],
    ['name of 23 characters', list({ name: name23 }), CONNECTED, readerOk(`${'S'.repeat(22)}…`), INSERT_CARD, 'none'],
    ['scanner model', readerLists.scanner, CONNECTED, readerOk('CARD READER C9002_PCSC…'), CARD_PRESENT, 'flex'],
    ['C9002 only past the cut', list({ name: `${'X'.repeat(25)}C9002`, hasCard: false }), CONNECTED, readerOk(`${'X'.repeat(22)}…`), INSERT_CARD, 'flex'],
    ['c9002 in lower case', list({ name: 'card reader c9002_pcsc 0', hasCard: true }), CONNECTED, readerOk('card reader c9002_pcsc…'), CARD_PRESENT, 'none'],
    ['HTTP 503, no JSON', readerLists.unavailable, { state: 'error', icon: 'fa fa-server', detail: 'HTTP 503' }, READER_RESET, CARD_RESET, 'none'],
    ['HTTP 500 with messages', { status: 500, body: { messages: 'Le service est en cours de redémarrage, patientez', message: 'm' } },
      { state: 'error', icon: 'fa fa-server', detail: 'Le service est en cours de red' }, READER_RESET, CARD_RESET, 'none'],
    ['HTTP 404 with message', { status: 404, body: { message: 'Not here' } }, { state: 'error', icon: 'fa fa-server', detail: 'Not here' }, READER_RESET, CARD_RESET, 'none'],
    ['OK reply that is no JSON', { body: 'terminal list' }, NOT_RUNNING, READER_RESET, CARD_RESET, 'none'],
    ['reply withheld by cross-origin rules', { body: [{ name: 'A', hasCard: true }], cors: false }, NOT_RUNNING, READER_RESET, CARD_RESET, 'none'],
    ['markup in the name', list({ name: '<i id="x">R</i>', hasCard: true }), CONNECTED, readerOk('<i id="x">R</i>'), CARD_PRESENT, 'none'],
  ];
  // Each case follows a check that left every step set, so a step left untouched would show.
  for (const [what, reply, service_, reader, card, scannerRow] of cases) {
    service.reply('readers', readerLists.scanner);
    await nextCheck(page);
    service.reply('readers', reply);
    const steps = await nextCheck(page);
    assert.deepEqual(steps, { service: service_, reader, card, scannerRow }, what);
  }
  await close();
});

test('reader check: 3000 ms for the whole exchange, the body included', async (t) => {
  const { page, close } = await openPage(browser);
  for (const slowBody of [false, true]) {
    await t.test(slowBody ? 'the body stalls' : 'the reply stalls', async () => {
      service.reply('readers', readerLists.card);
      const seen = service.count('readers');
      const release = service.hold('readers', { slowBody });
      await page.clock.runFor(5000);
      await service.waitFor('readers', seen + 1);
      await page.clock.runFor(2999);
      assert.equal((await stepsOf(page)).service.detail, 'جاري الاتصال...');
      await page.clock.runFor(1);
      await page.waitForFunction(() => document.getElementById('step-service').classList.contains('step-error'));
      assert.deepEqual((await stepsOf(page)).service, NOT_RUNNING);
      release();
      // The next check is due 2000 ms later; stop right there, well inside its own limit.
      await page.clock.runFor(2000);
      await service.waitFor('readers', seen + 2);
      await page.waitForFunction(() => !document.getElementById('step-service').classList.contains('step-pending'));
      assert.deepEqual((await stepsOf(page)).service, CONNECTED);
    });
  }
  await close();
});

test('date fields: typing, pasting and the MRZ form of each date', async (t) => {
  const { page, close } = await openPage(browser);

  await t.test('typing 1,5,0,8,1,9,9,5 and pasting 15.08.1995', async () => {
    const shown = [];
    await page.click('#mrz-dob');
    for (const key of '15081995') {
      await page.keyboard.type(key);
      shown.push(await page.inputValue('#mrz-dob'));
    }
    assert.deepEqual(shown, ['1', '15', '15/0', '15/08', '15/08/1', '15/08/19', '15/08/199', '15/08/1995']);
    await page.fill('#mrz-doe', '');
    await page.click('#mrz-doe');
    await page.keyboard.insertText('15.08.1995');
    assert.equal(await page.inputValue('#mrz-doe'), '15/08/1995');
    await page.fill('#mrz-doe', 'xx-xx 2029!');
    assert.equal(await page.inputValue('#mrz-doe'), 'XX/XX/2029');
  });

  await t.test('what the read sends', async () => {
    service.reply('read', { body: buildRecord() });
    const cases = [
      ['xx/xx/1995', '95<<<<'],
      ['15/08/1995', '950815'],
      ['XX/08/1995', '9508<<'],
      ['15/08/95', '0815'],
      ['15/08', '15/08'],
    ];
    for (const [typed, sent] of cases) {
      await readThroughUi(page, { docNum: ' AB 12<3 ', dob: typed, doe: '01/01/2030' });
      const request = service.requests.filter((r) => r.path === '/rest/id/read').at(-1);
      assert.equal(request.query.get('dateOfBirth'), sent, typed);
      assert.deepEqual([...request.query.keys()], ['documentNumber', 'dateOfBirth', 'dateOfExpiry', 'type']);
      assert.equal(request.url.split('?')[1].split('&')[0], 'documentNumber=AB+12%3C3');
      assert.equal(request.query.get('dateOfExpiry'), '300101');
      assert.equal(request.query.get('type'), 'auto');
    }
  });
  await close();
});

test('read: failures, their texts, and what stays shown', async () => {
  const { page, close } = await openPage(browser);
  const first = buildRecord({ basic: { surname: 'FIRST<<الأول' }, additional: { nameOfHolder: '' } });
  await showRecord(page, service, first);
  const shownBefore = await resultOf(page);
  assert.equal(shownBefore.subtitle, 'الأول أحمد');

  const person = buildRecord();
  const missingReader = 'لم يتم العثور على قارئ البطاقات، أو لم يتم وضع البطاقة بشكل صحيح.';
  const failures = [
    ['HTTP 500 with messages', { status: 500, body: { messages: 'Erreur interne', personalDetails: person.personalDetails } }, 'Erreur interne'],
    ['status "204"', { body: { status: '204', personalDetails: person.personalDetails } }, 'فشلت عملية القراءة'],
    ['status "204" with errorMsg', { body: { status: '204', errorMsg: 'Carte absente' } }, 'Carte absente'],
    ['error set, messages before errorMsg', { body: { error: 1, messages: 'M', errorMsg: 'E' } }, 'M'],
    ['error set, no text', { body: { error: true } }, 'فشلت عملية القراءة'],
    ['no personalDetails', { body: { documentDetails: {} } }, 'بيانات غير صالحة من الخادم'],
    ['personalDetails null', { body: { personalDetails: null } }, 'بيانات غير صالحة من الخادم'],
    ['NO READER DETECTED', { status: 404, body: { messages: 'NO READER DETECTED' } }, missingReader],
    ['reader not found, mixed case', { body: { error: 'x', errorMsg: 'Smart Reader Not Found on slot 0' } }, missingReader],
    ['no reply', { body: person, cors: false }, 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.'],
    ['the service says "Failed to fetch"', { status: 502, body: { messages: 'Failed to fetch' } }, 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.'],
  ];
  for (const [what, reply, shown] of failures) {
    service.reply('read', reply);
    await readThroughUi(page);
    const status = await statusOf(page);
    assert.deepEqual([status.shown, status.text, status.icon], [true, shown, 'fa fa-times-circle'], what);
    assert.deepEqual(await resultOf(page), shownBefore, what);
  }

  for (const empty of ['#mrz-doc-num', '#mrz-dob', '#mrz-doe']) {
    const reads = service.count('read');
    await page.fill('#mrz-doc-num', '123456789');
    await page.fill('#mrz-dob', '15/08/1985');
    await page.fill('#mrz-doe', '01/01/2030');
    await page.fill(empty, empty === '#mrz-doc-num' ? '   ' : '');
    await page.click('#btn-read');
    assert.equal((await statusOf(page)).text, 'يرجى إدخال جميع بيانات MRZ أولاً', empty);
    assert.equal(service.count('read'), reads, empty);
  }

  service.reply('read', { body: 'not json' });
  await readThroughUi(page);
  const status = await statusOf(page);
  assert.match(status.text, /JSON/);
  assert.equal(await page.inputValue('#mrz-doc-num'), '123456789');
  await close();
});

test('read: replies that count as success', async () => {
  const { page, close } = await openPage(browser);
  const person = buildRecord();
  const successes = [
    ['status the number 204', { ...person, status: 204 }],
    ['error empty or false', { ...person, error: '', messages: 'ignored' }],
    ['error zero', { ...person, error: 0 }],
    ['fields as { value }', buildRecord({}, { asObjects: true })],
  ];
  for (const [what, record] of successes) {
    await page.evaluate(() => { document.getElementById('p1').value = ''; });
    const checks = service.count('readers');
    await showRecord(page, service, record);
    assert.equal((await statusOf(page)).shown, false, what);
    assert.match((await resultOf(page)).p1, /بن علي أحمد/, what);
    await service.waitFor('readers', checks + 1);
  }
  await close();
});

test('read: the button is disabled and the progress shows while the read runs', async () => {
  const { page, close } = await openPage(browser);
  const content = await page.innerHTML('#btn-read');
  service.reply('read', { body: buildRecord() });
  const release = service.hold('read');
  await page.fill('#mrz-doc-num', '1');
  await page.fill('#mrz-dob', '01/01/1990');
  await page.fill('#mrz-doe', '01/01/2030');
  const reads = service.count('read');
  await page.click('#btn-read');
  await service.waitFor('read', reads + 1);
  assert.equal(await page.isDisabled('#btn-read'), true);
  assert.equal(await page.innerHTML('#btn-read'), content);
  const status = await statusOf(page);
  assert.deepEqual([status.shown, status.text, status.icon], [true, 'جاري قراءة البطاقة...', 'fa fa-spinner fa-spin']);
  await page.clock.runFor(10_000);
  assert.equal((await statusOf(page)).shown, true, 'no timer hides the progress');
  release();
  await page.waitForFunction(() => !document.getElementById('btn-read').disabled);
  assert.equal((await statusOf(page)).shown, false);
  await close();
});

test('capture: the gallery, failures, and a busy button that comes back alike', async () => {
  service.reply('readers', readerLists.scanner);
  const { page, close } = await openPage(browser);
  await showRecord(page, service, buildRecord());
  assert.equal(await isShown(page, '#crt-section'), true);
  const idle = await page.innerHTML('#btn-acquire-crt');

  const release = service.hold('capture');
  service.reply('capture', { body: { code: 0, message: 'OK', status: 'done', page_front_side: 'SU1H', back: '' } });
  await page.click('#btn-acquire-crt');
  await service.waitFor('capture', 1);
  assert.equal(await page.isDisabled('#btn-acquire-crt'), true);
  assert.equal((await page.textContent('#btn-acquire-crt')).trim(), 'جاري الالتقاط...');
  assert.equal(await page.getAttribute('#btn-acquire-crt i', 'class'), 'fa fa-spinner fa-spin');
  release();
  await page.waitForFunction(() => !document.getElementById('btn-acquire-crt').disabled);
  const gallery = () => page.$$eval('#crt-gallery > *', (items) => items.map((item) => ({
    className: item.className,
    src: item.querySelector('img').getAttribute('src'),
    alt: item.querySelector('img').alt,
    caption: item.querySelector('.gallery-caption').textContent,
  })));
  const captured = [{ className: 'col-lg-4 gallery-item', src: 'data:image/jpeg;base64,SU1H', alt: 'page_front_side', caption: 'PAGE FRONT_SIDE' }];
  assert.deepEqual(await gallery(), captured);
  assert.equal(await page.innerHTML('#btn-acquire-crt'), idle);

  service.reply('capture', { status: 500, body: '<h1>boom</h1>' });
  await page.click('#btn-acquire-crt');
  await page.waitForFunction(() => !document.getElementById('btn-acquire-crt').disabled);
  const status = await statusOf(page);
  assert.ok(status.text.startsWith('فشل التقاط صور CRT: '), status.text);
  assert.match(status.text, /JSON/);
  assert.deepEqual(await gallery(), captured);
  assert.equal(await page.innerHTML('#btn-acquire-crt'), idle);

  // Another person keeps the last capture.
  await showRecord(page, service, buildRecord({ basic: { personalNumber: '2', documentNumber: '2' }, additional: { personalNumber: '' } }));
  assert.deepEqual(await gallery(), captured);

  // Items keep the reply's order, whatever the names' alphabetical one.
  service.reply('capture', { body: { zeta_page: 'Wg==', code: 0, alpha_page: 'QQ==', message: '', mid_page: 'TQ==', status: 'ok' } });
  await page.click('#btn-acquire-crt');
  await page.waitForFunction(() => document.querySelectorAll('#crt-gallery > *').length === 3);
  assert.deepEqual((await gallery()).map((item) => item.caption), ['ZETA PAGE', 'ALPHA PAGE', 'MID PAGE']);
  service.reply('readers', readerLists.card);
  await close();
});
