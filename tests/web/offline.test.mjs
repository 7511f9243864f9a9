// Installable: the manifest as the browser reads it, its icons, and after a first visit the
// game starts with no server at all (the service worker has the site).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { close, launch, open, startServer, stopServer, waitReady } from './helpers.mjs';

test('with the server stopped, a reload still starts the game', async () => {
  const server = await startServer();
  const browser = await launch();
  let stopped = false;
  try {
    const page = await open(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker caches every file as it installs; it controls the page from its activation.
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker controls the page');
    await stopServer(server);
    stopped = true;
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    assert.ok(await page.evaluate(() => longhaul.ready()));
  } finally {
    await close(browser);
    if (!stopped) await stopServer(server);
  }
});

test('the manifest installs a landscape, standalone game with plain and maskable icons of the sizes it names', async () => {
  const server = await startServer();
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    const cdp = await page.createCDPSession();
    const { errors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the browser reads the manifest without complaint');
    const found = await page.evaluate(async () => {
      const href = document.querySelector('link[rel=manifest]').href;
      const manifest = await (await fetch(href)).json();
      const icons = [];
      for (const icon of manifest.icons) {
        const img = new Image();
        img.src = new URL(icon.src, href).href;
        await img.decode();
        const probe = document.createElement('canvas');
        probe.width = img.naturalWidth; probe.height = img.naturalHeight;
        const g = probe.getContext('2d');
        g.drawImage(img, 0, 0);
        icons.push({ purpose: icon.purpose, sizes: icon.sizes, drawn: `${img.naturalWidth}x${img.naturalHeight}`,
          cornerAlpha: g.getImageData(0, 0, 1, 1).data[3] });
      }
      return { display: manifest.display, orientation: manifest.orientation, icons };
    });
    assert.equal(found.display, 'standalone');
    assert.equal(found.orientation, 'landscape');
    for (const icon of found.icons) assert.equal(icon.drawn, icon.sizes, `${icon.purpose} icon of ${icon.sizes}`);
    const of = (purpose) => found.icons.filter((i) => i.purpose === purpose);
    assert.ok(of('any').length >= 1 && of('maskable').length >= 1, JSON.stringify(found.icons));
    // A launcher cuts the maskable one itself: it fills its square; the plain one has its own round corners.
    assert.ok(of('maskable').every((i) => i.cornerAlpha === 255));
    assert.ok(of('any').every((i) => i.cornerAlpha === 0));
  } finally {
    await close(browser);
    await stopServer(server);
  }
});
