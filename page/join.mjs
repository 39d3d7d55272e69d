// Joins the page's modules into the one classic script that the web root serves, src/main.js:
// the script's first two statements (script_start.js), then one document-loaded handler whose
// body is the pure layer (pure/*.mjs, with their `import` lines and `export` words taken out)
// followed by the DOM wiring (dom/*.js), all in the handler's one scope.
//
//   node page/join.mjs <file>   writes the joined script to <file> when it differs
//
// The build runs it at configure time; tests/page/join.test.mjs checks that src/main.js is
// what it makes. Benchmarks import joinPage to serve a copy that hands named functions out.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

export const PAGE_ROOT = path.dirname(fileURLToPath(import.meta.url));

// Each pure module after those it imports; the DOM wiring with the start last, since it runs.
const ORDER = {
  head: 'script_start.js',
  pure: ['fields', 'person', 'dates', 'templates', 'images', 'municipality', 'composer', 'status', 'reader',
    'register', 'sanctions', 'submission'].map((name) => `pure/${name}.mjs`),
  dom: ['frame', 'status', 'shell_fetch', 'reader', 'composer', 'settings', 'register', 'sanctions', 'print',
    'submission', 'start'].map((name) => `dom/${name}.js`),
};

const NOTICE = '// Joined from the files under page/ by page/join.mjs: edit those, not this file.';
const IMPORT = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w.-]+\.mjs)';[ \t]*\n/gm;
const EXPORT = /^export (?=(?:async )?function[ *]|const |let |class )/gm;
const DECLARATION = /^(?:export )?(?:(?:async )?function\*?\s*([\w$]+)|(?:const|let|var|class)\s+([\w$]+))/gm;

function fail(file, message) {
  throw new Error(`page/${file}: ${message}`);
}

function declaredNames(text) {
  return Array.from(text.matchAll(DECLARATION), (m) => m[1] ?? m[2]);
}

function exportedNames(text) {
  return declaredNames(text.split('\n').filter((line) => line.startsWith('export ')).join('\n'));
}

// A pure module's text as a part of the handler: its imports checked and dropped, its exports bare.
function pureBody(file, text, earlier) {
  const body = text.replace(IMPORT, (_, names, from) => {
    const source = `pure/${from}`;
    if (!earlier.has(source)) fail(file, `imports ${from}, which is not a pure module joined before it`);
    for (const name of names.split(',').map((n) => n.trim()).filter(Boolean)) {
      if (!earlier.get(source).includes(name)) fail(file, `imports ${name}, which ${from} does not export`);
    }
    return '';
  }).replace(EXPORT, '');
  if (/^\s*(import|export)\b/m.test(body)) {
    fail(file, 'only `import { ... } from \'./x.mjs\';` and `export` before a declaration join into one scope');
  }
  return body;
}

function domBody(file, text) {
  if (/^\s*(import|export)\b/m.test(text)) fail(file, 'a DOM part shares the handler\'s scope: no import or export');
  return text;
}

// Every line indented by two, as the handler's body. A template literal that ran across lines
// would take that indentation into its text, so none may.
function indented(file, text) {
  return text.replace(/\n+$/, '').split('\n').map((line, i) => {
    if ((line.match(/`/g) ?? []).length % 2 !== 0) fail(file, `line ${i + 1}: a template literal may not run across lines`);
    return line === '' ? '' : `  ${line}`;
  }).join('\n');
}

function listed(root, folder, extension) {
  return fs.readdirSync(path.join(root, folder)).filter((name) => name.endsWith(extension)).map((name) => `${folder}/${name}`);
}

/**
 * The joined script. `expose`: names of the handler's functions that a copy served to a
 * benchmark hands out as window.__zeko; the product's script exposes nothing.
 */
export function joinPage({ root = PAGE_ROOT, expose = [] } = {}) {
  const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');
  for (const [folder, extension] of [['pure', '.mjs'], ['dom', '.js']]) {
    for (const file of listed(root, folder, extension)) {
      if (!ORDER[folder].includes(file)) fail(file, 'is not in the join\'s order (page/join.mjs)');
    }
  }

  const head = read(ORDER.head);
  const declared = new Map(declaredNames(head).map((name) => [name, ORDER.head]));
  // getCurrentWindow is declared by destructuring, which the pattern does not see.
  declared.set('getCurrentWindow', ORDER.head);
  const exports = new Map();
  const parts = [];
  for (const file of [...ORDER.pure, ...ORDER.dom]) {
    const text = read(file);
    const body = file.startsWith('pure/') ? pureBody(file, text, exports) : domBody(file, text);
    if (file.startsWith('pure/')) exports.set(file, exportedNames(text));
    for (const name of declaredNames(body)) {
      if (declared.has(name)) fail(file, `declares ${name}, which page/${declared.get(name)} declares too`);
      declared.set(name, file);
    }
    parts.push(`  // ---- ${file} ----\n${indented(file, body)}`);
  }
  for (const name of expose) {
    if (!declared.has(name)) throw new Error(`joinPage: nothing named ${name} to expose`);
  }
  if (expose.length > 0) parts.push(`  window.__zeko = { ${expose.join(', ')} };`);

  const script = `${head.replace(/\n+$/, '')}\n\n${NOTICE}\ndocument.addEventListener('DOMContentLoaded', () => {\n${parts.join('\n\n')}\n});\n`;
  try {
    new vm.Script(script, { filename: 'main.js' });
  } catch (err) {
    throw new Error(`the joined script does not parse: ${err.message}`);
  }
  return script;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [out] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node page/join.mjs <file>');
    process.exit(2);
  }
  try {
    const script = joinPage();
    const current = fs.existsSync(out) ? fs.readFileSync(out, 'utf8') : null;
    if (current !== script) fs.writeFileSync(out, script);
  } catch (err) {
    console.error(err.message);
    process.exit(1);
  }
}
