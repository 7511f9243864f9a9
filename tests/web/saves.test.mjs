// Saves in the browser: IndexedDB after every save, the local copy for a tab closed before
// IndexedDB finished, a new game in a new profile, the catch-up after a hidden stretch.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GAS, close, frames, key, launch, open, press, sleep, startServer, stopServer, waitReady } from './helpers.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await stopServer(server); });

function storedSave(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('longhaul');
    open.onsuccess = () => {
      const get = open.result.transaction('files').objectStore('files').get('save');
      get.onsuccess = () => resolve(get.result ? { seq: get.result.seq, names: Object.keys(get.result.files).sort() } : null);
      get.onerror = () => resolve(null);
    };
    open.onerror = () => resolve(null);
  }));
}

// IndexedDB finishes a moment after the save: the stored copy newer than `seq`, once it is there.
async function storedAfter(page, seq) {
  for (let i = 0; i < 50; ++i) {
    const stored = await storedSave(page);
    if (stored && stored.seq > seq) return stored;
    await sleep(100);
  }
  return null;
}

test('Ctrl+S reaches IndexedDB and a reload goes on from it', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    await press(page, GAS, 1500);
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    await frames(page, 2);
    const saved = await page.evaluate(() => longhaul.distance());
    assert.ok(saved > 1);
    const stored = await storedAfter(page, 0);
    assert.ok(stored, 'a save in IndexedDB');
    assert.deepEqual(stored.names, ['userData.manifest', 'userDataGAME_FILE_SAVE_MONEY', 'userDataOfflineSave', 'userDataPrestigeSave',
      'userDataStuffSave', 'userDataUpgradesSave']);
    // Only IndexedDB now: the start must take its copy.
    await page.evaluate(() => localStorage.clear());
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    const reloaded = await page.evaluate(() => longhaul.distance());
    assert.ok(reloaded >= saved - 0.01, `${reloaded} after the reload, ${saved} saved`);
  } finally {
    await close(browser);
  }
});

test('a tab closed mid-drive keeps what was driven, and a new profile starts a new game', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    await press(page, GAS);
    await sleep(1500);
    const driven = await page.evaluate(() => longhaul.distance());
    assert.ok(driven > 1);
    await page.close({ runBeforeUnload: true });
    const again = await open(browser, server.url);
    const kept = await again.evaluate(() => longhaul.distance());
    assert.ok(kept >= driven - 0.01, `${kept} kept of ${driven} driven`);
  } finally {
    await close(browser);
  }
  const fresh = await launch();
  try {
    const page = await open(fresh, server.url);
    assert.equal(await page.evaluate(() => longhaul.distance()), 0);
  } finally {
    await close(fresh);
  }
});

test('a hidden page catches up on the time away when it shows again', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    const before = await page.evaluate(() => longhaul.gameTime());
    await page.evaluate(() => {
      self.pretendHidden = true;
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (self.pretendHidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const stored = await storedAfter(page, 0);
    assert.ok(stored, 'hiding saved');
    // Ten minutes away, as the page counts it.
    await page.evaluate(() => {
      longhaul.awayLonger(600);
      self.pretendHidden = false;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await frames(page, 1);
    await page.waitForFunction(() => longhaul.catchUp() >= 1, { timeout: 60000 });
    const ran = (await page.evaluate(() => longhaul.gameTime())) - before;
    assert.ok(ran >= 600 && ran < 603, `${ran} s of game ran`);
  } finally {
    await close(browser);
  }
});

test('a full local storage shows "Could not save" and IndexedDB still takes the save', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    const before = (await storedSave(page))?.seq || 0;
    await page.evaluate(() => {
      Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    await frames(page, 2);
    assert.equal(await page.evaluate(() => longhaul.notice()), 'Could not save');
    assert.ok(await storedAfter(page, before), 'IndexedDB has the save');
    assert.ok(await page.evaluate(() => longhaul.ready()), 'the game goes on');
    await frames(page, 10);
  } finally {
    await close(browser);
  }
});
