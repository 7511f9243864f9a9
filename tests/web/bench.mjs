// The page's figures for scripts/bench, printed as JSON: the page's frame on the road tab
// (update and canvas drawing, flushed to pixels) beside an empty frame that clears and draws
// one full-window picture, interleaved in one run in headless Chromium's software canvas; where
// the frame's time goes (the module's call, which updates, records and replays the drawing onto
// the canvas, then the canvas turning that into pixels); and the gzipped bytes of what a first
// visit loads.
//   node bench.mjs [FRAMES]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { GAS, close, frames, key, launch, open, press, siteDir, sleep, slowLink, startServer, stopServer, throttle } from './helpers.mjs';

const count = Number(process.argv[2] || 300);

// Everything the service worker caches is fetched on the first visit (the precompressed twins
// are other codings of the same files).
function firstVisitBytes() {
  let raw = 0, gzipped = 0;
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) { walk(full); continue; }
      if (/\.(gz|br)$/.test(entry.name)) continue;
      const data = fs.readFileSync(full);
      raw += data.length;
      gzipped += zlib.gzipSync(data, { level: 9 }).length;
    }
  };
  walk(siteDir);
  return { raw, gzipped };
}

// A first visit on a phone's poor link: seconds to the first frame the game draws, and the bytes
// that crossed the link (as the browser counts them) against the floor of sending them at that rate.
async function throttledFirstVisit(server) {
  const link = await slowLink(server);
  const browser = await launch({ width: 1280, height: 720 });
  try {
    const page = await browser.newPage();
    await throttle(page);
    const started = Date.now();
    await page.goto(link.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => self.longhaul && self.longhaul.ready() && self.longhaul.frames() >= 1,
      { timeout: 120000, polling: 50 });
    const firstFrameS = (Date.now() - started) / 1000;
    const bytes = link.bytes;
    // The floor: those bytes at the link's rate, and two round trips (the page, then all it names).
    return { firstFrameS, bytes, floorS: bytes / (180 * 1024) + 0.6 };
  } finally {
    await close(browser);
    await link.stop();
  }
}

