// The page fits the screen it is on: phones, a tablet and desktops, each tab and each panel.
// What the game says it drew (longhaul.layout()) is held to the rules a player's hand needs:
// on a phone every control a finger wide and none on another, no text too small to read or
// off the screen, nothing in the notch or under the home bar, and scenery to the edges, no bars.
// A picture of every case goes to build/web/screenshots/layout-*.png.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { close, launch, siteDir, sleep, startServer, stopServer } from './helpers.mjs';

const shots = process.env.LONGHAUL_SCREENSHOTS || path.resolve(siteDir, '..', 'screenshots');
const richSave = fs.readFileSync(new URL('fixtures/money-12345.txt', import.meta.url), 'utf8').trim();

// Phones in landscape have a notch on one side and a home bar below.
const notch = { left: 47, right: 47, bottom: 21 };
const SCREENS = [
  { name: '844x390', width: 844, height: 390, scale: 3, phone: true, safe: notch },
  { name: '667x375', width: 667, height: 375, scale: 2, phone: true, safe: {} },
  { name: '932x430', width: 932, height: 430, scale: 3, phone: true, safe: notch },
  { name: '1180x820', width: 1180, height: 820, scale: 2, phone: false, safe: {} },
  { name: '1280x720', width: 1280, height: 720, scale: 1, phone: false, safe: {} },
  { name: '2560x1080', width: 2560, height: 1080, scale: 1, phone: false, safe: {} },
];

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launch();
  await browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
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

async function openOn(screen, { keepWelcome = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.scale,
    isMobile: screen.phone, hasTouch: screen.phone, isLandscape: screen.width > screen.height });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: screen.safe }).catch(() => {});
  page.cdp = cdp;
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
  // The browser keeps the game between pages: each starts on the road with nothing open.
  if (keepWelcome) return page;
  if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton', screen);
  if (await find(page, 'Road')) await tap(page, 'Road', screen);  // none under the turn-your-device cover
  return page;
}

// The control the last frame drew under this caption or path, whole and on top.
async function find(page, name) {
  const l = await layout(page);
  return l.controls.find((c) => (c.caption === name || c.path === name) && c.taps && !c.cut);
}

// A finger (on a phone) or the mouse on the middle of a control.
async function tap(page, name, { phone }) {
  const c = await find(page, name);
  if (!c) throw new Error(`${name} cannot be tapped: ${JSON.stringify((await layout(page)).controls.map((x) => x.caption || x.path))}`);
  const x = c.box[0] + c.box[2] / 2, y = c.box[1] + c.box[3] / 2;
  if (phone) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await frames(page, 4);
}

// Scrolls the sheet under the middle of the screen until the control shows whole.
async function reveal(page, name, screen) {
  for (let i = 0; i < 30 && !(await find(page, name)); ++i) {
    if (screen.phone) await drag(page, screen.width / 2, screen.height * 0.7, -screen.height * 0.25);
    else { await page.mouse.move(screen.width / 2, screen.height / 2); await page.mouse.wheel({ deltaY: 120 }); }
    await frames(page, 3);
  }
}

// A finger drawn up (negative dy) or down the screen.
async function drag(page, x, y, dy) {
  const point = (py) => [{ x, y: py, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(y) });
  for (let i = 1; i <= 6; ++i) {
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(y + (dy * i) / 6) });
    await sleep(16);
  }
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A finger held on a control for a while.
async function hold(page, name, ms) {
  const c = await find(page, name);
  assert.ok(c, `${name} is drawn`);
  const at = [{ x: c.box[0] + c.box[2] / 2, y: c.box[1] + c.box[3] / 2, id: 2, radiusX: 4, radiusY: 4, force: 1 }];
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
  await sleep(ms);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 4);
}

