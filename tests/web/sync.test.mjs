// Sync between a console and the page: the page served by longhaul-sync itself (the site beside
// the API, one origin) on a SQLite file, the console linked to it, the code entered on the page,
// one game continued both ways, and the choice when both changed.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { GAS, allowClipboard, close, frames, key, launch, open, press as hold, pressNamed as press, siteDir } from './helpers.mjs';

// The sync row is the settings' last: on a screen where the rows scroll, the wheel brings it up.
async function pressSyncRow(page) {
  const vp = page.viewport();
  await page.mouse.move(vp.width / 2, vp.height / 2);
  await page.mouse.wheel({ deltaY: 2000 });
  await frames(page, 6);
  await press(page, 'Sync between devices');
}

const here = path.dirname(fileURLToPath(import.meta.url));
const build = process.env.LONGHAUL_BUILD || path.resolve(here, '../../build/default');
const syncBinary = path.join(build, 'sync/service/longhaul-sync');
const consoleBinary = path.join(build, 'tools/console/longhaul-console');
const shots = process.env.LONGHAUL_SCREENSHOTS || path.resolve(siteDir, '..', 'screenshots');
const missing = [syncBinary, consoleBinary].filter((p) => !fs.existsSync(p));

let scratch, service, url;

before(async () => {
  if (missing.length) return;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'longhaul-web-sync-'));
  service = spawn(syncBinary, ['--listen', '127.0.0.1:0', '--db', `sqlite:${scratch}/sync.sqlite`, '--site', siteDir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: service.stdout });
    lines.on('line', (line) => {
      const m = line.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve(m[1]);
    });
    service.on('exit', () => reject(new Error('longhaul-sync ended at start')));
  });
  service.stdout.resume();
});

after(() => {
  if (service) service.kill('SIGTERM');
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A console with folders of its own, one JSON command a line.
function openConsole(name) {
  const home = path.join(scratch, name);
  const child = spawn(consoleBinary, ['--data-dir', `${home}/data`, '--state-dir', `${home}/state`, '--seed', '3',
    '--sync-device', name, '--sync-server', url], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => waiting.shift()?.(JSON.parse(line)));
  return {
    run: (command) => new Promise((resolve) => { waiting.push(resolve); child.stdin.write(JSON.stringify(command) + '\n'); }),
    close: () => new Promise((resolve) => { child.on('exit', resolve); child.stdin.end(); }),
  };
}

const waitFor = async (page, check, what) => {
  for (let i = 0; i < 200; ++i) {
    if (await check()) return;
    await frames(page, 3);
  }
  assert.fail(`waited in vain for ${what}`);
};

test('a console and the page, linked by a code, continue one game both ways and choose when both changed',
  { skip: missing.length ? `not built: ${missing.join(', ')}` : false }, async () => {
    const desk = openConsole('Desk');
    const browser = await launch();
    try {
      assert.equal((await desk.run({ cmd: 'set', path: 'ModelMoney._distance', value: 5000 })).ok, true);
      const link = await desk.run({ cmd: 'sync', op: 'link' });
      assert.equal(link.ok, true, JSON.stringify(link));

      await allowClipboard(browser, url);
      const page = await open(browser, url);
      await key(page, 'Escape');
      await press(page, '//SettingsButton');
      await frames(page, 30);
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, 'sync-settings-row.png') });
      await pressSyncRow(page);
      await page.screenshot({ path: path.join(shots, 'sync-card.png') });
      // "Enter a code": the page asks for it in a box of its own, and the player types it.
      await press(page, 'Enter a code');
      await page.waitForSelector('#textbox-text', { visible: true });
      await page.type('#textbox-text', link.code.toLowerCase());
      await page.click('#textbox-ok');
      await waitFor(page, async () => (await page.evaluate(() => longhaul.distance())) >= 4999, 'the desk\'s game');
      assert.ok(await page.evaluate(() => localStorage.getItem('longhaul-sync')), 'the link is in the browser\'s storage');

      // The page drives on and syncs; the desk continues from there.
      await press(page, 'Close');
      await key(page, 'Escape');
      await hold(page, GAS, 1500);
      await frames(page, 20);
      const driven = await page.evaluate(() => longhaul.distance());
      assert.ok(driven > 5000);
      await press(page, '//SettingsButton');
      await frames(page, 30);
      await pressSyncRow(page);
      await press(page, 'Sync now');
      await waitFor(page, async () => (await desk.run({ cmd: 'sync', op: 'now' })).result === 'downloaded', 'the page\'s upload');
      const deskDistance = (await desk.run({ cmd: 'get', path: 'ModelMoney._distance' })).value;
      assert.ok(Math.abs(deskDistance - driven) < 50, `${deskDistance} against ${driven}`);

      // A new code for a third device, shown large with its minutes left.
      await press(page, 'Link this device');
      await waitFor(page, async () => !!(await page.evaluate(() => longhaul.boxOf('Sync now'))), 'the code');
      await frames(page, 10);
      await page.screenshot({ path: path.join(shots, 'sync-code.png') });

      // Both change: the page holds its game on the choice, then takes the desk's.
      await desk.run({ cmd: 'set', path: 'ModelMoney._distance', value: 90000 });
      await desk.run({ cmd: 'frames', n: 30 });
      assert.equal((await desk.run({ cmd: 'sync', op: 'now' })).result, 'uploaded');
      await press(page, 'Close');
      await key(page, 'Escape');
      await hold(page, GAS, 800);
      await press(page, '//SettingsButton');
      await frames(page, 30);
      await pressSyncRow(page);
      await press(page, 'Sync now');
      await waitFor(page, async () => !!(await page.evaluate(() => longhaul.boxOf('Keep Desk\'s'))), 'the conflict card');
      const held = await page.evaluate(() => longhaul.gameTime());
      await frames(page, 30);
      assert.equal(await page.evaluate(() => longhaul.gameTime()), held, 'the game waits for the choice');
      await page.screenshot({ path: path.join(shots, 'sync-conflict.png') });
      assert.ok((await page.evaluate(() => longhaul.distance())) < 90000, 'nothing replaced before the choice');
      // On a phone the facts scroll and the choice stays at the card's foot, a finger wide.
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
      await frames(page, 20);
      const keep = (await page.evaluate(() => longhaul.layout())).controls.filter((c) => c.caption?.startsWith('Keep') && c.taps && !c.cut);
      assert.equal(keep.length, 2, 'both choices show on a phone without a scroll');
      for (const c of keep) {
        assert.ok(Math.min(c.box[2], c.box[3]) >= 43.5 && c.box[1] + c.box[3] <= 390, `${c.caption} ${c.box}`);
      }
      await page.screenshot({ path: path.join(shots, 'sync-conflict-phone.png') });
      await page.setViewport({ width: 1280, height: 720 });
      await frames(page, 20);
      await press(page, 'Keep Desk\'s');
      await waitFor(page, async () => (await page.evaluate(() => longhaul.distance())) >= 89999, 'the desk\'s game');
    } finally {
      await close(browser);
      await desk.close();
    }
  });

