// Submission of the record shown, with the page images last captured, to the records server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, showRecord, statusOf, isShown, PAGE_ORIGIN } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord, readerLists } from '../../support/fake_reader_service.mjs';
import { startRecordsServer } from '../../support/fake_records_server.mjs';
import { DEFAULT_API_URL } from '../../support/page/outside_hosts.mjs';
import { historyEntry } from '../../support/persons.mjs';
import { historyOf } from '../../support/page/local_storage.mjs';

let browser;
let service;
let records;
before(async () => {
  browser = await launchBrowser();
  service = await startReaderService();
  records = await startRecordsServer();
});
after(async () => {
  await browser?.close();
  await service?.close();
  await records?.close();
});

// The form serializer as the URL standard words it, written out here so the page's is checked
// against an independent reading: UTF-8, a space as "+", all but A-Z a-z 0-9 * - . _ escaped.
function formEncode(text) {
  let out = '';
  for (const byte of Buffer.from(text, 'utf8')) {
    const ch = String.fromCharCode(byte);
    if (/[A-Za-z0-9*\-._]/.test(ch)) out += ch;
    else if (ch === ' ') out += '+';
    else out += `%${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return out;
}

const buttonOf = (page) => page.evaluate(() => {
  const b = document.getElementById('btn-save-kadrivo');
  return { icon: b.querySelector('i')?.className, text: b.textContent.trim(), disabled: b.disabled };
});
const IDLE = { icon: 'fa fa-save', text: 'حفظ في نظام الموثق', disabled: false };

async function submit(page) {
  await page.click('#btn-save-kadrivo');
  await page.waitForFunction(() => !document.getElementById('btn-save-kadrivo').disabled);
}

// The payload of the last post, parsed in member order.
function lastPayload() {
  return JSON.parse(new URLSearchParams(records.requests.at(-1).text).get('data'));
}

const withServer = (extra = {}) => ({ ...extra, storage: { api_url: records.url, ...extra.storage } });

describe('request', () => {
  test('exact bytes: a form POST of type then data, compact JSON, encoded by the URL standard', async () => {
    const { page, close } = await openPage(browser, withServer());
    const record = buildRecord({ basic: { surname: 'O+BRIEN*~ X<<أوبراين', name: 'Ann-Marie_1.5 & co<<آن' }, root: { note: 'a=b&c' } });
    await showRecord(page, service, record);
    records.reply({ body: { status: 1, status_message: 'ok' } });
    const seen = records.requests.length;
    await submit(page);
    assert.equal(records.requests.length, seen + 1);
    const request = records.requests.at(-1);
    assert.equal(request.method, 'POST');
    assert.equal(request.path, '/api/readbio.php');
    assert.equal(request.headers['content-type'], 'application/x-www-form-urlencoded');
    assert.equal(request.headers.origin, PAGE_ORIGIN);
    const json = JSON.stringify(record);
    assert.ok(/[\u0600-\u06FF]/.test(json) && !json.includes('\\u'), 'Arabic stands as itself in the JSON');
    assert.equal(request.text, `type=auto&data=${formEncode(json)}`);
    for (const piece of ['O%2BBRIEN*%7E+X', 'Ann-Marie_1.5+%26+co', '%D8%A3%D9%88%D8%A8']) assert.ok(request.text.includes(piece), piece);
    assert.deepEqual(Object.keys(lastPayload()), ['personalDetails', 'documentDetails', 'note']);
    await close();
  });

  test('through the shell fetch when the bridge offers it; the button is busy meanwhile', async () => {
    const { page, close } = await openPage(browser, withServer());
    await showRecord(page, service, buildRecord());
    await page.evaluate(() => {
      window.__calls = [];
      window.__SHELL_PLUGIN_HTTP__ = {
        fetch: (url, init) => {
          window.__calls.push([url, init]);
          return new Promise((resolve) => {
            window.__release = () => resolve(new Response('{"status":1,"status_message":"محفوظ"}'));
          });
        },
      };
    });
    await page.click('#btn-save-kadrivo');
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-spinner fa-spin', text: 'جاري الحفظ...', disabled: true });
    const [[url, init]] = await page.evaluate(() => window.__calls);
    assert.equal(url, records.url);
    assert.deepEqual(Object.keys(init), ['method', 'headers', 'body']);
    assert.equal(init.method, 'POST');
    assert.deepEqual(init.headers, { 'Content-Type': 'application/x-www-form-urlencoded' });
    assert.equal(typeof init.body, 'string');
    await page.evaluate(() => window.__release());
    await page.waitForFunction(() => !document.getElementById('btn-save-kadrivo').disabled);
    assert.deepEqual(await buttonOf(page), IDLE);
    assert.equal((await statusOf(page)).text, '✅ محفوظ');
    await close();
  });

  test('an empty address sends to the default one', async () => {
    const posted = [];
    const route = [DEFAULT_API_URL, async (r, request) => {
      posted.push({ method: request.method(), body: request.postData() });
      await r.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': PAGE_ORIGIN }, body: '{"status":1,"status_message":"default"}' });
    }];
    const { page, close } = await openPage(browser, { storage: { api_url: '' }, routes: [route] });
    await showRecord(page, service, buildRecord());
    await submit(page);
    assert.equal(posted.length, 1);
    assert.equal(posted[0].method, 'POST');
    assert.ok(posted[0].body.startsWith('type=auto&data='));
    assert.equal((await statusOf(page)).text, '✅ default');
    await close();
  });

  test('without a record nothing happens', async () => {
    const { page, close } = await openPage(browser, withServer());
    await page.evaluate(() => { document.getElementById('results-view').style.display = 'block'; });
    const seen = records.requests.length;
    await page.click('#btn-save-kadrivo');
    await page.clock.runFor(100);
    assert.equal(records.requests.length, seen);
    assert.equal(await isShown(page, '#status-container'), false);
    assert.deepEqual(await buttonOf(page), IDLE);
    await close();
  });
});

describe('payload', () => {
  test('the record alone before a capture; the capture as root images after it, also for a later person', async () => {
    service.reply('readers', readerLists.scanner);
    try {
      const { page, close } = await openPage(browser, withServer());
      const first = buildRecord();
      await showRecord(page, service, first);
      await submit(page);
      assert.deepEqual(lastPayload(), first);

      const capture = { code: 0, page_one: 'UEFHRTE=', empty_one: '', message: 'ok', status: 'done' };
      service.reply('capture', { body: capture });
      await page.click('#btn-acquire-crt');
      await page.waitForFunction(() => !document.getElementById('btn-acquire-crt').disabled);
      await submit(page);
      let payload = lastPayload();
      assert.deepEqual(Object.keys(payload), ['personalDetails', 'documentDetails', 'images']);
      assert.deepEqual(payload.images, capture);
      assert.deepEqual(await page.evaluate(() => document.querySelectorAll('#crt-gallery .gallery-item').length), 1);

      // A record with a root `images` of its own keeps that member's place.
      const second = buildRecord({ basic: { documentNumber: '999999999' } });
      const reordered = { personalDetails: second.personalDetails, images: { stale: 'x' }, documentDetails: second.documentDetails };
      await showRecord(page, service, reordered);
      await submit(page);
      payload = lastPayload();
      assert.deepEqual(Object.keys(payload), ['personalDetails', 'images', 'documentDetails']);
      assert.deepEqual(payload.images, capture);
      assert.equal(payload.personalDetails.basicDetails.documentNumber, '999999999');
      await close();
    } finally {
      service.reply('readers', readerLists.card);
    }
  });

  test('the payload is a copy; a press while the post runs sends nothing more', async () => {
    service.reply('readers', readerLists.scanner);
    try {
      const { page, close } = await openPage(browser, withServer());
      // Keeps the very objects the page got from its reads, to see whether anything changes them.
      await page.evaluate(() => {
        window.__readReplies = [];
        const json = Response.prototype.json;
        Response.prototype.json = async function keep() {
          const value = await json.call(this);
          if (this.url.includes('/rest/id/read')) window.__readReplies.push(value);
          return value;
        };
      });
      const record = buildRecord();
      await showRecord(page, service, record);
      service.reply('capture', { body: { code: 0, page_one: 'UEFHRTE=', message: 'ok', status: 'done' } });
      await page.click('#btn-acquire-crt');
      await page.waitForFunction(() => !document.getElementById('btn-acquire-crt').disabled);

      const seen = records.requests.length;
      const release = records.hold();
      await page.click('#btn-save-kadrivo');
      const button = await page.locator('#btn-save-kadrivo').boundingBox();
      await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
      release();
      await page.waitForFunction(() => !document.getElementById('btn-save-kadrivo').disabled);
      assert.equal(records.requests.length, seen + 1, 'one post');
      assert.deepEqual(Object.keys(lastPayload()), ['personalDetails', 'documentDetails', 'images']);

      const kept = await page.evaluate(() => JSON.stringify(window.__readReplies.at(-1)));
      assert.equal(kept, JSON.stringify(record), 'the record shown is as it was read');
      assert.deepEqual((await historyOf(page))[0].data, record, 'its register entry too');
      await submit(page);
      assert.deepEqual(lastPayload(), { ...record, images: { code: 0, page_one: 'UEFHRTE=', message: 'ok', status: 'done' } });
      await close();
    } finally {
      service.reply('readers', readerLists.card);
    }
  });

  test('a reopened register entry is sent as it was stored', async () => {
    const stored = { documentDetails: { documentType: 'P' }, personalDetails: buildRecord().personalDetails, status: 'stored-member' };
    const { page, close } = await openPage(browser, withServer({ storage: { history_scans: [historyEntry(stored)] } }));
    await page.click('#btn-history');
    await page.click('#history-list .history-item-info');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('history-modal')).display === 'none');
    await submit(page);
    assert.equal(new URLSearchParams(records.requests.at(-1).text).get('data'), JSON.stringify(stored));
    await close();
  });
});

describe('reply', () => {
  const HTML = '<html><body><h1>502 Bad Gateway</h1></body></html>';
  const cases = [
    ['status 1', { body: { status: 1, status_message: 'تم الحفظ' } }, 'success', '✅ تم الحفظ'],
    ['status "1" is a refusal', { body: { status: '1', status_message: 'نص' } }, 'error', '❌ فشل الحفظ: نص'],
    ['refusal with error only', { body: { status: 0, error: 'duplicate' } }, 'error', '❌ فشل الحفظ: duplicate'],
    ['refusal with an empty message', { body: { status: 0, status_message: '', error: 'second' } }, 'error', '❌ فشل الحفظ: second'],
    ['refusal with neither', { body: { status: 0 } }, 'error', '❌ فشل الحفظ: Unknown'],
    ['HTTP 500 with a JSON body is judged by the body', { status: 500, body: { status: 0, error: 'db down' } }, 'error', '❌ فشل الحفظ: db down'],
    ['HTTP 500 with a success body', { status: 500, body: { status: 1, status_message: 'saved anyway' } }, 'success', '✅ saved anyway'],
    ['a reply that is not JSON', { status: 502, body: HTML }, 'error', null],
  ];
  for (const [name, reply, type, text] of cases) {
    test(name, async () => {
      const { page, close } = await openPage(browser, withServer());
      await showRecord(page, service, buildRecord());
      records.reply(reply);
      await submit(page);
      const status = await statusOf(page);
      const expected = text ?? `خطأ في الاتصال بخادم الموثق: ${await page.evaluate((b) => {
        try { JSON.parse(b); } catch (e) { return e.message; }
        return '';
      }, HTML)}`;
      assert.equal(status.text, expected);
      assert.equal(status.icon, type === 'success' ? 'fa fa-check-circle' : 'fa fa-times-circle');
      assert.deepEqual(await buttonOf(page), IDLE);
      await page.clock.runFor(4000);
      assert.equal((await statusOf(page)).shown, type === 'error', 'success hides after 4 s, errors stay');
      await close();
    });
  }

  test('connection failures: a bridge refusal as its own text, a closed port', async () => {
    const { page, close } = await openPage(browser, withServer({ storage: { api_url: 'http://127.0.0.1:9/api/readbio.php' } }));
    await showRecord(page, service, buildRecord());
    await submit(page);
    assert.equal((await statusOf(page)).text, 'خطأ في الاتصال بخادم الموثق: Failed to fetch');
    await page.evaluate(() => {
      window.__SHELL_PLUGIN_HTTP__ = { fetch: () => Promise.reject('Command plugin:http|fetch not allowed by ACL') };
    });
    await submit(page);
    assert.equal((await statusOf(page)).text, 'خطأ في الاتصال بخادم الموثق: Command plugin:http|fetch not allowed by ACL');
    assert.deepEqual(await buttonOf(page), IDLE);
    await close();
  });
});
