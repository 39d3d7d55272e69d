// The sanctions list through the bridge fetch: "تحديث القائمة" downloads it over HTTPS from a
// loopback server that stands in for the list's host (the host name mapped to loopback in this
// test's own mount namespace, its certificate from a test authority made here that only the test
// build of the shell trusts), a damaged document is refused and the list kept before stays, a
// person whose Latin name matches is flagged, and a host that cannot be reached or trusted gives
// the failure sentence with the bridge's own text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { ZEKO } from '../support/e2e/executables.mjs';
import { startReaderService } from '../support/fake_reader_service.mjs';
import { measureLayout } from '../support/e2e/control_positions.mjs';
import { BUTTON_COLOURS, DATA_FOLDER, Desk, freshDataFolder, sleep, until } from '../support/e2e/window_driver.mjs';
import { storedJson } from '../support/e2e/webview_storage.mjs';
import { stockPerson } from '../support/persons.mjs';
import { closeSettings, openSettings, pressInSettings, readThroughForm, resultText } from '../support/e2e/user_steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const LIST_HOST = 'scsanctions.un.org';
const LIST_PATH = '/resources/xml/en/consolidated.xml';
const LIST_URL = `https://${LIST_HOST}${LIST_PATH}`;
const LIST_XML = fs.readFileSync(path.join(here, '../fixtures/sanctions/small.xml'));
const DAMAGED_XML = fs.readFileSync(path.join(here, '../fixtures/sanctions/damaged.xml'));
const TLS_BUILD = process.env.ZEKO_TLS_EXECUTABLE ?? path.resolve(here, '../../build/default/tests/e2e/zeko-e2e-tls');
const FAILURE = `فشل تحديث القائمة السوداء: error sending request for url (${LIST_URL})`;
const DAMAGED = 'فشل تحديث القائمة السوداء: الخادم أعاد بيانات غير صحيحة';

// A person the list names: KARVEL DOSTAMIR ULVENKO.
const listed = stockPerson({
  basic: { surname: 'DOSTAMIR<<دوستامير', name: 'KARVEL<<كارفل', documentNumber: '987654321' },
  additional: { nameOfHolder: 'DOSTAMIR<<دوستامير', otherNames: 'KARVEL<<كارفل' },
});

// A test authority and a certificate for the list's host that it signs, made for this run.
function makeCertificates(dir) {
  const openssl = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'ignore' });
  openssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '2',
    '-subj', '/CN=ZEKO end-to-end test authority', '-keyout', 'ca.key', '-out', 'ca.pem',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  openssl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-subj', `/CN=${LIST_HOST}`,
    '-keyout', 'server.key', '-out', 'server.csr');
  fs.writeFileSync(path.join(dir, 'ext.cnf'),
    `basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:${LIST_HOST}\n`);
  openssl('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-days', '2', '-extfile', 'ext.cnf', '-out', 'server.pem');
  return { ca: path.join(dir, 'ca.pem'), cert: fs.readFileSync(path.join(dir, 'server.pem')), key: fs.readFileSync(path.join(dir, 'server.key')) };
}

// The list's host name resolves to loopback for this namespace only.
function mapHostToLoopback(dir) {
  const hosts = path.join(dir, 'hosts');
  fs.writeFileSync(hosts, `127.0.0.1 localhost ${LIST_HOST}\n::1 localhost\n`);
  execFileSync('mount', ['--bind', hosts, '/etc/hosts']);
  return () => execFileSync('umount', ['/etc/hosts']);
}

// Serves the list (`serve` changes what it sends).
async function startListServer({ cert, key }) {
  const requests = [];
  let body = LIST_XML;
  const server = https.createServer({ cert, key }, (req, res) => {
    requests.push({ method: req.method, url: req.url, headers: req.headers });
    if (req.url !== LIST_PATH) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/xml' });
    res.end(body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(443, '127.0.0.1', resolve);
  });
  return {
    requests,
    serve(xml) { body = xml; },
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(() => resolve()); }),
  };
}

const isolated = process.env.ZEKO_E2E_ISOLATED === '1' && process.getuid?.() === 0;

