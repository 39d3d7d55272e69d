// The application as it starts: its window, the glass panel with see-through corners, and the
// three status steps following the reader service.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { ZEKO } from '../support/e2e/executables.mjs';
import { geometry, motifDecorations, pixelAt, property, screenSize } from '../support/e2e/x11.mjs';
import { readerLists, startReaderService } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { Desk, countColour, freshDataFolder, until } from '../support/e2e/window_driver.mjs';
import { stockPerson } from '../support/persons.mjs';

// The colours of a step's detail text by state (the style sheet's).
const GREEN = [134, 239, 172];
const RED = [252, 165, 165];
const PLAIN = [205, 200, 212];  // white at 78 % over the sidebar
const INK = 12;                 // pixels of a colour that make a word, not a stray edge

// Within a soft shadow's tint of each other.
const same = (a, b) => a.every((c, i) => Math.abs(c - b[i]) <= 10);

test('start-up', async (t) => {
  freshDataFolder();
  const { desk: side } = await measureLayout(stockPerson());
  const service = await startReaderService();
  service.reply('readers', readerLists.card);
  const releaseFirstCheck = service.hold('readers');
  const desk = await Desk.open(ZEKO);
  t.after(async () => { releaseFirstCheck(); await desk.close(); await service.close(); });

  // What a step's detail shows, by the colours of its text: 'success', 'error' or 'plain'.
  const stepLook = async (name) => {
    const seen = await desk.pixels(side[`step-${name}-detail`]);
    if (countColour(seen, GREEN, 30) >= INK) return 'success';
    if (countColour(seen, RED, 30) >= INK) return 'error';
    if (countColour(seen, PLAIN, 30) >= INK) return 'plain';
    return 'blank';
  };
  const looks = async () => ({ service: await stepLook('service'), reader: await stepLook('reader'), card: await stepLook('card') });
  // Waits until the steps named in `expected` look so ("—" of a step reset is too small to tell).
  const untilLooks = (what, expected) => until(what, async () => {
    const now = await looks();
    return Object.entries(expected).every(([name, look]) => now[name] === look) ? now : null;
  }, 15000);

  await t.test('the window "zeko": 1280x820, centred, without a system frame', async () => {
    assert.match(await property(desk.id, 'WM_NAME'), /"zeko"/);
    assert.equal(await motifDecorations(desk.id), 0);
    const screen = await screenSize();
    const g = await geometry(desk.id);
    assert.deepEqual(g, { x: (screen.width - 1280) / 2, y: (screen.height - 820) / 2, width: 1280, height: 820 });
  });

  await t.test('while the service has not answered, its step shows the connecting text; after 3 s, the failure', async () => {
    await service.waitFor('readers', 1);
    await untilLooks('the connecting step', { service: 'plain' });
    await desk.shot('start-connecting', { settle: false });
    await untilLooks('the service given up', { service: 'error' });
  });

  await t.test('the panel is glass with see-through rounded corners', async () => {
    const g = await geometry(desk.id);
    const desktop = await pixelAt(g.x - 20, g.y - 20);
    const corners = [[g.x, g.y], [g.x + 1279, g.y], [g.x, g.y + 819], [g.x + 1279, g.y + 819]];
    await until('the page painted', async () => !same(await pixelAt(g.x + 640, g.y + 22), desktop), 10000);
    const seeThrough = async () => {
      for (const [cx, cy] of corners) if (!same(await pixelAt(cx, cy), desktop)) return false;
      return true;
    };
    await until('the desktop showing at the four corners', seeThrough, 10000);
    assert.ok(!same(await pixelAt(g.x + 12, g.y + 12), desktop), 'inside the rounding the panel is painted');
  });

  await t.test('the service answers: connected, the reader by name, the card present', async () => {
    releaseFirstCheck();
    await untilLooks('the three steps green', { service: 'success', reader: 'success', card: 'success' });
    await desk.shot('start-connected');
  });

  await t.test('the steps follow the service on the next polls', async () => {
    service.reply('readers', readerLists.noCard);
    await untilLooks('the card to be asked for', { service: 'success', reader: 'success', card: 'plain' });
    service.reply('readers', readerLists.none);
    await untilLooks('no reader', { service: 'success', reader: 'error' });
    service.reply('readers', readerLists.unavailable);
    await untilLooks('the service failing', { service: 'error', reader: 'blank' });
    await desk.shot('start-service-failing');
  });
});
