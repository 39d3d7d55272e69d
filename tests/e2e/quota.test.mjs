// How much the webview's local storage holds for the page origin: the register keeps whole
// records in it, and a full store must not lose the newest read.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { PROBE, start, exitOf, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { windowOf } from '../support/e2e/x11.mjs';

// One register entry with a Base64 face of about 30 KB and a signature of about 8 KB.
const REAL_SIZE_ENTRY = 39_000;

test('the origin\'s local storage holds a register of real-size entries', async (t) => {
  const server = await startControlServer();
  t.after(() => server.close());
  const app = start(PROBE);
  t.after(() => stop(app));
  await windowOf(app.pid);
  await server.hello(0);
  const { value: { characters } } = await server.act({ op: 'quota' });
  console.log(`local storage quota: ${characters} characters, ${Math.floor(characters / REAL_SIZE_ENTRY)} real-size entries`);
  assert.ok(characters > 10 * REAL_SIZE_ENTRY, `only ${characters} characters`);
  server.act({ op: 'window', method: 'close' });
  assert.equal((await exitOf(app)).code, 0);
});
