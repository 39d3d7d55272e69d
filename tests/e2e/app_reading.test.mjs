// The road of one reading in the real window: the user types the access data, reads, sees the
// person, captures the scanner's page images, enters details by hand, and finds the person again
// after the application restarts; with the reader service gone, a read says so in Arabic.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { ZEKO } from '../support/e2e/executables.mjs';
import { startReaderService, readerLists } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { DATA_FOLDER, Desk, centre, countColour, freshDataFolder, sleep, until } from '../support/e2e/window_driver.mjs';
import { storedJson } from '../support/e2e/webview_storage.mjs';
import { FACE_COLOUR, SIGNATURE_COLOUR, STOCK_KEY, flatJpeg, stockPerson } from '../support/persons.mjs';
import { resultText } from '../support/e2e/user_steps.mjs';

const NO_CONNECTION = 'فشل الاتصال بالخادم المحلي. تأكد من تشغيل البرنامج المساعد.';
const STATUS_SHOWN_MS = 4500;  // a success message hides after 4 s and moves the result area meanwhile

const HAND_ENTERED = {
  'edit-father': 'مراد',
  'edit-mother': 'فاطمة',
  'edit-job': 'موثق',
};

test('one reading, the register and a restart', async (t) => {
  freshDataFolder();
  const record = stockPerson();
  // The scanner model, so that the capture row shows under the person.
  const layout = await measureLayout(record, { edit: HAND_ENTERED, readers: readerLists.scanner.body });
  const service = await startReaderService();
  service.reply('readers', readerLists.scanner);
  service.reply('read', { body: record });
  let desk = await Desk.open(ZEKO);
  t.after(async () => { await desk.close(); await service.close(); });
  const { desk: side, result, history, edit } = layout;

  await t.test('the access data typed with unknown parts reach the reader service in MRZ form', async () => {
    await until('the first reader check', () => service.count('readers') > 0);
    await desk.enter(side['mrz-doc-num'], '123456789');
    await desk.enter(side['mrz-dob'], 'xx081985', 'XX/08/1985');
    await desk.enter(side['mrz-doe'], 'xxxx2030', 'XX/XX/2030');
    await desk.click(side['btn-read']);
    await service.waitFor('read', 1);
    const read = service.requests.find((r) => r.path === '/rest/id/read');
    assert.deepEqual(Object.fromEntries(read.query), {
      documentNumber: '123456789', dateOfBirth: '8508<<', dateOfExpiry: '30<<<<', type: 'auto',
    });
    assert.equal(read.origin, 'http://zeko.localhost');
  });

  await t.test('the paragraphs, names, badges, MRZ, photograph and signature show', async () => {
    const p1 = await until('the first paragraph', async () => {
      const text = await desk.copyFrom(result.p1);
      return text.includes('BENALI AHMED') ? text : null;
    });
    assert.equal(p1, layout.paragraphs.read.p1, 'WebKit composes what Chromium composes');
    assert.match(p1, /المولود عين الدفلى/, 'the commune of birth from the table by the NIN');
    assert.match(p1, /بتاريخ الخامس عشر من شهر أوت سنة 1985 \(15\/08\/1985\)/);
    for (const id of ['p2', 'p3']) assert.equal(await desk.copyFrom(result[id]), layout.paragraphs.read[id], id);

    const shows = async (rect, colour) => {
      const seen = await desk.pixels(rect);
      return countColour(seen, colour) > seen.width * seen.height * 0.25;
    };
    await until('the photograph on the screen', () => shows(result['img-face'], FACE_COLOUR), 10000);
    await until('the signature on the screen', () => shows(result['img-signature'], SIGNATURE_COLOUR), 10000);
    await desk.shot('reading-result');

    // Clicking beside the heading selects the result area's text, as a user would copy it.
    const heading = result['person-subtitle'];
    const text = await desk.copyFrom({ x: heading.x + heading.width / 2, y: heading.y + heading.height / 2 });
    assert.match(text, /بن علي أحمد/);
    assert.match(text, new RegExp(`${new Date().getFullYear() - 1985} سنة`), 'age badge');
    assert.match(text, /أعزب/, 'civil status badge');
    assert.match(text, /IDDZA1234567890<{15}/, 'MRZ');

  });

  await t.test('the captured page images show in the order of the reply', async () => {
    // Names whose alphabetical order is not the reply's. (Names that look like numbers cannot
    // keep their place: reading JSON puts an object's integer-like names first.)
    const page = flatJpeg([120, 120, 120], 160, 100);
    service.reply('capture', { body: { code: 0, zeta_page: page, message: '', alpha_page: page, mid_page: page, status: 'ok' } });
    await desk.pointAt(centre(result['btn-acquire-crt']));
    await desk.settle();
    await desk.click(result['btn-acquire-crt']);
    await until('the capture request', () => service.count('capture') === 1, 30000);
    const text = await until('the gallery captions', async () => {
      const shown = await resultText(desk, layout);
      return shown.includes('MID PAGE') ? shown : null;
    });
    const at = ['ZETA PAGE', 'ALPHA PAGE', 'MID PAGE'].map((caption) => text.indexOf(caption));
    assert.ok(at[0] >= 0 && at[0] < at[1] && at[1] < at[2], text);
    await desk.shot('reading-capture');
  });

  await t.test('the register holds the person read', async () => {
    const list = await until('the stored register', () => storedJson(DATA_FOLDER, 'history_scans'));
    assert.equal(list.length, 1);
    assert.equal(list[0].key, STOCK_KEY);
    assert.equal(list[0].name, 'بن علي أحمد');
    assert.deepEqual(list[0].data, record, 'the reader record kept whole');
  });

  await t.test('details entered by hand in the register go into the paragraphs of the person shown', async () => {
    await desk.openDialog(side['btn-history']);
    await desk.shot('reading-register');
    await desk.openDialog(history.firstEdit);
    await desk.shot('reading-edit');
    for (const [id, text] of Object.entries(HAND_ENTERED)) await desk.enter(edit[id], text);
    await desk.click(edit['btn-save-edit']);
    const extras = await until('the stored details', async () => (await storedJson(DATA_FOLDER, 'history_extras'))?.[STOCK_KEY]);
    assert.deepEqual(extras, {
      father: 'مراد', mother: 'فاطمة', birthplace: '', address: '', job: 'موثق', nationality: 'الجزائرية',
    });
    await desk.click(history['close-history']);  // the register stays open under the editor
    await sleep(STATUS_SHOWN_MS);
    const p1 = await desk.copyFrom(result.p1);
    assert.equal(p1, layout.paragraphs.edited.p1);
    assert.match(p1, /بن مراد فاطمة\*/);
    assert.match(p1, /مهنته: موثق/);
  });

  await t.test('after a restart the register reopens the person with the details', async () => {
    await desk.click(side['titlebar-close']);
    assert.deepEqual(await desk.exit(), { code: 0, signal: null });

    const checks = service.count('readers');
    desk = await Desk.open(ZEKO);
    await until('the first reader check', () => service.count('readers') > checks);
    await desk.openDialog(side['btn-history']);
    await desk.shot('reading-register-after-restart');
    await desk.click(history.firstEntry);
    const p1 = await until('the reopened person', async () => {
      const text = await desk.copyFrom(result.p1);
      return text.includes('BENALI AHMED') ? text : null;
    });
    assert.equal(p1, layout.paragraphs.edited.p1);
  });

  await t.test('a read that nothing answers shows the no-connection text in Arabic', async () => {
    await service.close();
    await desk.enter(side['mrz-doc-num'], '123456789');
    await desk.enter(side['mrz-dob'], '15/08/1985');
    await desk.enter(side['mrz-doe'], '01/01/2030');
    await desk.settle();
    await desk.click(side['btn-read']);
    const text = await until('the no-connection message', async () => {
      const shown = await resultText(desk, layout);
      return shown.includes(NO_CONNECTION) ? shown : null;
    }, 30000);
    assert.match(text, /بن علي أحمد/, 'the person shown before stays');
    await desk.shot('reading-no-service');
  });
});