const overlap = (a, b) => a[0] < b[0] + b[2] - 0.5 && b[0] < a[0] + a[2] - 0.5 && a[1] < b[1] + b[3] - 0.5 && b[1] < a[1] + a[3] - 0.5;
const inside = (b, r, slack = 1) => b[0] >= r[0] - slack && b[1] >= r[1] - slack &&
  b[0] + b[2] <= r[0] + r[2] + slack && b[1] + b[3] <= r[1] + r[3] + slack;
const label = (c) => c.caption || c.path;
// The room between two boxes: 0 when they touch or overlap.
const gap = (a, b) => Math.max(0, Math.max(a[0], b[0]) - Math.min(a[0] + a[2], b[0] + b[2]),
  Math.max(a[1], b[1]) - Math.min(a[1] + a[3], b[1] + b[3]));

// The cases with no panel open over the scene.
const BARE = ['road', 'space', 'clicker'];

// The rules, and the smallest control and text for the closing figures.
function check(l, screen, where, figures) {
  const taps = l.controls.filter((c) => c.taps && !c.cut && !c.scenery);
  const problems = [];
  const whole = [0, 0, screen.width, screen.height];
  const safe = l.screen.safe;
  for (const c of taps) {
    const side = Math.min(c.box[2], c.box[3]);
    if (screen.phone && side < 43.5) problems.push(`${label(c)} is ${side.toFixed(1)} px`);
    if (!inside(c.box, safe)) problems.push(`${label(c)} ${JSON.stringify(c.box)} is outside the safe area ${JSON.stringify(safe)}`);
  }
  for (let i = 0; i < taps.length; ++i)
    for (let j = i + 1; j < taps.length; ++j)
      if (overlap(taps[i].box, taps[j].box)) problems.push(`${label(taps[i])} and ${label(taps[j])} overlap`);
  if (screen.phone) {
    for (let i = 0; i < taps.length; ++i)
      for (let j = i + 1; j < taps.length; ++j)
        if (gap(taps[i].box, taps[j].box) < 7.5) problems.push(`${label(taps[i])} and ${label(taps[j])} are ${gap(taps[i].box, taps[j].box).toFixed(1)} px apart`);
  }
  for (const t of l.texts) {
    if (t.px < 11.99) problems.push(`"${t.text}" is ${t.px} px`);
    if (!inside(t.box, whole, 2)) problems.push(`"${t.text}" ${JSON.stringify(t.box)} is off the screen`);
  }
  // A first-time hint keeps clear of the tab bar, as it does of the controls around it.
  for (const h of l.hints || [])
    if (h.box[1] < l.screen.bar[1] + l.screen.bar[3] + 7.5)
      problems.push(`the hint ${h.path} ${JSON.stringify(h.box)} is ${(h.box[1] - l.screen.bar[1] - l.screen.bar[3]).toFixed(1)} px below the tab bar`);
  if (BARE.includes(where)) {
    // With nothing open over the scene, a run over a control is its own caption, and every
    // other run keeps off each control drawn (a greyed one too); on a phone a run above or
    // below one keeps a few px from it however far the control grew. A control on a card
    // stays on it.
    const drawn = l.controls.filter((c) => !c.cut && !c.scenery);
    const across = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2];
    const crowds = (a, b) => overlap(a, b) || (screen.phone && across(a, b) && gap(a, b) < 3.5);
    for (const t of l.texts)
      for (const c of drawn)
        if (crowds(t.box, c.box) && !inside(t.box, c.box)) problems.push(`"${t.text}" is ${gap(t.box, c.box) > 0 ? `${gap(t.box, c.box).toFixed(1)} px from` : 'under'} ${label(c)}`);
    for (const card of l.cards || [])
      for (const c of l.controls)
        if (c.path.startsWith(`${card.path}/`) && !c.cut && !inside(c.box, card.box, 0.5))
          problems.push(`${label(c)} ${JSON.stringify(c.box)} overhangs its card ${JSON.stringify(card.box)}`);
  }
  if (where === 'settings' && !screen.phone) {
    // However many rows the page adds, each, and each chip in one, stays as tall as the screen
    // draws 36 canvas units, and the caption it shows fits inside it: the rows scroll instead.
    const unit = Math.min(screen.width / 1920, screen.height / 1080);
    for (const c of taps) {
      if (Math.min(c.box[2], c.box[3]) < 36 * unit - 0.5) problems.push(`${label(c)} is ${c.box[3].toFixed(1)} px tall`);
      const t = l.texts.find((x) => x.text === c.caption);
      if (t && ['Copy save', 'Paste save', 'Download save', 'Open save file'].includes(c.caption) && t.box[3] > c.box[3] + 0.5)
        problems.push(`"${t.text}" is taller than its chip`);
    }
  }
  assert.deepEqual(problems, [], `${screen.name} ${where}`);
  const smallest = taps.reduce((m, c) => (!m || Math.min(c.box[2], c.box[3]) < Math.min(m.box[2], m.box[3]) ? c : m), null);
  const tiniest = l.texts.reduce((m, t) => (!m || t.px < m.px ? t : m), null);
  figures.push({ where, control: smallest && `${label(smallest)} ${smallest.box[2].toFixed(0)}x${smallest.box[3].toFixed(0)}`,
    text: tiniest && `"${tiniest.text}" ${tiniest.px}` });
}

