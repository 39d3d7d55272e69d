// The product's window as a user meets it: found on the X display, driven by pointer and keys
// (xdotool), read back by what a user can see or copy (screenshots, the clipboard).
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { start, stop, exitOf } from './executables.mjs';
import { geometry, until, windowOf, x, sleep } from './x11.mjs';

const run = promisify(execFile);

export const DATA_FOLDER = path.join(process.env.XDG_DATA_HOME ?? '/nonexistent', 'dz.zeko.desktop');

// Screenshots are kept for a person to look at: in the folder ctest names, else with the run.
export const SHOTS = process.env.ZEKO_E2E_SHOTS ?? path.join(process.env.ZEKO_E2E_WORK ?? '/tmp', 'shots');

export function freshDataFolder() {
  fs.rmSync(DATA_FOLDER, { recursive: true, force: true });
}

// How long a copy may take to reach the clipboard on a loaded machine (sanitizer builds).
const CLIPBOARD_MS = 10000;

// A dialog shows by darkening the whole window behind it: a share of the window's pixels this
// large changes. A busy machine can take seconds before a click is acted on.
const DIALOG_CHANGE = 0.01;
const DIALOG_WAIT_MS = 10000;
// What still moves on a settled screen (a caret, a spinner) stays below this share.
const SETTLED_CHANGE = 0.002;
const SETTLE_MS = 15000;
const SETTLED_CAPTURES = 4;
// A ready button's own colours cover this share of its face at least (its label and edges
// take the rest); faded, they cover none.
const READY_SHARE = 0.25;

// The ends of the buttons' gradients, as the style sheet gives them.
export const BUTTON_COLOURS = {
  success: [[34, 197, 94], [22, 163, 74]],
  warning: [[245, 158, 11], [239, 68, 68]],
};

export const centre = (r) => ({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });

export class Desk {
  constructor(app, id) {
    this.app = app;
    this.id = id;
  }

  // Starts the executable and waits until its window stands at its configured size.
  static async open(executable, { env = {} } = {}) {
    const app = start(executable, { env });
    const id = await windowOf(app.pid);
    await until('the window at 1280x820', async () => {
      const g = await geometry(id);
      return g.width === 1280 && g.height === 820;
    });
    return new Desk(app, id);
  }

  async origin() {
    const g = await geometry(this.id);
    return { x: g.x, y: g.y };
  }

  // A point of the page (window coordinates) on the screen.
  async onScreen(point) {
    const o = await this.origin();
    return { x: Math.round(o.x + point.x), y: Math.round(o.y + point.y) };
  }

  async pointAt(point) {
    const p = await this.onScreen(point);
    // --sync waits for the pointer to move, which it never does when it is there already.
    const here = /x:(\d+) y:(\d+)/.exec(await x('xdotool', 'getmouselocation'));
    if (!here || Number(here[1]) !== p.x || Number(here[2]) !== p.y) {
      await x('xdotool', 'mousemove', '--sync', String(p.x), String(p.y));
    }
    return p;
  }

  async click(rect, { repeat = 1 } = {}) {
    await this.pointAt(rect.width === undefined ? rect : centre(rect));
    await x('xdotool', 'click', '--repeat', String(repeat), '--delay', '60', '1');
  }

