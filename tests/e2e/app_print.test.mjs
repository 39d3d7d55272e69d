// Printing the person shown: the print button opens the system's print dialog over the window,
// and once the dialog is closed the page goes on working.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { ZEKO } from '../support/e2e/executables.mjs';
import { windowsOf, x } from '../support/e2e/x11.mjs';
import { startReaderService } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { Desk, freshDataFolder, until } from '../support/e2e/window_driver.mjs';
import { stockPerson } from '../support/persons.mjs';
import { readThroughForm } from '../support/e2e/user_steps.mjs';

test('print', async (t) => {
  freshDataFolder();
  const record = stockPerson();
  const layout = await measureLayout(record);
  const service = await startReaderService();
  service.reply('read', { body: record });
  const desk = await Desk.open(ZEKO);
  t.after(async () => { await desk.close(); await service.close(); });

  await until('the page', () => service.count('readers') > 0);
  const p1 = await readThroughForm(desk, layout);

  await t.test('the print button opens the print dialog', async () => {
    await desk.click(layout.result['btn-print-pdf']);
    const dialog = await until('the print dialog', async () => (await windowsOf(desk.app.pid)).find((id) => id !== desk.id), 15000);
    assert.match(await x('xprop', '-id', dialog, 'WM_NAME'), /"[^"]+"/);
    await desk.shot('print-dialog');
    await x('xdotool', 'windowactivate', '--sync', dialog);
    await x('xdotool', 'key', '--clearmodifiers', 'Escape');
    await until('the dialog closed', async () => (await windowsOf(desk.app.pid)).length === 1, 15000);
  });

  await t.test('after the dialog the page answers again', async () => {
    const polls = service.count('readers');
    await until('the reader poll going on', () => service.count('readers') > polls, 15000);
    assert.equal(await desk.copyFrom(layout.result.p1), p1);
    await desk.click(layout.desk['titlebar-close']);
    const end = await desk.exit();
    assert.deepEqual(end, { code: 0, signal: null }, `the shell's report:\n${desk.app.stderr}`);
  });
});
