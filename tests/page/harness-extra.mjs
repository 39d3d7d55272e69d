// Helpers of the register, settings, sanctions, print and submission tests, on top of harness.mjs.
import { randomBytes } from 'node:crypto';
import { buildRecord } from '../fixtures/reader-service.mjs';

export const SANCTIONS_LIST_URL = 'https://scsanctions.un.org/resources/xml/en/consolidated.xml';
export const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';

// Images the size a card gives: a face of about 30 KB and a signature of about 8 KB in Base64.
// Random bytes compress no better than a JPEG, which is what matters to the storage quota.
export function realSizeImages() {
  return {
    faceImageBase64: randomBytes(22_500).toString('base64'),
    signatureImageBase64: randomBytes(6_000).toString('base64'),
  };
}

// A distinct person per number: own NIN, document number and names.
export function personRecord(i, { images, basic = {}, additional = {} } = {}) {
  const nin = `1098514150${String(i).padStart(8, '0')}`;
  const docNum = String(100_000_000 + i);
  return buildRecord({
    basic: { surname: `PERSON${i}<<شخص${i}`, name: 'AHMED<<أحمد', personalNumber: nin, documentNumber: docNum, ...basic },
    additional: { personalNumber: nin, nameOfHolder: `PERSON${i}<<شخص${i}`, ...additional },
    images,
  });
}

// A stored register entry as the page writes it, for seeding the register without reads.
export function historyEntry(record, date = '1‏/1‏/2025، 10:00:00 ص') {
  const basic = record.personalDetails.basicDetails;
  const additional = record.personalDetails.additionalDetails;
  const nin = additional.personalNumber || basic.personalNumber || '';
  const docNum = basic.documentNumber || '';
  const name = `${basic.surname.split('<<')[1]} ${basic.name.split('<<')[1]}`;
  return { key: `${nin}_${docNum}`, date, docNum: docNum || 'مجهول', nin, name, data: record };
}

export async function historyOf(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('history_scans') ?? '[]'));
}

export async function extrasOf(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('history_extras') ?? '{}'));
}

// The register dialog's rows as the user sees them.
export async function historyRows(page) {
  return page.$$eval('#history-list .history-item', (rows) => rows.map((row) => ({
    name: row.querySelector('.history-item-name').textContent,
    details: row.querySelector('.history-item-details').textContent,
    markup: row.querySelector('.history-item-info').children.length,
  })));
}

// Fills the origin's storage to the last character with a filler key.
export async function fillStorage(page) {
  return page.evaluate(() => {
    let low = 0;
    let high = 16 * 1024 * 1024;
    while (low < high) {
      const mid = Math.ceil((low + high) / 2);
      try {
        localStorage.setItem('filler', 'x'.repeat(mid));
        low = mid;
      } catch {
        high = mid - 1;
      }
    }
    localStorage.setItem('filler', 'x'.repeat(low));
    return low;
  });
}

// The message the page's store gives for `action` (run in the page), or null when it succeeds.
export async function storeFailure(page, action) {
  return page.evaluate((source) => {
    try {
      (0, eval)(source)();
    } catch (err) {
      return err.message;
    }
    return null;
  }, action.toString());
}

// Answers the sanctions list's address from the test: a text is sent as the XML body.
export function sanctionsRoute(reply) {
  return [SANCTIONS_LIST_URL, async (route) => {
    const r = typeof reply === 'function' ? await reply() : reply;
    if (typeof r === 'string') {
      await route.fulfill({ status: 200, contentType: 'application/xml', body: r });
    } else {
      await route.fulfill({ status: r.status ?? 200, contentType: r.contentType ?? 'application/xml', body: r.body ?? '' });
    }
  }];
}

// Messages the page wrote to its console at the given level.
export function consoleTexts(consoleMessages, type = 'error') {
  return consoleMessages.filter((m) => m.type === type).map((m) => m.text);
}

// A real JPEG drawn in the page (a coloured card with a label), as Base64 without the data-URL prefix.
export async function jpegBase64(page, { width = 120, height = 140, color = '#3b82f6', label = '' } = {}) {
  return page.evaluate(({ width: w, height: h, color: c, label: text }) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = c;
    g.fillRect(0, 0, w, h);
    g.fillStyle = '#fff';
    g.font = `bold ${Math.round(h / 5)}px sans-serif`;
    g.textAlign = 'center';
    g.fillText(text, w / 2, h / 2);
    return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
  }, { width, height, color, label });
}

// Replaces window.print with a recorder that keeps what the sheet held at each call.
export async function recordPrints(page, { fail = null } = {}) {
  await page.evaluate((failure) => {
    window.__prints = [];
    window.print = () => {
      if (failure) throw new Error(failure);
      const text = (id) => document.getElementById(id).textContent;
      const src = (id) => document.getElementById(id).getAttribute('src');
      window.__prints.push({
        fullname: text('pdf-fullname'),
        docnum: text('pdf-docnum'),
        nin: text('pdf-nin'),
        dob: text('pdf-dob'),
        nat: text('pdf-nat'),
        date: text('pdf-date-generated'),
        p1: text('pdf-p1'),
        p2: text('pdf-p2'),
        p3: text('pdf-p3'),
        face: src('pdf-face-img'),
        signature: src('pdf-sig-img'),
      });
    };
  }, fail);
  return () => page.evaluate(() => window.__prints);
}

// For benchmarks only: a `files` override that serves main.js with the named functions of its
// load handler exposed as window.__zeko, so they can be timed one by one. The product has no hook.
export async function mainJsExposing(names) {
  const { readFile } = await import('node:fs/promises');
  const { SRC } = await import('./harness.mjs');
  const source = await readFile(`${SRC}/main.js`, 'utf8');
  const end = source.lastIndexOf('});');
  if (end < 0) throw new Error('main.js: end of the load handler not found');
  const hooked = `${source.slice(0, end)}  window.__zeko = { ${names.join(', ')} };\n${source.slice(end)}`;
  return { 'main.js': (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: hooked }) };
}
