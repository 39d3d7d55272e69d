// Stages the benchmark's web root: the product's web root under app/, with its script made
// reachable from the bench page, and the bench's own pages at the root.
//   node stage-web-root.mjs <product-web-root> <bench-pages> <out>
//
// The product page runs in a frame of the bench page. A frame gets none of the shell's injected
// scripts, so its copy of main.js takes the shell's global object from the bench page; and it is
// the page's script joined to hand `renderResults` out (window.__zeko), as the other benchmarks
// serve it. Nothing else is changed.
import fs from 'node:fs';
import path from 'node:path';
import { joinPage } from '../../page/join.mjs';

const [product, pages, out] = process.argv.slice(2);
if (!product || !pages || !out) {
  console.error('usage: node stage-web-root.mjs <product-web-root> <bench-pages> <out>');
  process.exit(2);
}

function filesUnder(root) {
  return fs.readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(root, path.join(entry.parentPath ?? entry.path, entry.name)));
}

function writeIfChanged(file, bytes) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  try {
    if (Buffer.compare(fs.readFileSync(file), bytes) === 0) return;
  } catch {
    // not there yet
  }
  fs.writeFileSync(file, bytes);
}

function reachableScript() {
  return `window.__SHELL__ = window.__SHELL__ || parent.__SHELL__;\n${joinPage({ expose: ['renderResults'] })}`;
}

for (const rel of filesUnder(product)) {
  let bytes = fs.readFileSync(path.join(product, rel));
  if (rel === 'main.js') bytes = Buffer.from(reachableScript());
  writeIfChanged(path.join(out, 'app', rel), bytes);
}
for (const rel of filesUnder(pages)) writeIfChanged(path.join(out, rel), fs.readFileSync(path.join(pages, rel)));
