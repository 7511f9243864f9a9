// A first visit on a phone's slow link, and a new version deployed while a game is open.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { serve } from '../../frontend/web/tools/serve.mjs';
import { close, launch, open, siteDir, startServer, slowLink, stopServer, throttle, waitReady } from './helpers.mjs';

test('on a slow link the bar counts the bytes up, the module comes compressed, and each file is sent once', async () => {
  const server = await startServer();
  const sent = [];
  server.on('request', (request, response) => {
    const writeHead = response.writeHead;
    response.writeHead = function (status, headers) {
      sent.push({ url: request.url, status, coding: headers && headers['Content-Encoding'] });
      return writeHead.apply(this, arguments);
    };
  });
  const link = await slowLink(server);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await throttle(page);
    // What the bar shows, sampled while the page loads.
    await page.evaluateOnNewDocument(() => {
      self.barSeen = [];
      const sample = () => {
        const bar = document.getElementById('loading-bar');
        if (bar) self.barSeen.push(parseFloat(bar.style.width) || 0);
        if (!(self.longhaul && self.longhaul.ready())) setTimeout(sample, 50);
      };
      sample();
    });
    const started = Date.now();
    await page.goto(link.url, { waitUntil: 'domcontentloaded' });
    await waitReady(page);
    const firstFrameS = (Date.now() - started) / 1000;
    const seen = await page.evaluate(() => self.barSeen);
    assert.ok(seen.some((w) => w > 5 && w < 95), `the bar moved through the middle: ${seen.join(' ')}`);
    assert.deepEqual(seen, [...seen].sort((a, b) => a - b), 'the bar never goes back');
    assert.equal(seen.at(-1), 100);
    assert.ok(firstFrameS < 60, `first frame after ${firstFrameS} s`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => caches.keys().then((k) => k.length > 0));

    const wasm = sent.filter((r) => r.url === '/longhaul.wasm');
    assert.ok(wasm.length >= 1 && ['gzip', 'br'].includes(wasm[0].coding), JSON.stringify(wasm));
    // A file's bytes cross the link once; the worker's own fetches are revalidations.
    const bodies = new Map();
    for (const r of sent) if (r.status === 200) bodies.set(r.url, (bodies.get(r.url) || 0) + 1);
    for (const [url, n] of bodies) assert.equal(n, 1, `${url} was sent ${n} times: ${JSON.stringify(sent)}`);
  } finally {
    await close(browser);
    await link.stop();
    await stopServer(server);
  }
});

test('a deployed page.js is offered as "A new version is ready: Reload", and the reload runs it with the game kept', async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'longhaul-deploy-'));
  fs.cpSync(siteDir, copy, { recursive: true });
  const server = await serve(copy, 0);
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.keyboard.press('Escape');
    await page.keyboard.down('ArrowRight');
    await page.waitForFunction(() => longhaul.distance() > 5, { timeout: 30000 });
    await page.keyboard.up('ArrowRight');
    assert.equal(await page.evaluate(() => document.getElementById('update').classList.contains('shown')), false);

    // The next build: a changed page.js, and a worker whose version follows from it.
    const pageJs = path.join(copy, 'page.js');
    fs.appendFileSync(pageJs, "\nself.longhaulBuild = 'next';\n");
    for (const twin of ['.gz', '.br']) fs.rmSync(pageJs + twin, { force: true });
    const workerFile = path.join(copy, 'sw.js');
    fs.writeFileSync(workerFile, fs.readFileSync(workerFile, 'utf8').replace(/const VERSION = '([0-9a-f]+)'/, "const VERSION = '$1next'"));
    for (const twin of ['.gz', '.br']) fs.rmSync(workerFile + twin, { force: true });

    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => document.getElementById('update').classList.contains('shown'), { timeout: 30000 });
    assert.equal(await page.$eval('#update', (e) => e.textContent.replace(/\s+/g, ' ').trim()), 'A new version is ready: Reload');
    const distance = await page.evaluate(() => longhaul.distance());
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#update-reload')]);
    await waitReady(page);
    assert.equal(await page.evaluate(() => self.longhaulBuild), 'next');
    assert.ok(await page.evaluate(() => longhaul.distance()) >= distance - 0.01, 'the game was saved before the reload');
    assert.deepEqual(await page.evaluate(() => caches.keys()).then((k) => k.length), 1, 'the old version is dropped');
    assert.equal(await page.evaluate(() => document.getElementById('update').classList.contains('shown')), false);
  } finally {
    await close(browser);
    await stopServer(server);
    fs.rmSync(copy, { recursive: true, force: true });
  }
});
