// The join of the page's modules: the served script is what it makes, a classic script with one
// document-loaded handler; and what it refuses, since one scope forgives no clash.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { joinPage, PAGE_ROOT } from '../../page/join.mjs';

const SERVED = path.join(PAGE_ROOT, '../src/main.js');

test('src/main.js is the join of page/', () => {
  assert.ok(fs.readFileSync(SERVED, 'utf8') === joinPage(),
    'src/main.js differs from the join of page/: edit the files under page/, then build (configuring writes src/main.js)');
});

test('the script takes the window at its first two statements and runs the rest in one handler', () => {
  const script = joinPage();
  assert.ok(script.startsWith('const { getCurrentWindow } = window.__SHELL__.window;\nconst appWindow = getCurrentWindow();\n'));
  const handlers = [];
  const context = vm.createContext({
    window: { __SHELL__: { window: { getCurrentWindow: () => ({ name: 'main' }) } } },
    document: { addEventListener: (type) => handlers.push(type) },
  });
  vm.runInContext(script, context);
  assert.deepEqual(handlers, ['DOMContentLoaded']);
  assert.equal(vm.runInContext('appWindow.name', context), 'main');
  for (const name of ['getValue', 'renderResults', 'showStatus', 'currentRootData', 'DEFAULT_TEMPLATES']) {
    assert.equal(vm.runInContext(`typeof ${name}`, context), 'undefined', `${name} stays inside the handler`);
  }
});

test('a copy for a benchmark hands named functions out; the product hands nothing out', () => {
  assert.doesNotMatch(joinPage(), /__zeko/);
  assert.match(joinPage({ expose: ['renderResults', 'checkBlacklist'] }), /\n {2}window\.__zeko = \{ renderResults, checkBlacklist \};\n\}\);\n$/);
  assert.throws(() => joinPage({ expose: ['noSuchFunction'] }), /nothing named noSuchFunction/);
});

test('the join refuses what one scope would get wrong', () => {
  const cases = [
    ['a name declared twice', 'dom/print.js', (t) => `${t}\nfunction getValue() {}\n`, /dom\/print\.js: declares getValue, which page\/pure\/fields\.mjs declares too/],
    ['a name of the script start declared again', 'dom/frame.js', (t) => `${t}\nconst appWindow = null;\n`, /declares appWindow/],
    ['an import from a module joined later', 'pure/fields.mjs', (t) => `import { DEFAULT_NATIONALITY } from './person.mjs';\n${t}`, /imports person\.mjs, which is not a pure module joined before it/],
    ['an import of a name not exported', 'pure/person.mjs', (t) => t.replace("import { firstNonEmpty,", "import { ARABIC_LETTERS, firstNonEmpty,"), /imports ARABIC_LETTERS, which fields\.mjs does not export/],
    ['an export it cannot join', 'pure/dates.mjs', (t) => `${t}\nexport { computeAge as age };\n`, /only `import/],
    ['an import in a DOM part', 'dom/print.js', (t) => `import { getValue } from '../pure/fields.mjs';\n${t}`, /no import or export/],
    ['a template literal across lines', 'dom/print.js', (t) => `${t}\nconst PRINT_NOTE = \`one\ntwo\`;\n`, /a template literal may not run across lines/],
    ['a file not in the order', 'dom/extra.js', () => 'function extra() {}\n', /dom\/extra\.js: is not in the join's order/],
    ['a script that does not parse', 'dom/print.js', (t) => `${t}\nfunction broken( {\n`, /does not parse/],
  ];
  for (const [what, file, change, refusal] of cases) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'page-join-'));
    try {
      fs.cpSync(PAGE_ROOT, root, { recursive: true });
      const target = path.join(root, file);
      fs.writeFileSync(target, change(fs.existsSync(target) ? fs.readFileSync(target, 'utf8') : ''));
      assert.throws(() => joinPage({ root }), refusal, what);
    } finally {
      fs.rmSync(root, { recursive: true, force: true });
    }
  }
});
