// The webview's profile: the page's local storage belongs to the user and outlives a run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { PROBE, start, exitOf, stop } from '../support/e2e/executables.mjs';
import { startControlServer } from '../support/e2e/control_server.mjs';
import { windowOf } from '../support/e2e/x11.mjs';

test('local storage written in one run is there in the next', async (t) => {
  const server = await startControlServer();
  t.after(() => server.close());

  const runProbe = async (action, loadsBefore) => {
    const app = start(PROBE);
    t.after(() => stop(app));
    await windowOf(app.pid);
    await server.hello(loadsBefore);
    const r = await server.act(action);
    server.act({ op: 'window', method: 'close' });  // the page may go before it can report
    assert.equal((await exitOf(app)).code, 0);
    return r;
  };

  const written = await runProbe({ op: 'storage', key: 'api_url', value: 'http://records.test/api/readbio.php' }, 0);
  assert.equal(written.value, 'http://records.test/api/readbio.php');
  const read = await runProbe({ op: 'storage', key: 'api_url' }, 1);
  assert.equal(read.value, 'http://records.test/api/readbio.php');

  const profile = path.join(process.env.XDG_DATA_HOME, 'dz.zeko.desktop', 'webview');
  assert.ok(fs.statSync(profile).isDirectory(), `the profile lives in ${profile}`);
});
