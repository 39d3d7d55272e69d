// The page's own title bar drives the real window: minimize, maximize and restore by button and
// by a double press on the bar, moving the window by dragging the bar, and closing it.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { ZEKO } from '../support/e2e/executables.mjs';
import { dragUntilFollowed, geometry, isMaximized, isMinimized, screenSize, x } from '../support/e2e/x11.mjs';
import { startReaderService } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { Desk, freshDataFolder, sleep, until } from '../support/e2e/window_driver.mjs';
import { stockPerson } from '../support/persons.mjs';

// A user's pause between two gestures; the window manager and the page settle at the new size.
const PAUSE_MS = 1500;

const atRest = async (id) => {
  const g = await geometry(id);
  return g.width === 1280 && g.height === 820 && !(await isMaximized(id)) ? g : null;
};

test('the title bar', async (t) => {
  freshDataFolder();
  const { desk: side } = await measureLayout(stockPerson());
  const service = await startReaderService();
  const desk = await Desk.open(ZEKO);
  t.after(async () => { await desk.close(); await service.close(); });
  await until('the page', () => service.count('readers') > 0);
  const { id } = desk;
  // An empty stretch of the bar, between the buttons and the label.
  const bar = { x: 640, y: side.titleBar.y + side.titleBar.height / 2 };

  await t.test('minimize hides the window; the window manager brings it back', async () => {
    await desk.click(side['titlebar-minimize']);
    await until('the window minimized', () => isMinimized(id), 10000);
    await x('xdotool', 'windowactivate', '--sync', id);
    await until('the window shown again', async () => !(await isMinimized(id)), 10000);
  });

  await t.test('the maximize button toggles between the whole screen and the window size', async () => {
    const screen = await screenSize();
    await desk.click(side['titlebar-maximize']);
    await until('the window maximized', async () => {
      const g = await geometry(id);
      return (await isMaximized(id)) && g.width === screen.width && g.height === screen.height;
    }, 10000);
    await desk.shot('titlebar-maximized');
    await sleep(PAUSE_MS);
    await desk.click(side['titlebar-maximize']);
    await until('the window restored', () => atRest(id), 10000);
  });

  await t.test('a double press on the bar maximizes and restores', async () => {
    await sleep(PAUSE_MS);
    await desk.click(bar, { repeat: 2 });
    await until('the window maximized', () => isMaximized(id), 10000);
    await sleep(PAUSE_MS);
    await desk.click(bar, { repeat: 2 });
    await until('the window restored', () => atRest(id), 10000);
  });

  await t.test('dragging the bar moves the window with the pointer', async () => {
    await sleep(PAUSE_MS);
    const before = await geometry(id);
    const from = await desk.pointAt(bar);
    await x('xdotool', 'mousedown', '1');
    await sleep(300);  // the press travels to the shell, which hands the pointer to the window manager
    const { steps, followedAt, after } = await dragUntilFollowed(id, from, { x: -15, y: 8 }, { sync: true });
    assert.ok(followedAt > 0, 'the window follows the pointer');
    // It went where the pointer went once it followed: at least the last ten steps, at most all.
    const moved = { dx: after.x - before.x, dy: after.y - before.y };
    assert.ok(moved.dx <= -150 && moved.dx >= -15 * steps && moved.dy >= 80 && moved.dy <= 8 * steps,
      `${JSON.stringify(moved)} after ${steps} steps of (-15, 8)`);
    assert.deepEqual({ width: after.width, height: after.height }, { width: 1280, height: 820 });
  });

  await t.test('the close button ends the process with 0', async () => {
    await desk.click(side['titlebar-close']);
    assert.deepEqual(await desk.exit(10000), { code: 0, signal: null });
  });
});
