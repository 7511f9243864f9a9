// What a phone's player reaches by touch beyond the tabs and panels: the ship's thrust, the
// restore points and the reset question from the settings sheet, and the sync card over it,
// each held to a finger's rules (44 px controls 8 px apart, 12 px text on the screen) and the
// card's dim reaching both edges of a screen wider than the canvas.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { close, launch, siteDir, sleep, startServer, stopServer } from './helpers.mjs';

const shots = process.env.LONGHAUL_SCREENSHOTS || path.resolve(siteDir, '..', 'screenshots');
const screen = { width: 844, height: 390 };

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launch();
  fs.mkdirSync(shots, { recursive: true });
});
after(async () => {
  await close(browser);
  await stopServer(server);
});

const frames = async (page, n) => {
  const start = await page.evaluate(() => longhaul.frames());
  await page.waitForFunction((s, k) => longhaul.frames() >= s + k, { timeout: 30000 }, start, n);
};
const layout = async (page) => { await frames(page, 2); return page.evaluate(() => longhaul.layout()); };
const find = async (page, name) =>
  (await layout(page)).controls.find((c) => (c.caption === name || c.path === name) && c.taps && !c.cut);

async function touch(page, x, y, dy = 0) {
  const at = (py) => [{ x, y: py, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(y) });
  for (let i = 1; dy && i <= 6; ++i) {
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(y + (dy * i) / 6) });
    await sleep(16);
  }
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 4);
}

// A finger on the control, the sheet under it drawn up and back down until it shows whole.
async function tap(page, name) {
  let c = await find(page, name);
  for (let i = 0; !c && i < 24; ++i) {
    await touch(page, screen.width / 2, screen.height * 0.7, (i < 10 ? -1 : 1) * screen.height * 0.25);
    c = await find(page, name);
  }
  assert.ok(c, `${name} can be tapped`);
  await touch(page, c.box[0] + c.box[2] / 2, c.box[1] + c.box[3] / 2);
  await frames(page, 20);
}

const gap = (a, b) => Math.max(0, Math.max(a[0], b[0]) - Math.min(a[0] + a[2], b[0] + b[2]),
  Math.max(a[1], b[1]) - Math.min(a[1] + a[3], b[1] + b[3]));

function fingerRules(l, where) {
  const taps = l.controls.filter((c) => c.taps && !c.cut && !c.scenery);
  const problems = [];
  for (const c of taps) if (Math.min(c.box[2], c.box[3]) < 43.5) problems.push(`${c.caption || c.path} is ${c.box.map(Math.round)}`);
  for (let i = 0; i < taps.length; ++i)
    for (let j = i + 1; j < taps.length; ++j)
      if (gap(taps[i].box, taps[j].box) < 7.5) problems.push(`${taps[i].caption || taps[i].path} and ${taps[j].caption || taps[j].path} touch`);
  for (const t of l.texts) {
    if (t.px < 11.99) problems.push(`"${t.text}" is ${t.px} px`);
    const [x, y, w, h] = t.box;
    if (x < -2 || y < -2 || x + w > screen.width + 2 || y + h > screen.height + 2) problems.push(`"${t.text}" is off the screen`);
  }
  assert.deepEqual(problems, [], where);
}

// The mean brightness of the screen's outermost column and of one in the middle of the card's side.
const edgeAndInner = (page) => page.evaluate(() => {
  const canvas = document.getElementById('game'), g = canvas.getContext('2d');
  const mean = (x) => {
    const d = g.getImageData(x, Math.round(canvas.height * 0.4), 1, Math.round(canvas.height * 0.5)).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum / (d.length / 4);
  };
  return { left: mean(2), right: mean(canvas.width - 3) };
});

