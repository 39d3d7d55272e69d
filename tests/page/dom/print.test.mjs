// The print sheet: filled from the record shown at each press, printed alone.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { launchBrowser, openPage, showRecord, resultOf, statusOf } from '../../support/page/chromium_page.mjs';
import { startReaderService, buildRecord } from '../../support/fake_reader_service.mjs';
import { recordPrints, jpegBase64 } from '../../support/page/print_sheet.mjs';
import { consoleTexts } from '../../support/page/chromium_page.mjs';

const run = promisify(execFile);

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
  const b = document.getElementById('btn-print-pdf');
  return { icon: b.querySelector('i')?.className, text: b.textContent.trim(), disabled: b.disabled };
});

// Presses print and lets the 600 ms pass.
async function print(page) {
  await page.click('#btn-print-pdf');
  await page.clock.runFor(600);
}

const now = (page) => page.evaluate(() => new Date().toLocaleString('ar-DZ'));

describe('print sheet', () => {
  test('without a record: the error, and the button untouched', async () => {
    const { page, close } = await openPage(browser);
    const prints = await recordPrints(page);
    await page.evaluate(() => { document.getElementById('results-view').style.display = 'block'; });
    const before = await buttonOf(page);
    await page.click('#btn-print-pdf');
    await page.clock.runFor(1000);
    assert.equal((await statusOf(page)).text, 'يرجى قراءة بطاقة أولاً');
    assert.deepEqual(await buttonOf(page), before);
    assert.deepEqual(await prints(), []);
    await close();
  });

  test('fills every field from the record shown, waits 600 ms, prints, and restores the button', async () => {
    const record = buildRecord({
      basic: { surname: 'BENALI<<بن علي', name: 'AHMED<<أحمد', nationality: 'DZA' },
      additional: { nameOfHolder: 'OTHER<<آخر' },
    });
    const key = `${record.personalDetails.additionalDetails.personalNumber}_123456789`;
    const { page, close } = await openPage(browser, { storage: { history_extras: { [key]: { nationality: 'تونسية', father: '<i>محمد</i>' } } } });
    const prints = await recordPrints(page);
    await showRecord(page, service, record);
    const shown = await resultOf(page);
    assert.equal(shown.subtitle, 'آخر أحمد');
    assert.match(shown.p1, /من جنسية تونسية$/);

    await page.click('#btn-print-pdf');
    const pressedAt = await now(page);
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-spinner fa-spin', text: 'جاري التحضير...', disabled: true });
    await page.clock.runFor(599);
    assert.deepEqual(await prints(), []);
    await page.clock.runFor(1);
    const [sheet] = await prints();
    assert.deepEqual(sheet, {
      fullname: 'بن علي أحمد',
      docnum: '123456789',
      nin: '109851415001234567',
      dob: '15/08/1985',
      nat: 'الجزائرية',
      date: `تاريخ الإصدار: ${pressedAt}`,
      p1: shown.p1,
      p2: shown.p2,
      p3: shown.p3,
      face: 'data:image/jpeg;base64,RkFDRQ==',
      signature: 'data:image/jpeg;base64,U0lHTg==',
    });
    assert.equal(await page.$$eval('#pdf-print-area i', (els) => els.length), 0, 'texts go in as plain text');
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-print', text: 'طباعة / PDF', disabled: false });

    await page.clock.runFor(60_000);
    await print(page);
    const [, again] = await prints();
    assert.notEqual(again.date, sheet.date);
    assert.deepEqual({ ...again, date: sheet.date }, sheet, 'a second print changes only the date line');
    await close();
  });

  test('nationality as the card gives it; "DZA" and none read "الجزائرية"', async () => {
    const { page, close } = await openPage(browser);
    const prints = await recordPrints(page);
    const cases = [['DZA', 'الجزائرية'], [undefined, 'الجزائرية'], ['', 'الجزائرية'], ['TUN', 'TUN'], ['Française', 'Française']];
    for (const [nationality] of cases) {
      await showRecord(page, service, buildRecord({ basic: { nationality } }));
      await print(page);
    }
    assert.deepEqual((await prints()).map((s) => s.nat), cases.map(([, shown]) => shown));
    await close();
  });

  test('only the Base64 forms print: none for a photograph only in faceImage2D, also after one that had it', async () => {
    const { page, close } = await openPage(browser);
    const prints = await recordPrints(page);
    await showRecord(page, service, buildRecord());
    await print(page);
    await showRecord(page, service, buildRecord({
      images: { faceImageBase64: undefined, faceImage2D: 'RkFDRTJE', signatureImageBase64: undefined, signatureImage: 'U0lH' },
    }));
    await print(page);
    await showRecord(page, service, buildRecord({ images: { faceImageBase64: { value: '' }, signatureImageBase64: 'U0lHTg==', signatureImage2D: 'U0lHMkQ=' } }));
    await print(page);
    const sheets = await prints();
    assert.deepEqual(sheets.map((s) => [s.face, s.signature]), [
      ['data:image/jpeg;base64,RkFDRQ==', 'data:image/jpeg;base64,U0lHTg=='],
      [null, null],
      [null, 'data:image/jpeg;base64,U0lHTg=='],
    ]);
    const shown = await resultOf(page);
    assert.notEqual(shown.face, null, 'the result area keeps its own fallbacks');
    await close();
  });

  test('a failure while printing is reported and the button restored', async () => {
    const { page, console: messages, close } = await openPage(browser);
    await recordPrints(page, { fail: 'printer gone' });
    await showRecord(page, service, buildRecord());
    await print(page);
    assert.equal((await statusOf(page)).text, 'فشل الطباعة: printer gone');
    assert.ok(consoleTexts(messages).some((t) => t.startsWith('Print Error:')));
    assert.deepEqual(await buttonOf(page), { icon: 'fa fa-print', text: 'طباعة / PDF', disabled: false });
    await close();
  });

  test('the printed output is the sheet alone', async () => {
    const { page, close } = await openPage(browser);
    const face = await jpegBase64(page, { width: 240, height: 280, color: '#542F8D', label: 'FACE' });
    const signature = await jpegBase64(page, { width: 200, height: 80, color: '#16a34a', label: 'SIGN' });
    await showRecord(page, service, buildRecord({ images: { faceImageBase64: face, signatureImageBase64: signature } }));
    await recordPrints(page);
    await print(page);
    await page.emulateMedia({ media: 'print' });
    const layout = await page.evaluate(() => {
      const area = document.getElementById('pdf-print-area');
      const r = area.getBoundingClientRect();
      const others = Array.from(document.body.children).filter((el) => el !== area && getComputedStyle(el).display !== 'none');
      return { left: r.left, top: r.top, others: others.map((el) => el.id || el.className) };
    });
    assert.deepEqual(layout, { left: 0, top: 0, others: [] });

    const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'zeko-print-'));
    const pdf = path.join(dir, 'sheet.pdf');
    await page.pdf({ path: pdf, format: 'A4', printBackground: true });
    const { stdout: info } = await run('pdfinfo', [pdf]);
    assert.match(info, /Pages:\s+1\n/);
    const { stdout: text } = await run('pdftotext', ['-layout', pdf, '-']);
    for (const expected of ['ZEKO', '123456789', '109851415001234567', 'BENALI AHMED']) assert.ok(text.includes(expected), expected);
    assert.ok(!text.includes('IDDZA1234567890'), 'the result area does not print');
    await run('pdftoppm', ['-png', '-r', '60', '-singlefile', pdf, path.join(dir, 'sheet')]);
    const png = await fs.stat(path.join(dir, 'sheet.png'));
    assert.ok(png.size > 0);
    if (process.env.ZEKO_KEEP_PRINT) console.log(`printed sheet: ${path.join(dir, 'sheet.png')}`);
    else await fs.rm(dir, { recursive: true });
    await close();
  });
});
