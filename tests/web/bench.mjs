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

import { GAS, close, frames, key, launch, open, press, siteDir, startServer, slowLink, stopServer, throttle } from './helpers.mjs';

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

const server = await startServer();
const slowVisit = await throttledFirstVisit(server);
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
  console.log(JSON.stringify({ ...result, frames: count, ...firstVisitBytes(), slowVisit }));
} finally {
  await close(browser);
  await stopServer(server);
}
