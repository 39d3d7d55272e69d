// The X side of the end-to-end tests: finding the shell's windows and reading what the window
// manager and the X server say about them. Runs inside with_display.sh.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export async function x(command, ...args) {
  const { stdout } = await run(command, args, { encoding: 'utf8' });
  return stdout;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it gives a truthy value; fails with `what` once `ms` have passed.
export async function until(what, probe, ms = 60000) {
  const deadline = Date.now() + ms;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(100);
  }
}

// The mapped top-level windows of a process (by its pid) that carry a title.
export async function windowsOf(pid) {
  let ids = [];
  try {
    // --all: the process's own windows that have a name, not any window with a name.
    ids = (await x('xdotool', 'search', '--all', '--onlyvisible', '--pid', String(pid), '--name', '.'))
      .split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
  return ids;
}

export async function windowOf(pid) {
  return until(`a window of process ${pid}`, async () => {
    const ids = await windowsOf(pid);
    return ids.length > 0 ? ids[0] : null;
  });
}

export async function geometry(id) {
  const text = await x('xwininfo', '-id', id);
  const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(text)[1]);
  return {
    x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'),
    width: field('Width'), height: field('Height'),
  };
}

export async function screenSize() {
  const [width, height] = (await x('xdotool', 'getdisplaygeometry')).trim().split(/\s+/).map(Number);
  return { width, height };
}

export async function property(id, name) {
  return (await x('xprop', '-id', id, name)).trim();
}

// The _NET_WM_STATE atoms of a window, without their prefix: "MAXIMIZED_VERT", "HIDDEN", ...
export async function netWmState(id) {
  const text = await property(id, '_NET_WM_STATE');
  const m = /=\s*(.*)$/.exec(text);
  if (!m) return [];
  return m[1].split(',').map((s) => s.trim().replace(/^_NET_WM_STATE_/, '')).filter(Boolean);
}

export async function isMaximized(id) {
  const state = await netWmState(id);
  return state.includes('MAXIMIZED_VERT') && state.includes('MAXIMIZED_HORZ');
}

export async function isMinimized(id) {
  return (await netWmState(id)).includes('HIDDEN');
}

// The decorations field of _MOTIF_WM_HINTS: 0 asks the window manager for no frame at all.
export async function motifDecorations(id) {
  const text = await property(id, '_MOTIF_WM_HINTS');
  const m = /=\s*(.*)$/.exec(text);
  if (!m) return null;
  const [flags, , decorations] = m[1].split(',').map((s) => Number(s.trim()));
  return (flags & 0x2) ? decorations : null;
}

// The system's close command, as the user gives it: the window manager's close key.
export async function closeLikeTheUser(id) {
  await x('xdotool', 'windowactivate', '--sync', id);
  await x('xdotool', 'key', '--clearmodifiers', 'alt+F4');
}

// The colour on screen at a root position, as the compositor shows it: [r, g, b] in 0..255.
export async function pixelAt(px, py) {
  const text = await x('import', '-window', 'root', '-crop', `1x1+${px}+${py}`, '-depth', '8', 'txt:-');
  const m = /\((\d+),(\d+),(\d+)/.exec(text.split('\n')[1] ?? '');
  if (!m) throw new Error(`no pixel in: ${text}`);
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

export async function depth(id) {
  return Number(/Depth:\s+(\d+)/.exec(await x('xwininfo', '-id', id))[1]);
}

// The window's geometry once two readings a moment apart agree.
export async function geometryAtRest(id, ms = 60000) {
  return until('the window at rest', async () => {
    const a = await geometry(id);
    await sleep(200);
    const b = await geometry(id);
    return a.x === b.x && a.y === b.y ? b : null;
  }, ms);
}

// With the button already pressed at `from`, moves the pointer by `step` at a time until the
// window leaves where it stood, then `extra` steps more, and lets go. The move loop begins once
// the press has travelled through the page and the shell, which on a loaded machine can take
// longer than a short hand movement. Resolves with the steps taken, the step at which the window
// first followed, where it stood then, and where it came to rest; `followedAt` is 0 when it
// never followed.
export async function dragUntilFollowed(id, from, step, { extra = 10, most = 80, pause = 30, sync = false } = {}) {
  const before = await geometry(id);
  let steps = 0;
  let followedAt = 0;
  let first = null;
  while (steps < most && (followedAt === 0 || steps < followedAt + extra)) {
    steps += 1;
    await x('xdotool', 'mousemove', ...(sync ? ['--sync'] : []), String(from.x + step.x * steps), String(from.y + step.y * steps));
    await sleep(pause);
    if (followedAt === 0) {
      const g = await geometry(id);
      if (g.x !== before.x || g.y !== before.y) {
        followedAt = steps;
        first = g;
      }
    }
  }
  await x('xdotool', 'mouseup', '1');
  return { steps, followedAt, first, after: await geometryAtRest(id, 10000) };
}