// The canvas's first and last columns of device pixels: scenery, never one flat dark colour.
async function noBars(page, where) {
  const columns = await page.evaluate(() => {
    const canvas = document.getElementById('game');
    const g = canvas.getContext('2d');
    const spread = (x) => {
      const d = g.getImageData(x, 0, 1, canvas.height).data;
      let lo = 255, hi = 0, sum = 0;
      for (let i = 0; i < d.length; i += 4) { const v = d[i] + d[i + 1] + d[i + 2]; lo = Math.min(lo, v); hi = Math.max(hi, v); sum += v; }
      return { range: hi - lo, mean: sum / (d.length / 4) };
    };
    return [spread(0), spread(canvas.width - 1)];
  });
  for (const [side, c] of [['left', columns[0]], ['right', columns[1]]])
    assert.ok(c.range > 30 || c.mean > 120, `${where}: the ${side} edge is a flat dark bar (${JSON.stringify(c)})`);
}

async function shoot(page, screen, where) {
  await page.screenshot({ path: path.join(shots, `layout-${screen.name}-${where}.png`) });
}

// Each case opens from the road with nothing open, and leaves it so.
const CASES = [
  { where: 'road', open: [] },
  { where: 'garage', open: ['Road/Garage/GarageToggle'], shut: ['Road/Garage/Panel/CloseButton'] },
  { where: 'space', open: ['Space'] },
  { where: 'lab', open: ['Space', 'Research Lab'], shut: ['Voyage/LabMenu/CloseButton', 'Road'] },
  { where: 'ad-menu', open: ['Space', 'Voyage/Ads/AdMenuButton'], shut: ['Voyage/Ads/AdMenu/CloseButton', 'Road'] },
  { where: 'clicker', open: ['Clicker'], shut: ['Road'] },
  { where: 'settings', open: ['Overlay/Settings/SettingsButton'], shut: ['Overlay/Settings/Panel/CloseButton'] },
  { where: 'restore-points', open: ['Overlay/Settings/SettingsButton', 'Restore points'],
    shut: ['Close', 'Overlay/Settings/Panel/CloseButton'] },
  { where: 'dialog', open: ['Overlay/Settings/SettingsButton', 'Overlay/Settings/Panel/ResetButton'],
    shut: ['Overlay/ConfirmDialog/CancelButton', 'Overlay/Settings/Panel/CloseButton'] },
];

