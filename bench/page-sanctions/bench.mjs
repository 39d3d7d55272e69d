// Sanctions timings in Chromium on a list of realistic size (about 700 individuals, 2,700
// aliases, 2 MB of XML), each beside a plain pass over the same data:
// - download handling (read the body, parse, reduce, store) vs one scan of the XML text, and
//   vs the XML parser alone;
// - one keystroke of the list search (filter, draw, lay out) vs one filtering loop over the entries;
// - one screening check vs one loop that looks for a single token in every name and alias.
//   node bench/page-sanctions/bench.mjs [runs]
import { launchBrowser, openPage, scriptExposing } from '../../tests/support/page/chromium_page.mjs';
import { consolidatedList } from '../../tests/fixtures/sanctions/generate.mjs';

const runs = Number(process.argv[2] ?? 25);
const { xml, expected } = consolidatedList();
const aliasCount = expected.reduce((n, e) => n + e.aliases.length, 0);

const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, {
    clock: false,
    waitForCheck: false,
    files: scriptExposing(['updateBlacklist', 'renderBlacklist', 'checkBlacklist']),
  });
  const t = await page.evaluate(async ({ n, body }) => {
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const time = async (fn) => {
      const out = [];
      for (let i = 0; i < n; i += 1) {
        const start = performance.now();
        await fn(i);
        out.push(performance.now() - start);
      }
      return median(out);
    };
    window.__SHELL_PLUGIN_HTTP__ = { fetch: () => Promise.resolve(new Response(body)) };

    const scan = await time(() => {
      let tags = 0;
      for (let i = body.indexOf('<'); i >= 0; i = body.indexOf('<', i + 1)) tags += 1;
      return tags;
    });
    const parseOnly = await time(() => new DOMParser().parseFromString(body, 'application/xml').documentElement.childElementCount);
    const download = await time(() => window.__zeko.updateBlacklist());

    const entries = JSON.parse(localStorage.getItem('un_blacklist'));
    const queries = ['KA', 'MIR', 'ZOR', 'AL', 'BEK'];
    const filterLoop = await time((i) => {
      const q = queries[i % queries.length];
      return entries.filter((e) => e.fullName.includes(q) || e.aliases.some((a) => a.includes(q))).length;
    });
    document.getElementById('blacklist-modal').style.display = 'flex';
    const search = document.getElementById('blacklist-search');
    const listArea = document.getElementById('blacklist-list');
    const keystroke = (q) => {
      search.value = q;
      search.dispatchEvent(new Event('input'));
      void listArea.offsetHeight;
    };
    const keystrokeTyped = await time((i) => keystroke(queries[i % queries.length]));
    const keystrokeEmpty = await time(() => keystroke(''));

    const token = 'BENALI';
    const tokenLoop = await time(() => entries.some((e) => e.fullName.includes(token) || e.aliases.some((a) => a.includes(token))));
    const warning = document.getElementById('blacklist-warning');
    const check = await time(() => window.__zeko.checkBlacklist('بن علي أحمد', 'BENALI AHMED'));
    const matched = warning.style.display === 'block';
    return { scan, parseOnly, download, filterLoop, keystrokeTyped, keystrokeEmpty, tokenLoop, check, matched, stored: entries.length };
  }, { n: runs, body: xml });

  const ms = (v) => `${v.toFixed(2)} ms`;
  const ratio = (v, base) => `${(v / base).toFixed(2)}x`;
  console.log(`sanctions list: ${expected.length} individuals, ${aliasCount} aliases, ${(Buffer.byteLength(xml) / 1e6).toFixed(2)} MB; median of ${runs}`);
  console.log(`  scan of the XML text              ${ms(t.scan)}`);
  console.log(`  DOMParser alone                   ${ms(t.parseOnly)}  (${ratio(t.parseOnly, t.scan)})`);
  console.log(`  updateBlacklist (parse, store)    ${ms(t.download)}  (${ratio(t.download, t.scan)})`);
  console.log(`  filter loop over ${t.stored} entries     ${ms(t.filterLoop)}`);
  console.log(`  keystroke, 2-3 letters typed      ${ms(t.keystrokeTyped)}  (${ratio(t.keystrokeTyped, t.filterLoop)}; goal < 16.7 ms)`);
  console.log(`  keystroke, empty search           ${ms(t.keystrokeEmpty)}  (${ratio(t.keystrokeEmpty, t.filterLoop)}; goal < 16.7 ms)`);
  console.log(`  one-token loop over the entries   ${ms(t.tokenLoop)}`);
  console.log(`  checkBlacklist, no match          ${ms(t.check)}  (${ratio(t.check, t.tokenLoop)}; goal < 2 ms)${t.matched ? ' [unexpected match]' : ''}`);
} finally {
  await browser.close();
}
