// Submission of the person shown to the records server through the bridge fetch: the bytes that
// reach the server, the cookie it sets kept in ".cookies", and that cookie on later submissions,
// after a restart too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { ZEKO } from '../support/e2e/executables.mjs';
import { startReaderService } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { BUTTON_COLOURS, DATA_FOLDER, Desk, freshDataFolder, until } from '../support/e2e/window_driver.mjs';
import { pageStorage } from '../support/e2e/webview_storage.mjs';
import { stockPerson } from '../support/persons.mjs';
import { openSettings, pressInSettings, readThroughForm, resultText } from '../support/e2e/user_steps.mjs';
import { startRecordsWire } from '../support/e2e/raw_records_server.mjs';

const COOKIE_FILE = path.join(DATA_FOLDER, '.cookies');
const SAVED = 'تم حفظ السجل';

// The form body the page must send: the WHATWG urlencoded serializer over type and data.
const formBody = (record) => new URLSearchParams([['type', 'auto'], ['data', JSON.stringify(record)]]).toString();

test('submission to the records server', async (t) => {
  freshDataFolder();
  const record = stockPerson();
  const layout = await measureLayout(record);
  const service = await startReaderService();
  service.reply('read', { body: record });
  const records = await startRecordsWire();
  records.setReply({
    headers: [['Set-Cookie', 'office_session=abc123; Max-Age=86400; Path=/; HttpOnly']],
    body: { status: 1, status_message: SAVED },
  });
  let desk = await Desk.open(ZEKO);
  t.after(async () => { await desk.close(); await service.close(); await records.close(); });
  const { desk: side, result, settings } = layout;

  // One press, made once the button shows itself ready in its place, sends exactly one post: the
  // reply's message shows and no other post came.
  const submit = async (n) => {
    assert.equal(records.requests.length, n - 1, 'no post before the press');
    await desk.pressWhenReady(result['btn-save-kadrivo'], BUTTON_COLOURS.success);
    if (!(await records.waitFor(n, 30000))) {
      await desk.shot(`submission-${n}-not-sent`);
      throw new Error(`the press of submission ${n} sent no post`);
    }
    const shown = await until('the reply on the status line', async () => {
      const text = await resultText(desk, layout);
      return text.includes(`✅ ${SAVED}`) ? text : null;
    }, 20000);
    assert.equal(records.requests.length, n, 'one press, one post');
    return { request: records.requests[n - 1], shown };
  };

  await t.test('the records server address is set in the settings dialog', async () => {
    await until('the page', () => service.count('readers') > 0);
    await openSettings(desk, layout);
    await desk.enter(settings['setting-api-url'], records.url);
    await pressInSettings(desk, layout, 'btn-save-settings');
    assert.equal(await until('the stored address', async () => (await pageStorage(DATA_FOLDER)).api_url), records.url);
  });

  await t.test('the form post reaches the server as the page built it', async () => {
    await readThroughForm(desk, layout);
    const { request, shown } = await submit(1);
    assert.equal(request.requestLine, 'POST /api/readbio.php HTTP/1.1');
    const expected = Buffer.from(formBody(record), 'utf8');
    assert.ok(request.body.equals(expected), 'the body bytes');
    const headers = Object.fromEntries(request.headers);
    assert.equal(request.headers.length, Object.keys(headers).length, 'no header twice');
    assert.deepEqual(Object.keys(headers).sort(), ['accept', 'content-length', 'content-type', 'host', 'origin', 'user-agent']);
    assert.equal(headers.host, `127.0.0.1:${records.port}`);
    assert.equal(headers.accept, '*/*');
    assert.equal(headers.origin, 'http://zeko.localhost');
    assert.equal(headers['content-type'], 'application/x-www-form-urlencoded');
    assert.equal(headers['content-length'], String(expected.length));
    assert.match(headers['user-agent'], /^zeko-http\/1\.0\.0/);
    assert.match(shown, new RegExp(`✅ ${SAVED}`));
  });

  await t.test('the cookie the server set is kept in the cookie file', async () => {
    const jar = await until('the saved jar', () => {
      const text = fs.readFileSync(COOKIE_FILE, 'utf8');
      return text.includes('office_session') ? JSON.parse(text) : null;
    }, 10000);
    assert.equal(jar.length, 1);
    assert.match(jar[0].raw_cookie, /^office_session=abc123; HttpOnly; Path=\//);
    assert.deepEqual(jar[0].domain, { HostOnly: '127.0.0.1' });
    assert.deepEqual(jar[0].path, ['/', true]);
  });

  await t.test('the next submission sends the cookie', async () => {
    const { request } = await submit(2);
    assert.deepEqual(request.headers.filter(([name]) => name === 'cookie'), [['cookie', 'office_session=abc123']]);
  });

  await t.test('after a restart the cookie is still sent', async () => {
    await desk.click(side['titlebar-close']);
    assert.equal((await desk.exit()).code, 0);
    const checks = service.count('readers');
    desk = await Desk.open(ZEKO);
    await until('the page', () => service.count('readers') > checks);
    await readThroughForm(desk, layout);
    const { request } = await submit(3);
    assert.deepEqual(request.headers.filter(([name]) => name === 'cookie'), [['cookie', 'office_session=abc123']]);
    assert.ok(request.body.equals(Buffer.from(formBody(record), 'utf8')));
  });
});
