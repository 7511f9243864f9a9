// The page plays: each tab draws its mode, a held pointer drives, fingers are pointers of
// their own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { BRAKE, GAS, allowClipboard, close, frames, key, launch, meanColour, open, press, pressNamed, siteDir, sleep, startServer,
  stopServer, toPage } from './helpers.mjs';

const shots = process.env.LONGHAUL_SCREENSHOTS || path.resolve(siteDir, '..', 'screenshots');
let server;
before(async () => { server = await startServer(); });
after(async () => { await stopServer(server); });

async function started(browser) {
  const page = await open(browser, server.url);
  await key(page, 'Escape');  // the welcome back of a new game
  await frames(page, 10);
  return page;
}

test('each tab draws its own mode', async () => {
  const browser = await launch();
  try {
    const page = await started(browser);
    fs.mkdirSync(shots, { recursive: true });
    // Regions as the desktop's picture test reads them: sky and road; deep space; the cream
    // of the clicker's room.
    const tabs = [
      { name: 'road', key: '1', checks: [[{ x: 700, y: 180, w: 300, h: 60 }, (c) => c[2] > 180 && c[2] > c[0]],
                                         [{ x: 900, y: 780, w: 400, h: 40 }, (c) => c[0] < 90 && c[1] < 90]] },
      { name: 'space', key: '2', checks: [[{ x: 900, y: 700, w: 300, h: 80 }, (c) => c[2] > c[0] && c[0] < 60]] },
      { name: 'clicker', key: '3', checks: [[{ x: 1000, y: 900, w: 200, h: 60 }, (c) => c[0] > 230 && c[1] > 220 && c[2] > 190]] },
    ];
    for (const tab of tabs) {
      await key(page, tab.key);
      await frames(page, 20);
      await page.screenshot({ path: path.join(shots, `${tab.name}.png`) });
      for (const [box, ok] of tab.checks) {
        const c = await meanColour(page, box);
        assert.ok(ok(c), `${tab.name}: ${JSON.stringify(box)} is ${c}`);
      }
    }
  } finally {
    await close(browser);
  }
});

test('two seconds of a held pointer on the gas drive the car', async () => {
  const browser = await launch();
  try {
    const page = await started(browser);
    const start = await page.evaluate(() => longhaul.distance());
    await press(page, GAS);
    await sleep(2000);
    assert.equal(await page.evaluate(() => longhaul.held()), 1);
    await page.mouse.up();
    await frames(page, 2);
    const driven = (await page.evaluate(() => longhaul.distance())) - start;
    assert.ok(driven > 2, `drove ${driven} m`);
    assert.equal(await page.evaluate(() => longhaul.held()), 0);
  } finally {
    await close(browser);
  }
});

test('two fingers hold gas and brake as two pointers; lifting one leaves the other', async () => {
  const browser = await launch();
  try {
    const page = await started(browser);
    const cdp = await page.createCDPSession();
    const gas = await toPage(page, GAS.x, GAS.y), brake = await toPage(page, BRAKE.x, BRAKE.y);
    const g = { x: gas.x, y: gas.y, id: 1 }, b = { x: brake.x, y: brake.y, id: 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [g] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [g, b] });
    await frames(page, 5);
    assert.equal(await page.evaluate(() => longhaul.held()), 2);
    // touchEnd names the points that lift.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [b] });
    await frames(page, 5);
    assert.equal(await page.evaluate(() => longhaul.held()), 1);
    const before = await page.evaluate(() => longhaul.distance());
    await sleep(2000);
    const after = await page.evaluate(() => longhaul.distance());
    assert.ok(after > before + 1, `the gas is still held: ${before} then ${after}`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [g] });
    await frames(page, 5);
    assert.equal(await page.evaluate(() => longhaul.held()), 0);
  } finally {
    await close(browser);
  }
});

test('losing the focus lets go of every held pointer', async () => {
  const browser = await launch();
  try {
    const page = await started(browser);
    await press(page, GAS);
    await frames(page, 3);
    assert.equal(await page.evaluate(() => longhaul.held()), 1);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await frames(page, 3);
    assert.equal(await page.evaluate(() => longhaul.held()), 0);
    await page.mouse.up();
  } finally {
    await close(browser);
  }
});

// A save with $12,345, made by the console: the money label shows it abbreviated.
const richSave = fs.readFileSync(new URL('fixtures/money-12345.txt', import.meta.url), 'utf8').trim();

test('a long press on an abbreviated amount shows it in full, and the finger taps nothing', async () => {
  const browser = await launch();
  try {
    await allowClipboard(browser, server.url);
    const page = await started(browser);
    await page.evaluate((t) => navigator.clipboard.writeText(t), richSave);
    await pressNamed(page, '//SettingsButton');
    await frames(page, 30);
    await pressNamed(page, 'Paste save');
    await pressNamed(page, 'Replace game');
    await key(page, 'Escape');  // the welcome back of the pasted game
    await frames(page, 10);

    const box = await page.evaluate(() => longhaul.boxOf('CarBalanceManager.moneyText'));
    assert.ok(box, 'the money label is drawn');
    const at = await toPage(page, box.x + box.w / 2, box.y + box.h / 2);
    const cdp = await page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    await frames(page, 6);
    assert.deepEqual(await page.evaluate(() => longhaul.tooltip()), [], 'a touch is not yet a long press');
    await page.waitForFunction(() => longhaul.tooltip().length > 0, { timeout: 5000 });
    const lines = await page.evaluate(() => longhaul.tooltip());
    assert.match(lines[0], /K$/, `the label as it reads: ${lines}`);
    assert.match(lines[1], /^= \d{2},\d{3}/, `the whole amount: ${lines}`);
    await page.screenshot({ path: path.join(shots, 'tooltip.png') });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    await frames(page, 4);
    assert.deepEqual(await page.evaluate(() => longhaul.tooltip()), [], 'the tooltip goes with the finger');
    assert.equal(await page.evaluate(() => longhaul.held()), 0);
  } finally {
    await close(browser);
  }
});

test('the first tap starts the sound, the engine hums through it, and M mutes it', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    const sound = () => page.evaluate(() => longhaul.sound());
    assert.equal((await sound()).state, 'none', 'no sound before the player touches the page');
    // A tap on the sky, where nothing is pressed.
    const sky = await toPage(page, 700, 200);
    await page.mouse.click(sky.x, sky.y);
    await page.waitForFunction(() => longhaul.sound().state === 'running', { timeout: 10000 });
    await key(page, 'Escape');  // the welcome back of a new game
    await press(page, GAS);
    await page.waitForFunction(() => longhaul.sound().peak > 0.01, { timeout: 10000 });
    await key(page, 'm');
    await page.waitForFunction(() => longhaul.sound().peak === 0, { timeout: 10000 });
    await key(page, 'm');
    await page.waitForFunction(() => longhaul.sound().peak > 0.01, { timeout: 10000 });
    await page.mouse.up();
  } finally {
    await close(browser);
  }
});