  // Opens a dialog by clicking `rect` and waits until it has risen into place: the window
  // changed and then came to rest. The pointer rests on the control first, so that its hover
  // look is not taken for the dialog. A click that the page did not act on is made again.
  async openDialog(rect) {
    await this.pointAt(centre(rect));
    await this.settle();
    const before = await this.pixels();
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await this.click(rect);
      const deadline = Date.now() + DIALOG_WAIT_MS;
      while (Date.now() < deadline) {
        await sleep(200);
        if (difference(before, await this.pixels()) > DIALOG_CHANGE) {
          await this.settle();
          return;
        }
      }
    }
    throw new Error(`no dialog rose on clicking ${JSON.stringify(rect)}`);
  }

  // Presses the button at `rect` once, when it shows itself ready: the pointer rests on it, the
  // window has come to rest, and most of the button's face shows its own colours (`colours`, the
  // ends of its gradient) at full strength. A disabled button is faded, and a message above the
  // result area moves its buttons out of their measured place: neither looks ready.
  async pressWhenReady(rect, colours, ms = 30000) {
    await this.pointAt(centre(rect));
    await until(`the button at ${JSON.stringify(rect)} ready`, async () => {
      await this.settle();
      return shareOfColours(await this.pixels(rect), colours) >= READY_SHARE;
    }, ms);
    await x('xdotool', 'click', '1');
  }

  // Waits until captures of the window over a whole second show the same picture: on a loaded
  // machine the compositor can show one frame for a few hundred milliseconds mid-animation.
  async settle() {
    const deadline = Date.now() + SETTLE_MS;
    let last = await this.pixels();
    let still = 0;
    while (still < SETTLED_CAPTURES) {
      await sleep(250);
      const now = await this.pixels();
      if (difference(last, now) < SETTLED_CHANGE) {
        still += 1;
      } else {
        still = 0;
        last = now;
      }
      if (still < SETTLED_CAPTURES && Date.now() > deadline) throw new Error('the window did not come to rest');
    }
  }

  // Turns the mouse wheel over `rect` until what it scrolls stands still at its end.
  async scrollToEnd(rect, direction = 'down') {
    await this.pointAt(centre(rect));
    const button = direction === 'down' ? '5' : '4';
    for (let batch = 0; batch < 10; batch += 1) {
      const before = await this.pixels();
      await x('xdotool', 'click', '--repeat', '5', '--delay', '40', button);
      await this.settle();
      if (difference(before, await this.pixels()) < SETTLED_CHANGE) return;
    }
    throw new Error(`the wheel over ${JSON.stringify(rect)} found no end`);
  }

  async key(...keys) {
    await x('xdotool', 'key', '--clearmodifiers', ...keys);
  }

  async type(text) {
    await x('xdotool', 'type', '--delay', '25', text);
  }

  // Clicks into a field, empties it and types `text` as a user would. Text beyond ASCII is
  // pasted: xdotool types it by remapping a key for each character, which the toolkit may read
  // with the mapping of the character before.
  async fill(rect, text) {
    await this.click(rect);
    await this.key('ctrl+a');
    await this.key('BackSpace');
    if (text === '') return;
    if (/^[\x20-\x7e]*$/.test(text)) {
      await this.type(text);
      return;
    }
    const holder = await holdClipboard(text);
    try {
      await this.key('ctrl+v');
      await sleep(200);
    } finally {
      holder.kill();
    }
  }

  // Fills a field and, as a user looks at what they typed, reads it back; a press that came
  // while a dialog was still settling and missed the field is made again.
  // `shown`: what the field shows when the page reformats what is typed.
  async enter(rect, text, shown = text) {
    let seen = '';
    for (let attempt = 0; attempt < 5; attempt += 1) {
      await this.fill(rect, text);
      seen = await this.copyFrom(rect);
      if (seen === shown) return;
      await sleep(500 * (attempt + 1));
    }
    throw new Error(`the field at ${JSON.stringify(rect)} shows ${JSON.stringify(seen)}, not ${JSON.stringify(shown)}`);
  }

  // What a user gets by clicking at `rect`, selecting all and copying: a field's whole text, or
  // the selectable text of the page.
  async copyFrom(rect) {
    const marker = `nothing copied ${Date.now()}`;
    const holder = await holdClipboard(marker);
    try {
      await this.click(rect);
      await this.key('ctrl+a');
      await this.key('ctrl+c');
      return await until('the copied text', async () => {
        const text = await clipboard();
        return text !== marker ? text : null;
      }, CLIPBOARD_MS);
    } finally {
      holder.kill();
    }
  }

  // The window's pixels on the screen as raw RGB, with the region's size. The window's own
  // contents cannot be read back (the webview draws with GL); what the compositor shows can lag
  // behind the page by a moment, so callers poll for what they expect.
  async pixels(rect = { x: 0, y: 0, width: 1280, height: 820 }) {
    const p = await this.onScreen(rect);
    const w = Math.round(rect.width);
    const h = Math.round(rect.height);
    const { stdout } = await run('import', ['-window', 'root', '-crop', `${w}x${h}+${p.x}+${p.y}`, '-depth', '8', 'rgb:-'],
      { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 });
    return { width: w, height: h, data: stdout };
  }

  // Keeps a picture of the screen under SHOTS for a person to look at; returns its path.
  async shot(name, { settle = true } = {}) {
    fs.mkdirSync(SHOTS, { recursive: true });
    const file = path.join(SHOTS, `${name}.png`);
    if (settle) await sleep(500);  // what the compositor shows catches up
    await x('import', '-window', 'root', file);
    return file;
  }

  async close() {
    stop(this.app);
  }

  exit(ms) {
    return exitOf(this.app, ms);
  }
}

// Puts `text` on the clipboard, held by an xclip of the test's own until it is killed.
async function holdClipboard(text) {
  const holder = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-i'], { stdio: ['pipe', 'ignore', 'ignore'] });
  holder.stdin.end(text);
  await until('the clipboard held by the test', async () => (await clipboard()) === text, CLIPBOARD_MS);
  return holder;
}

async function clipboard() {
  try {
    const { stdout } = await run('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8', timeout: 3000 });
    return stdout;
  } catch {
    return '';
  }
}

// The share of a region's pixels within `tolerance` of any of `colours` ([r, g, b] each).
export function shareOfColours({ data }, colours, tolerance = 24) {
  let n = 0;
  for (let i = 0; i + 2 < data.length; i += 3) {
    const near = colours.some(([r, g, b]) => Math.abs(data[i] - r) <= tolerance
      && Math.abs(data[i + 1] - g) <= tolerance && Math.abs(data[i + 2] - b) <= tolerance);
    if (near) n += 1;
  }
  return n / (data.length / 3);
}

// How many pixels of a region are within `tolerance` of the colour [r, g, b].
export function countColour({ data }, [r, g, b], tolerance = 24) {
  let n = 0;
  for (let i = 0; i + 2 < data.length; i += 3) {
    if (Math.abs(data[i] - r) <= tolerance && Math.abs(data[i + 1] - g) <= tolerance && Math.abs(data[i + 2] - b) <= tolerance) n += 1;
  }
  return n;
}

// The share of pixels that differ between two captures of the same region.
export function difference(a, b) {
  let n = 0;
  for (let i = 0; i + 2 < a.data.length; i += 3) {
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 30) n += 1;
  }
  return n / (a.data.length / 3);
}

export { sleep, until };