// The return after eight hours away on a mid-range phone (the CPU four times slower): seconds
// from the page showing again to the catch-up done.
export async function eightHoursAway(url) {
  const browser = await launch({ width: 1280, height: 720 });
  try {
    const page = await open(browser, url);
    await key(page, 'Escape');
    await throttle(page);
    await page.evaluate(() => {
      self.pretendHidden = true;
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (self.pretendHidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const started = Date.now();
    await page.evaluate(() => {
      longhaul.awayLonger(8 * 3600);
      self.pretendHidden = false;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => longhaul.catchUp() >= 1, { timeout: 300000, polling: 50 });
    return (Date.now() - started) / 1000;
  } finally {
    await close(browser);
  }
}

// The page's CPU (the renderer's task time a second, CDP's TaskDuration) on a phone's landscape
// viewport, driving and standing, beside a floor page that draws one full-window picture every
// animation frame at the same size, taking turns in one run.
export async function phoneCpu(url) {
  const size = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  // Two browsers, so the two pages never share a renderer process whose time is measured.
  const browser = await launch({ width: size.width, height: size.height });
  const other = await launch({ width: size.width, height: size.height });
  try {
    const busy = async (page, ms) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Performance.enable');
      const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
      const a = await task();
      await sleep(ms);
      return (await task() - a) / (ms / 1000);
    };
    const game = await browser.newPage();
    await game.setViewport(size);
    await game.goto(url, { waitUntil: 'load' });
    await game.waitForFunction(() => self.longhaul && longhaul.ready() && longhaul.frames() > 5, { timeout: 60000 });
    await key(game, 'Escape');
    const floor = await other.newPage();
    await floor.setViewport(size);
    await floor.setContent(`<canvas id=c style="position:fixed;inset:0;width:100vw;height:100vh"></canvas><script>
      const c = document.getElementById('c'); c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
      const g = c.getContext('2d', { alpha: false }), pic = document.createElement('canvas');
      pic.width = c.width; pic.height = c.height;
      const p = pic.getContext('2d'), grad = p.createLinearGradient(0, 0, 0, pic.height);
      grad.addColorStop(0, '#8EC5FC'); grad.addColorStop(1, '#0B1026'); p.fillStyle = grad; p.fillRect(0, 0, pic.width, pic.height);
      const frame = () => { g.drawImage(pic, 0, 0); requestAnimationFrame(frame); }; frame();</script>`);
    const rows = { driving: [], standing: [], floor: [] };
    // Standing is once the car has come to a stop.
    const stopped = () => game.waitForFunction(() => {
      const d = longhaul.distance(), was = self.lastDistance;
      self.lastDistance = d;
      return Math.abs(d - was) < 0.01;
    }, { timeout: 30000, polling: 500 }).catch(() => {});
    // The pedals held by a finger where the phone's layout draws them (not where the desktop's
    // canvas has them), as a player drives; a car let go of rolls on, so the brake stops it.
    const touch = await game.createCDPSession();
    const layout = await game.evaluate(() => longhaul.layout());
    const finger = (path) => {
      const c = layout.controls.find((control) => control.path === path);
      return [{ x: c.box[0] + c.box[2] / 2, y: c.box[1] + c.box[3] / 2, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    };
    const hold = (path) => touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger(path) });
    const lift = () => touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    for (let round = 0; round < 3; ++round) {
      await stopped();
      rows.standing.push(await busy(game, 2000));
      const from = await game.evaluate(() => longhaul.distance());
      await hold('Road/Pedals/GasPedal');
      await sleep(300);
      rows.driving.push(await busy(game, 2000));
      await lift();
      if (!((await game.evaluate(() => longhaul.distance())) > from)) throw new Error('the phone did not drive');
      rows.floor.push(await busy(floor, 2000));
      await hold('Road/Pedals/BrakePedal');
      await stopped();
      await lift();
      await sleep(500);
    }
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    return { driving: median(rows.driving), standing: median(rows.standing), floor: median(rows.floor) };
  } finally {
    await close(browser);
    await close(other);
  }
}

const server = await startServer();
const slowVisit = await throttledFirstVisit(server);
const away = await eightHoursAway(server.url);
const phone = await phoneCpu(server.url);
const browser = await launch({ width: 1280, height: 720 });
try {
  const page = await open(browser, server.url);
  await key(page, 'Escape');
  await press(page, GAS);
  await frames(page, 30);
  const result = await page.evaluate((n) => {
    const canvas = document.getElementById('game');
    const g = canvas.getContext('2d');
    const picture = document.createElement('canvas');
    picture.width = canvas.width; picture.height = canvas.height;
    picture.getContext('2d').drawImage(canvas, 0, 0);
    // Reading a pixel makes the canvas draw what it has been given, so both frames are timed
    // to their pixels.
    const flush = () => g.getImageData(0, 0, 1, 1);
    let frame = 0, empty = 0, call = 0;
    for (let i = 0; i < n; ++i) {
      let t = performance.now();
      Module._lh_redraw();  // each frame drawn in full, changed or not
      Module._lh_frame(1 / 60, 0, Math.min(canvas.width / 1920, canvas.height / 1080), 0);
      call += performance.now() - t;
      flush();
      frame += performance.now() - t;
      t = performance.now();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.fillStyle = '#000';
      g.fillRect(0, 0, canvas.width, canvas.height);
      g.drawImage(picture, 0, 0);
      flush();
      empty += performance.now() - t;
    }
    return { frameMs: frame / n, emptyMs: empty / n, callMs: call / n, rasterMs: (frame - call) / n,
             width: canvas.width, height: canvas.height };
  }, count);
  await page.mouse.up();
  console.log(JSON.stringify({ ...result, frames: count, ...firstVisitBytes(), slowVisit, away, phone }));
} finally {
  await close(browser);
  await stopServer(server);
}
