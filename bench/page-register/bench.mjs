// Register timings in Chromium with 100 entries of real size (a 30 KB face and an 8 KB signature
// in Base64 each), side by side with one JSON.stringify of the same list; and how many such
// entries the origin's storage holds.
//   node bench/page-register/bench.mjs [runs]
import { launchBrowser, openPage, scriptExposing } from '../../tests/support/page/chromium_page.mjs';
import { historyEntry, personRecord, realSizeImages } from '../../tests/support/persons.mjs';

const runs = Number(process.argv[2] ?? 25);
const entries = Array.from({ length: 100 }, (_, i) => historyEntry(personRecord(100 - i, { images: realSizeImages() })));
// Persons not yet in the list, each read once: every save inserts first and drops the last.
const newcomers = Array.from({ length: runs }, (_, i) => personRecord(1000 + i, { images: realSizeImages() }));

const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, {
    clock: false,
    waitForCheck: false,
    files: scriptExposing(['saveToHistory', 'renderHistory']),
    storage: { history_scans: entries },
  });
  const timings = await page.evaluate(({ n, fresh }) => {
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const time = (fn) => median(Array.from({ length: n }, (_, i) => {
      const start = performance.now();
      fn(i);
      return performance.now() - start;
    }));
    const list = JSON.parse(localStorage.getItem('history_scans'));
    const stringify = time(() => JSON.stringify(list));
    // What any read-afresh, write-whole store costs: parse, serialize and write the same list.
    const floor = time(() => localStorage.setItem('history_scans', JSON.stringify(JSON.parse(localStorage.getItem('history_scans')))));
    const saveReplace = time(() => window.__zeko.saveToHistory(list[50].data));
    const saveNew = time((i) => window.__zeko.saveToHistory(fresh[i]));
    const render = time(() => window.__zeko.renderHistory());
    const modal = document.getElementById('history-modal');
    const open = time(() => {
      document.getElementById('btn-history').click();
      void modal.offsetHeight;
      modal.style.display = 'none';
    });
    return {
      stringify, floor, saveReplace, saveNew, render, open,
      entries: JSON.parse(localStorage.getItem('history_scans')).length,
      listChars: localStorage.getItem('history_scans').length,
    };
  }, { n: runs, fresh: newcomers });

  // Capacity: save distinct real-size persons until the list stops growing.
  const capacity = await page.evaluate(async (people) => {
    localStorage.clear();
    let max = 0;
    for (const record of people) {
      window.__zeko.saveToHistory(record);
      max = Math.max(max, JSON.parse(localStorage.getItem('history_scans') ?? '[]').length);
    }
    const chars = (localStorage.getItem('history_scans') ?? '').length;
    localStorage.clear();
    const longest = (ch) => {
      let low = 0;
      let high = 32 * 1024 * 1024;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        try {
          localStorage.setItem('q', ch.repeat(mid));
          low = mid;
        } catch {
          high = mid - 1;
        }
        localStorage.removeItem('q');
      }
      return low;
    };
    return { entries: max, chars, latin1: longest('x'), arabic: longest('ش') };
  }, Array.from({ length: 150 }, (_, i) => personRecord(5000 + i, { images: realSizeImages() })));

  const ms = (v) => `${v.toFixed(2)} ms`;
  const ratio = (v) => `${(v / timings.stringify).toFixed(2)}x`;
  console.log(`register, ${timings.entries} entries of real size (${(timings.listChars / 1e6).toFixed(2)} M characters), median of ${runs}`);
  console.log(`  JSON.stringify of the list         ${ms(timings.stringify)}  (1.00x)`);
  console.log(`  parse + stringify + setItem        ${ms(timings.floor)}  (${ratio(timings.floor)})`);
  console.log(`  saveToHistory, re-read in place    ${ms(timings.saveReplace)}  (${ratio(timings.saveReplace)})`);
  console.log(`  saveToHistory, new person          ${ms(timings.saveNew)}  (${ratio(timings.saveNew)})`);
  console.log(`  renderHistory                      ${ms(timings.render)}  (${ratio(timings.render)})`);
  console.log(`  register button, rows laid out     ${ms(timings.open)}  (${ratio(timings.open)})`);
  console.log('Chromium local storage of one origin:');
  console.log(`  longest value: ${capacity.latin1} Latin-1 characters, ${capacity.arabic} Arabic characters`);
  console.log(`  real-size entries held: ${capacity.entries} (${capacity.chars} characters)`);
} finally {
  await browser.close();
}