test('844x390 @3 by touch: the thrust, the restore points, a reset asked and refused, the sync card', async () => {
  const page = await browser.newPage();
  await page.setViewport({ ...screen, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  page.cdp = await page.createCDPSession();
  try {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
    if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton');

    // The thrust goes where the finger sets it down on the slider's track.
    await tap(page, 'Space');
    const slider = await find(page, 'Voyage/ThrustSlider');
    const percent = async () => (await layout(page)).texts.map((t) => t.text).find((t) => /^\d+%$/.test(t));
    const was = await percent();
    await touch(page, slider.box[0] + slider.box[2] * 0.9, slider.box[1] + slider.box[3] / 2);
    const now = await percent();
    assert.notEqual(now, was, 'the tap moved the thrust');
    assert.ok(parseInt(now, 10) >= 80, `the thrust is ${now}`);
    await tap(page, 'Road');

    // The restore points open from the sheet and close; a reset is asked and can be refused.
    await tap(page, 'Overlay/Settings/SettingsButton');
    await tap(page, 'Restore points');
    fingerRules(await layout(page), 'the restore points');
    await tap(page, 'Close');
    await tap(page, 'Overlay/Settings/Panel/ResetButton');
    fingerRules(await layout(page), 'the reset question');
    const before = await page.evaluate(() => longhaul.gameTime());
    await tap(page, 'Overlay/ConfirmDialog/CancelButton');
    assert.ok((await page.evaluate(() => longhaul.gameTime())) >= before, 'the refused reset kept the game');

    // The sync card: a finger's rules, and its dim over the whole screen, not the canvas alone.
    if (!(await find(page, 'Overlay/Settings/Panel/CloseButton'))) await tap(page, 'Overlay/Settings/SettingsButton');
    await tap(page, 'Sync between devices');
    const l = await layout(page);
    assert.ok(l.controls.some((c) => c.caption === 'Link this device' && c.taps), 'the sync card is open');
    fingerRules(l, 'the sync card');
    await page.screenshot({ path: path.join(shots, 'phoneplay-sync-card.png') });
    const dimmed = await edgeAndInner(page);
    await tap(page, 'Close');
    await tap(page, 'Overlay/Settings/Panel/CloseButton');
    await frames(page, 20);
    const open = await edgeAndInner(page);
    for (const side of ['left', 'right'])
      assert.ok(dimmed[side] < open[side] * 0.8, `the ${side} edge under the card is dimmed: ${dimmed[side]} against ${open[side]}`);

    // The page's own box for typing a code: its buttons a finger wide too, and apart.
    await tap(page, 'Overlay/Settings/SettingsButton');
    await tap(page, 'Sync between devices');
    await tap(page, 'Enter a code');
    await page.waitForSelector('#textbox-ok', { visible: true });
    const [ok, cancel] = await page.evaluate(() => ['textbox-ok', 'textbox-cancel'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.x, r.y, r.width, r.height];
    }));
    for (const b of [ok, cancel]) assert.ok(b[2] >= 44 && b[3] >= 44, `a typing box's button is ${b}`);
    assert.ok(gap(ok, cancel) >= 8, 'the typing box\'s buttons are apart');
    await page.screenshot({ path: path.join(shots, 'phoneplay-typing-box.png') });
    await page.click('#textbox-cancel');
  } finally {
    await page.close();
  }
});

test('667x375 @2: a first-time hint whose text grew to a readable size holds all its lines on its plate', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 667, height: 375, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
  page.cdp = await page.createCDPSession();
  try {
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
    if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton');
    const lines = (await layout(page)).texts.filter((t) => /[a-z]/.test(t.text) && t.box[0] > 400 && t.box[1] > 200 && t.box[1] < 300 && t.px < 14);
    assert.ok(lines.length >= 2, `the drive hint shows: ${JSON.stringify(lines)}`);
    const last = lines.reduce((a, b) => (b.box[1] > a.box[1] ? b : a));
    const x = Math.min(...lines.map((t) => t.box[0])) - 4;
    // A column beside the text, with the hint and without it: the plate is where they differ.
    const column = () => page.evaluate((cx) => {
      const canvas = document.getElementById('game'), k = canvas.width / innerWidth;
      const d = canvas.getContext('2d').getImageData(Math.round(cx * k), 0, 1, canvas.height).data;
      return Array.from({ length: canvas.height }, (_, y) => d[y * 4] + d[y * 4 + 1] + d[y * 4 + 2]).map((v) => v);
    }, x);
    const shown = await column();
    await page.screenshot({ path: path.join(shots, 'phoneplay-hint-667x375.png') });
    await tap(page, 'Overlay/Settings/SettingsButton');
    await tap(page, 'Show hints');
    await tap(page, 'Overlay/Settings/Panel/CloseButton');
    await frames(page, 20);
    const bare = await column();
    const k = shown.length / 375;
    let bottom = 0;
    for (let y = 0; y < shown.length; ++y) if (Math.abs(shown[y] - bare[y]) > 20) bottom = y / k;
    assert.ok(bottom >= last.box[1] + last.box[3] - 1, `"${last.text}" ends at ${last.box[1] + last.box[3]}, the plate at ${bottom}`);
  } finally {
    await page.close();
  }
});