// The service behind a front that holds every answer of the API for five seconds, the page
// served through it: the page's frames run on at their rate while its sync requests wait.
test('a frame never waits for the network: the frame rate with a service that answers after 5 s',
  { skip: missing.length ? `not built: ${missing.join(', ')}` : false }, async () => {
    const target = new URL(url);
    const slow = http.createServer((req, res) => {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        const forward = () => {
          const up = http.request({ host: target.hostname, port: target.port, path: req.url, method: req.method, headers: req.headers },
            (answer) => { res.writeHead(answer.statusCode, answer.headers); answer.pipe(res); });
          up.on('error', () => res.destroy());
          up.end(Buffer.concat(chunks));
        };
        if (req.url.startsWith('/v1/')) setTimeout(forward, 5000);
        else forward();
      });
    });
    await new Promise((resolve) => slow.listen(0, '127.0.0.1', resolve));
    const front = `http://127.0.0.1:${slow.address().port}`;
    const browser = await launch();
    try {
      const page = await open(browser, front);
      await key(page, 'Escape');
      const rate = async () => {
        const start = await page.evaluate(() => ({ frames: longhaul.frames(), at: performance.now() }));
        await new Promise((r) => setTimeout(r, 1500));
        const end = await page.evaluate(() => ({ frames: longhaul.frames(), at: performance.now() }));
        return ((end.frames - start.frames) * 1000) / (end.at - start.at);
      };
      await hold(page, GAS);  // driving: every frame draws
      const before = await rate();
      await page.mouse.up();
      await press(page, '//SettingsButton');
      await frames(page, 30);
      await pressSyncRow(page);
      await press(page, 'Link this device');
      await key(page, 'Escape');
      await key(page, 'Escape');
      await hold(page, GAS);
      const during = await rate();
      await page.mouse.up();
      assert.equal(await page.evaluate(() => longhaul.boxOf('Sync now')), null, 'the link is still on its way');
      console.log(`frame rate ${before.toFixed(1)} before, ${during.toFixed(1)} while a request waits`);
      assert.ok(during > before * 0.7, `${during.toFixed(1)} frames a second while the request waits, ${before.toFixed(1)} before`);
    } finally {
      await close(browser);
      await new Promise((resolve) => { slow.closeAllConnections?.(); slow.close(resolve); });
    }
  });
