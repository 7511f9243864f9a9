// What the browser tests share: the site served on 127.0.0.1, and headless Chromium with a
// fresh profile for each test, never one that puppeteer would download.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../../frontend/web/tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.LONGHAUL_SITE || path.resolve(here, '../../build/web/site');

// Chromium from the setting, else from PATH, else Debian's.
function chromium() {
  if (process.env.LONGHAUL_CHROMIUM) return process.env.LONGHAUL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return '/usr/bin/chromium';
}

export async function startServer() {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) throw new Error(`no site in ${siteDir}: run scripts/web --build-only first`);
  return serve(siteDir, 0);
}

export function stopServer(server) {
  return new Promise((resolve) => {
    server.closeAllConnections?.();
    server.close(() => resolve());
  });
}

// A browser with a profile of its own; `profile` to reuse one (a reload in a new browser).
export async function launch({ profile, width = 1280, height = 720 } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'longhaul-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
    `--window-size=${width},${height}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium(), headless: true, userDataDir, args, defaultViewport: { width, height },
    protocolTimeout: 120000,
  });
  browser.profile = userDataDir;
  browser.ownsProfile = !profile;
  return browser;
}

export async function close(browser, { keepProfile = false } = {}) {
  await browser.close().catch(() => {});
  if (browser.ownsProfile && !keepProfile) fs.rmSync(browser.profile, { recursive: true, force: true });
}

// Opens the game and waits for its first frames; the page's console goes to `log`.
export async function open(browser, url, { log = [] } = {}) {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url, { waitUntil: 'load' });
  await waitReady(page);
  return page;
}

export async function waitReady(page) {
  await page.waitForFunction(() => self.longhaul && self.longhaul.ready() && self.longhaul.frames() > 5, { timeout: 60000 });
}

// Canvas units (1920 x 1080) to the page's CSS pixels, letterboxed as the page draws.
export async function toPage(page, x, y) {
  return page.evaluate((cx, cy) => {
    const k = Math.min(innerWidth / 1920, innerHeight / 1080);
    return { x: (innerWidth - 1920 * k) / 2 + cx * k, y: (innerHeight - 1080 * k) / 2 + cy * k };
  }, x, y);
}

// Canvas units of the gas and brake pedals.
export const GAS = { x: 1760, y: 950 }, BRAKE = { x: 160, y: 950 };

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The mouse pressed on a canvas point; it is let go after `ms`, or stays down without it.
export async function press(page, point, ms) {
  const at = await toPage(page, point.x, point.y);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  if (ms === undefined) return;
  await sleep(ms);
  await page.mouse.up();
  await frames(page, 2);
}

// Presses what the game drew under this caption or path, with the mouse, as a player would.
export async function pressNamed(page, nameOrPath) {
  await frames(page, 2);
  const box = await page.evaluate((n) => longhaul.boxOf(n), nameOrPath);
  if (!box) throw new Error(`${nameOrPath} is not drawn`);
  const at = await toPage(page, box.x + box.w / 2, box.y + box.h / 2);
  await page.mouse.click(at.x, at.y);
  await frames(page, 4);
}

// The browser lets the page read and write the clipboard without asking, as a player would allow.
export async function allowClipboard(browser, url) {
  await browser.defaultBrowserContext().overridePermissions(url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

export async function tap(page, x, y) {
  const at = await toPage(page, x, y);
  await page.mouse.click(at.x, at.y);
  await frames(page, 3);
}

export async function frames(page, n) {
  const start = await page.evaluate(() => self.longhaul.frames());
  await page.waitForFunction((s, k) => self.longhaul.frames() >= s + k, { timeout: 30000 }, start, n);
}

export async function key(page, name) {
  await page.keyboard.press(name);
  await frames(page, 2);
}

// The mean colour of a region of the canvas, in canvas units.
export async function meanColour(page, box) {
  return page.evaluate((b) => {
    const canvas = document.getElementById('game');
    const k = Math.min(canvas.width / 1920, canvas.height / 1080);
    const ox = (canvas.width - 1920 * k) / 2, oy = (canvas.height - 1080 * k) / 2;
    const probe = document.createElement('canvas');
    const w = Math.max(1, Math.round(b.w * k)), h = Math.max(1, Math.round(b.h * k));
    probe.width = w; probe.height = h;
    const g = probe.getContext('2d');
    g.drawImage(canvas, ox + b.x * k, oy + b.y * k, b.w * k, b.h * k, 0, 0, w, h);
    const d = g.getImageData(0, 0, w, h).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) { sum[0] += d[i]; sum[1] += d[i + 1]; sum[2] += d[i + 2]; }
    const n = d.length / 4;
    return sum.map((s) => Math.round(s / n));
  }, box);
}

// A phone on a poor network: a CPU four times slower (the link is `slowLink`).
export async function throttle(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return cdp;
}

// A link of 180 KB/s down shared by every connection, 300 ms from a request to its answer, in
// front of a server: what a phone on a poor network sees. `bytes` counts what crossed it down.
export async function slowLink(upstream, { bytesPerSecond = 180 * 1024, latencyMs = 300 } = {}) {
  const sockets = new Set();
  let free = 0;  // when the link has sent everything queued
  const proxy = net.createServer((client) => {
    const up = net.connect(upstream.address().port, '127.0.0.1');
    sockets.add(client); sockets.add(up);
    let last = Date.now();
    client.on('data', (d) => setTimeout(() => up.write(d), latencyMs / 2));
    up.on('data', (data) => {
      for (let at = 0; at < data.length; at += 8192) {
        const piece = data.subarray(at, at + 8192), now = Date.now();
        free = Math.max(free, now + latencyMs / 2) + (piece.length / bytesPerSecond) * 1000;
        last = free;
        proxy.bytes += piece.length;
        setTimeout(() => { if (!client.destroyed) client.write(piece); }, free - now);
      }
    });
    up.on('end', () => setTimeout(() => client.end(), Math.max(0, last - Date.now())));
    client.on('end', () => up.end());
    for (const s of [client, up]) s.on('error', () => { client.destroy(); up.destroy(); });
    for (const s of [client, up]) s.on('close', () => sockets.delete(s));
  });
  proxy.bytes = 0;
  proxy.stop = () => new Promise((resolve) => { for (const s of sockets) s.destroy(); proxy.close(() => resolve()); });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  proxy.url = `http://127.0.0.1:${proxy.address().port}/`;
  return proxy;
}
