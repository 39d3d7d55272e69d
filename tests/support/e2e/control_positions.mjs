// Where the page's controls are, so that the real window can be driven by pointer like a user
// would. The product carries no hooks that could say it, so the same page is laid out in
// headless Chromium at the window's size, with the same outside hosts unreachable, walked
// through the same states, and measured there. Controls are large; the two engines place them
// within a few pixels of each other, and every click aims at a control's centre.
import { launchBrowser, openPage, readThroughUi } from '../page/chromium_page.mjs';

const ELEMENT_IDS = {
  desk: ['titlebar-minimize', 'titlebar-maximize', 'titlebar-close', 'mrz-doc-num', 'mrz-dob', 'mrz-doe',
    'btn-read', 'btn-history', 'btn-settings', 'step-service-detail', 'step-reader-detail', 'step-card-detail',
    'step-service-icon', 'step-card-icon', 'empty-state'],
  result: ['p1', 'p2', 'p3', 'btn-save-kadrivo', 'btn-print-pdf', 'img-face', 'img-signature', 'mrz-data',
    'person-subtitle', 'age-badge', 'civil-status-badge', 'blacklist-warning', 'btn-acquire-crt'],
  history: ['close-history'],
  edit: ['edit-father', 'edit-mother', 'edit-birthplace', 'edit-address', 'edit-job', 'edit-nationality',
    'btn-save-edit', 'close-edit'],
  settings: ['setting-api-url', 'btn-update-blacklist', 'btn-view-blacklist', 'btn-save-settings', 'close-settings'],
};

// Dialogs rise into place; measure where they come to rest.
async function rectsOf(page, ids, selectors = {}) {
  await page.evaluate(() => Promise.allSettled(document.getAnimations()
    .filter((a) => a.effect?.getTiming().iterations !== Infinity)
    .map((a) => a.finished)));
  return page.evaluate(({ idList, named }) => {
    const box = (el) => {
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.height > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
    };
    const out = {};
    for (const id of idList) out[id] = box(document.getElementById(id));
    for (const [name, selector] of Object.entries(named)) out[name] = box(document.querySelector(selector));
    return out;
  }, { idList: ids, named: selectors });
}

// The page as the real shell gets it inside the test's network: no icon font, no web fonts.
function unreachable(url) {
  if (url.protocol === 'https:') return true;
  return url.protocol === 'http:' && url.hostname !== 'zeko.localhost' && url.port !== '8020';
}

const paragraphs = (page) => page.evaluate(() => Object.fromEntries(['p1', 'p2', 'p3'].map((id) => [id, document.getElementById(id).value])));

export const STOCK_READERS = [{ name: 'ACS ACR39U ICC Reader', hasCard: true }];

/**
 * Measures the page with `record` as the document read. `storage` seeds local storage (a stored
 * sanctions list makes the warning show and moves what lies under it); `edit` gives hand-entered
 * details { 'edit-father': text, ... } to enter for the person; `readers` is the reader list the
 * service gives (a scanner model shows the capture row, and its button is measured).
 * Returns { desk, result, history, edit, settings, settingsScrolled }: rects by element id (and a
 * few named ones) in the window's own coordinates, the settings dialog also scrolled to its end;
 * and `paragraphs`: what Chromium composed after the read and after the edit,
 * { read: {p1, p2, p3}, edited }.
 */
export async function measureLayout(record, { storage = {}, edit = null, readers = STOCK_READERS } = {}) {
  const browser = await launchBrowser();
  try {
    const readerRoute = [(url) => url.port === '8020', async (route, request) => {
      const path = new URL(request.url()).pathname;
      const body = path === '/rest/id/read' ? record : readers;
      await route.fulfill({
        status: 200,
        contentType: 'application/json',
        headers: { 'Access-Control-Allow-Origin': 'http://zeko.localhost' },
        body: JSON.stringify(body),
      });
    }];
    const blocked = [(url) => unreachable(url), (route) => route.abort('connectionrefused')];
    const { page, close } = await openPage(browser, { clock: false, storage, routes: [readerRoute, blocked] });
    try {
      const layout = {};
      layout.desk = await rectsOf(page, ELEMENT_IDS.desk, { titleBar: '.titlebar', titleLabel: '.titlebar-label' });
      await readThroughUi(page);
      await page.waitForFunction(() => document.getElementById('p1').value !== '');
      layout.result = await rectsOf(page, ELEMENT_IDS.result);
      layout.paragraphs = { read: await paragraphs(page) };

      await page.click('#btn-history');
      layout.history = await rectsOf(page, ELEMENT_IDS.history, {
        firstEntry: '#history-list .history-item-info',
        firstEdit: '#history-list .btn-edit-person',
        dialog: '#history-modal .modal-content',
      });
      await page.click('#history-list .btn-edit-person');
      layout.edit = await rectsOf(page, ELEMENT_IDS.edit, { dialog: '#edit-modal .modal-content' });
      if (edit) {
        for (const [id, text] of Object.entries(edit)) await page.fill(`#${id}`, text);
        const before = layout.paragraphs.read.p1;
        await page.click('#btn-save-edit');
        await page.waitForFunction((old) => document.getElementById('p1').value !== old, before);
        layout.paragraphs.edited = await paragraphs(page);
      } else {
        await page.click('#close-edit');
      }
      await page.click('#close-history');

      await page.click('#btn-settings');
      layout.settings = await rectsOf(page, ELEMENT_IDS.settings, { dialog: '#settings-modal .modal-content' });
      // The dialog is taller than the window leaves it: its lower buttons are reached by
      // scrolling it to the end.
      await page.evaluate(() => {
        const content = document.querySelector('#settings-modal .modal-content');
        content.scrollTop = content.scrollHeight;
      });
      layout.settingsScrolled = await rectsOf(page, ELEMENT_IDS.settings);
      return layout;
    } finally {
      await close();
    }
  } finally {
    await browser.close();
  }
}
