// Frames only when they are needed: none under the portrait cover, few on a still screen, every
// one while the road scrolls, 30 a second with a phone's battery saver and 10 without the focus.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GAS, close, key, launch, open, press, sleep, startServer, stopServer } from './helpers.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await stopServer(server); });

// Frames run and drawn, and game time, over `ms` of the page's own clock.
async function over(page, ms) {
  const count = () => page.evaluate(() => ({ ran: longhaul.frames(), drawn: longhaul.drawn(), time: longhaul.gameTime(), at: performance.now() }));
  const a = await count();
  await sleep(ms);
  const b = await count();
  const seconds = (b.at - a.at) / 1000;
  return { ran: b.ran - a.ran, drawn: b.drawn - a.drawn, played: b.time - a.time, perSecond: (b.ran - a.ran) / seconds };
}

test('a phone held upright draws nothing under the cover while the game runs on, and draws again turned', async () => {
  const browser = await launch({ width: 390, height: 844 });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex');
    const upright = await over(page, 1000);
    assert.ok(upright.ran > 10, `the game ran ${upright.ran} frames`);
    assert.ok(upright.played > 0.8, `${upright.played} s of game time`);
    assert.equal(upright.drawn, 0, 'nothing drawn under the cover');
    // A phone starts with the battery saver: 30 frames a second.
    assert.ok(upright.perSecond <= 32, `${upright.perSecond} frames a second`);

    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const turned = await over(page, 500);
    assert.ok(turned.drawn >= 1, 'the canvas is drawn once the cover goes');
  } finally {
    await close(browser);
  }
});

test('a still road is drawn a few times a second, a driving one every frame, at 60 a second, 10 unfocused', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    await sleep(500);
    const still = await over(page, 1500);
    assert.ok(still.drawn <= still.ran * 0.3, `${still.drawn} of ${still.ran} frames drawn standing`);
    assert.ok(still.perSecond <= 62, `${still.perSecond} frames a second`);
    await press(page, GAS);
    await sleep(500);
    const driving = await over(page, 1000);
    await page.mouse.up();
    assert.ok(driving.drawn >= driving.ran * 0.9, `${driving.drawn} of ${driving.ran} frames drawn driving`);
    // Another window has the focus: ten frames a second, as the desktop.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await sleep(300);
    const unfocused = await over(page, 2000);
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    assert.ok(unfocused.perSecond <= 11 && unfocused.perSecond >= 5, `${unfocused.perSecond} frames a second unfocused`);
  } finally {
    await close(browser);
  }
});

// A phone's landscape screen, where the sun turns behind the hills of a standing car.
async function phone(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
  await key(page, 'Escape');
  return page;
}

test('a standing car on a phone is drawn a few times a second, and a frame drawn in part is the frame drawn whole', async () => {
  const browser = await launch({ width: 844, height: 390 });
  try {
    const page = await phone(browser);
    await sleep(1000);
    const still = await over(page, 2000);
    const seconds = still.ran / still.perSecond;
    assert.ok(still.drawn <= 3 * seconds, `${still.drawn} frames drawn in ${seconds} s standing`);
    assert.ok(still.drawn >= 1, 'the sun still turns');
    // Frames run until one is drawn (in part where the page finds that cheaper), then the same
    // moment drawn whole: the pixels are the same. Standing, the sun turns; driving, the road
    // scrolls under the unchanged bar and panel.
    const compare = (gas) => page.evaluate((gas) => {
      const canvas = document.getElementById('game'), g = canvas.getContext('2d');
      const k = Math.min(canvas.width / 1920, canvas.height / 1080);
      const pixels = () => new Uint32Array(g.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      if (gas) Module._lh_key(1, 1, 0);
      Module._lh_redraw();
      Module._lh_frame(0, 0, k, 0);
      const parts = longhaul.drawnInPart();
      for (let frame = 0, sent = 0; frame < 40; ++frame) {
        if (Module._lh_frame(gas ? 1 / 30 : 1 / 3, 0, k, 0)) ++sent;
        if (gas ? longhaul.drawnInPart() - parts >= 3 : sent >= 1) break;
      }
      // What an update changes shows in the frame after it (a label takes its text a frame late).
      Module._lh_frame(0, 0, k, 0);
      const inPart = longhaul.drawnInPart() - parts;
      const a = pixels();
      Module._lh_redraw();
      Module._lh_frame(0, 0, k, 0);
      const b = pixels();
      if (gas) Module._lh_key(1, 0, 0);
      let differ = 0;
      for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++differ;
      return { inPart, differ };
    }, gas);
    const standing = await compare(false);
    assert.equal(standing.differ, 0, `standing: ${standing.differ} pixels differ from the frame drawn whole`);
    const driving = await compare(true);
    assert.ok(driving.inPart >= 3, `driving: ${driving.inPart} frames drawn in part`);
    assert.equal(driving.differ, 0, `driving: ${driving.differ} pixels differ from the frame drawn whole`);
  } finally {
    await close(browser);
  }
});