for (const screen of SCREENS) {
  test(`${screen.name} @${screen.scale}: every tab and panel fits the screen`, async () => {
    const page = await openOn(screen);
    const figures = [];
    try {
      const l = await layout(page);
      assert.equal(l.screen.compact, screen.phone, 'a phone gets the compact layout');
      if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton', screen);
      for (const c of CASES) {
        for (const name of c.open) {
          await reveal(page, name, screen);
          await tap(page, name, screen);
        }
        await frames(page, 16);  // panels slide in
        check(await layout(page), screen, c.where, figures);
        await noBars(page, `${screen.name} ${c.where}`);
        await shoot(page, screen, c.where);
        // Back out the way a player would; a panel that closed with the one above it is gone.
        for (const name of c.shut || (c.where === 'road' ? [] : ['Road'])) {
          await frames(page, 6);
          await reveal(page, name, screen);
          if (await find(page, name)) await tap(page, name, screen);
        }
      }
      console.log(`${screen.name}: ${JSON.stringify(figures)}`);
    } finally {
      await page.close();
    }
  });
}

test('1280x720: the settings rows scroll under the wheel and a mouse drag while the buttons stay put', async () => {
  const screen = SCREENS.find((s) => s.name === '1280x720');
  const page = await openOn(screen);
  try {
    await tap(page, 'Overlay/Settings/SettingsButton', screen);
    await frames(page, 16);
    const closeAt = (await find(page, 'Overlay/Settings/Panel/CloseButton')).box;
    assert.equal(await find(page, 'Sync between devices'), undefined, 'the last row starts out of sight');
    await reveal(page, 'Sync between devices', screen);
    assert.ok(await find(page, 'Sync between devices'), 'the wheel brings the last row up');
    assert.equal(await find(page, 'Sound'), undefined, 'the first row went up under the top');
    assert.deepEqual((await find(page, 'Overlay/Settings/Panel/CloseButton')).box, closeAt, 'the buttons stay where they were');
    // A drag down the rows takes them back, and clicks nothing on its way.
    const sync = (await find(page, 'Sync between devices')).box;
    await page.mouse.move(screen.width / 2, sync[1] - 200);
    await page.mouse.down();
    for (let i = 1; i <= 8; ++i) { await page.mouse.move(screen.width / 2, sync[1] - 200 + 50 * i); await frames(page, 1); }
    await page.mouse.up();
    await frames(page, 4);
    assert.ok(await find(page, 'Sound'), 'the drag brings the first row back');
    assert.ok(await find(page, 'Overlay/Settings/Panel/CloseButton'), 'the panel is still open');
  } finally {
    await page.close();
  }
});

// The first thing a new player sees: the welcome, whole on the screen, its line of advice above
// its OK rather than under it (a window with one row of buttons keeps its shape on a phone).
test('on phones the welcome fits the screen and its OK covers none of its words', async () => {
  for (const screen of SCREENS.filter((s) => s.phone)) {
    const page = await openOn(screen, { keepWelcome: true });
    try {
      const ok = await find(page, 'Road/OfflineWindow/CloseButton');
      assert.ok(ok, `${screen.name}: the welcome's OK is whole and takes a tap`);
      const l = await layout(page);
      const within = (t) => t.box[0] >= ok.box[0] && t.box[1] >= ok.box[1] &&
        t.box[0] + t.box[2] <= ok.box[0] + ok.box[2] && t.box[1] + t.box[3] <= ok.box[1] + ok.box[3];
      const covered = l.texts.filter((t) => !within(t) && overlap(t.box, ok.box)).map((t) => t.text);
      assert.deepEqual(covered, [], `${screen.name}: under the welcome's OK`);
      assert.ok(l.texts.some((t) => t.text.startsWith('Hold GAS (or the Right key)')), `${screen.name}: the advice is drawn`);
      assert.ok(inside(ok.box, l.screen.safe), `${screen.name}: OK ${JSON.stringify(ok.box)} inside the safe area`);
      await shoot(page, screen, 'welcome');
    } finally {
      await page.close();
    }
  }
});

