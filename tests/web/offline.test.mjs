// After a first visit the game starts with no server at all: the service worker has the site.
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