test('the sanctions list', { skip: isolated ? false : 'needs the private namespaces of with_display.sh as root' }, async (t) => {
  freshDataFolder();
  const dir = fs.mkdtempSync(path.join(process.env.ZEKO_E2E_WORK ?? '/tmp', 'tls-'));
  const certificates = makeCertificates(dir);
  const unmap = mapHostToLoopback(dir);
  t.after(unmap);
  let list = await startListServer(certificates);
  const layout = await measureLayout(listed);
  const service = await startReaderService();
  service.reply('read', { body: listed });
  let desk = await Desk.open(TLS_BUILD, { env: { ZEKO_E2E_TRUST_FILE: certificates.ca } });
  t.after(async () => { await desk.close(); await service.close(); await list.close(); });
  const { desk: side } = layout;

  // The button stays disabled for a while after a download: the press waits until it is enabled.
  const pressUpdate = async () => {
    await openSettings(desk, layout);
    await pressInSettings(desk, layout, 'btn-update-blacklist', BUTTON_COLOURS.warning);
  };

  await t.test('"تحديث القائمة" downloads and keeps the list through the bridge fetch', async () => {
    await until('the page', () => service.count('readers') > 0);
    await pressUpdate();
    const entries = await until('the stored list', () => storedJson(DATA_FOLDER, 'un_blacklist'), 15000);
    assert.equal(entries.length, 4);
    assert.deepEqual(entries[0], { fullName: 'KARVEL DOSTAMIR ULVENKO', aliases: ['KARVEL THE ELDER', '', 'STRASSBERG MÜLLER'] });
    const [get] = list.requests;
    assert.equal(get.method, 'GET');
    assert.equal(get.headers.origin, 'http://zeko.localhost');
    assert.equal(get.headers.accept, '*/*');
    assert.equal(get.headers['accept-encoding'], undefined);
    assert.match(get.headers['user-agent'], /^zeko-http\//);
    await desk.shot('sanctions-updated');
    await closeSettings(desk, layout);
  });

  await t.test('a damaged document: the failure sentence, and the list stored before stays', async () => {
    const before = await storedJson(DATA_FOLDER, 'un_blacklist');
    const gets = list.requests.length;
    list.serve(DAMAGED_XML);
    await pressUpdate();
    await until('the damaged document fetched', () => list.requests.length > gets, 15000);
    await closeSettings(desk, layout);
    // No person is shown yet: the status line stands above the empty page.
    const text = await until('the failure on the status line', async () => {
      const shown = await desk.copyFrom(side['empty-state']);
      return shown.includes(DAMAGED) ? shown : null;
    }, 30000);
    assert.ok(text.includes(DAMAGED), text);
    assert.deepEqual(await storedJson(DATA_FOLDER, 'un_blacklist'), before);
    await desk.shot('sanctions-damaged');
    list.serve(LIST_XML);
  });

  // The list stored before the damaged download still screens.
  await t.test('a person whose Latin name matches shows the warning', async () => {
    await readThroughForm(desk, layout, { docNum: '987654321', latinName: 'DOSTAMIR KARVEL' });
    const text = await resultText(desk, layout);
    assert.match(text, /تحذير أمني: هذا الشخص قد يكون موجوداً في قائمة الأمم المتحدة للعقوبات! \(KARVEL DOSTAMIR ULVENKO\)/);
    await desk.shot('sanctions-warning');
  });

  await t.test('the list host unreachable: the failure sentence with the bridge\'s text', async () => {
    await list.close();
    await pressUpdate();
    await sleep(1000);
    await desk.shot('sanctions-unreachable');
    await closeSettings(desk, layout);
    const text = await until('the failure on the status line', async () => {
      const shown = await resultText(desk, layout);
      return shown.includes('فشل تحديث') ? shown : null;
    }, 30000);
    assert.ok(text.includes(FAILURE), text);
  });

  await t.test('the product itself does not trust the test authority', async () => {
    list = await startListServer(certificates);
    await desk.click(side['titlebar-close']);
    assert.equal((await desk.exit()).code, 0);
    const checks = service.count('readers');
    desk = await Desk.open(ZEKO);
    await until('the page', () => service.count('readers') > checks);
    await pressUpdate();
    await sleep(1000);
    await desk.shot('sanctions-untrusted');
    await closeSettings(desk, layout);
    const text = await until('the failure on the status line', async () => {
      // No person is shown after the restart: the status line stands above the empty page.
      const shown = await desk.copyFrom(side['empty-state']);
      return shown.includes('فشل تحديث') ? shown : null;
    }, 30000);
    assert.ok(text.includes(FAILURE), text);
    assert.equal(list.requests.length, 0, 'no request got through the handshake');
  });
});