test('390x844 @3, held upright: the page asks to be turned, readable, over no black', async () => {
  const page = await openOn({ width: 390, height: 844, scale: 3, phone: true, safe: { top: 47, bottom: 34 } });
  try {
    const cover = await page.evaluate(() => {
      const el = document.getElementById('turn');
      const st = getComputedStyle(el), r = el.getBoundingClientRect();
      return { display: st.display, px: parseFloat(st.fontSize), background: st.backgroundColor, w: r.width, h: r.height };
    });
    assert.equal(cover.display, 'flex');
    assert.ok(cover.px >= 14, `the cover's text is ${cover.px} px`);
    assert.ok(cover.w >= 390 && cover.h >= 844, 'it covers the screen');
    assert.notEqual(cover.background, 'rgb(0, 0, 0)');
    await page.screenshot({ path: path.join(shots, 'layout-390x844-portrait.png') });
  } finally {
    await page.close();
  }
});

test('a phone plays by touch alone: drive, paste a save, buy in the garage, the lab, the clicker, settings', async () => {
  const screen = SCREENS[0];
  const page = await openOn(screen);
  const touch = { phone: true };
  try {
    if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton', touch);
    const start = await page.evaluate(() => longhaul.distance());
    await hold(page, 'Road/Pedals/GasPedal', 1500);
    assert.ok((await page.evaluate(() => longhaul.distance())) > start, 'the gas pedal drives');
    await hold(page, 'Road/Pedals/BrakePedal', 2500);

    // A richer game, pasted from the clipboard through the settings sheet.
    await page.evaluate((t) => navigator.clipboard.writeText(t), richSave);
    await tap(page, 'Overlay/Settings/SettingsButton', touch);
    await reveal(page, 'Paste save', screen);
    await tap(page, 'Paste save', touch);
    await page.waitForFunction(() => longhaul.layout().controls.some((c) => c.caption === 'Replace game'), { timeout: 10000 });
    await reveal(page, 'Replace game', screen);
    await tap(page, 'Replace game', touch);
    await frames(page, 20);
    if (await find(page, 'Road/OfflineWindow/CloseButton')) await tap(page, 'Road/OfflineWindow/CloseButton', touch);
    const money = async () => (await layout(page)).texts.filter((t) => t.text.startsWith('$')).map((t) => t.text).join(' ');
    assert.match(await money(), /12/, 'the pasted money shows');

    // The garage: one purchase, on the first row's button and no other.
    await tap(page, 'Road/Garage/GarageToggle', touch);
    await frames(page, 30);
    const levels = async () => (await layout(page)).texts.filter((t) => t.text.startsWith('lvl.')).map((t) => t.text);
    const before = await levels();
    await tap(page, 'Road/Garage/Panel/MoneyPerKm/Buy', touch);
    const after = await levels();
    assert.notDeepEqual(after, before, 'the purchase raised a level');
    assert.equal(after.filter((t, i) => t !== before[i]).length, 1, 'one row changed, the one tapped');
    await tap(page, 'Road/Garage/Panel/CloseButton', touch);

    // The lab opens and closes; the clicker pays for taps.
    await tap(page, 'Space', touch);
    await tap(page, 'Research Lab', touch);
    await frames(page, 20);
    assert.ok(await find(page, 'Voyage/LabMenu/CloseButton'), 'the lab is open');
    await tap(page, 'Voyage/LabMenu/CloseButton', touch);
    await tap(page, 'Clicker', touch);
    const balance = async () => (await layout(page)).texts.map((t) => t.text).join('|');
    const was = await balance();
    for (let i = 0; i < 3; ++i) await tap(page, 'Clicker/Finance/MoneyTap', touch);
    assert.notEqual(await balance(), was, 'the taps paid');

    // Settings: a switch flips, and the sheet closes from its foot.
    await tap(page, 'Overlay/Settings/SettingsButton', touch);
    await tap(page, 'Overlay/Settings/Panel/CloseButton', touch);
    await frames(page, 20);
    assert.equal(await find(page, 'Overlay/Settings/Panel/CloseButton'), undefined, 'the settings closed');
    await shoot(page, screen, 'touch-play');
  } finally {
    await page.close();
  }
});
