// One game in one browser, never silently replaced: two tabs take turns through "Play here", a
// write that does not continue what IndexedDB holds is refused, and a damaged or other-shaped
// copy of the save never wins over the intact one.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GAS, close, key, launch, open, press, sleep, startServer, stopServer, waitReady } from './helpers.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await stopServer(server); });

// A tab of a browser without Web Locks, where the tabs elect the player over a BroadcastChannel.
async function withoutLocks(page) {
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
  return page;
}

// Opens a tab that waits on the other tab's card, without waiting for the game.
async function openWaiting(browser, { noLocks = false } = {}) {
  const page = await browser.newPage();
  if (noLocks) await withoutLocks(page);
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('elsewhere').classList.contains('shown'), { timeout: 30000 });
  return page;
}

async function playHere(page) {
  await page.click('#play-here');
  await waitReady(page);
}

// Closes a tab as its player would, and waits until it is gone (and its lock with it).
async function closeTab(page) {
  const gone = new Promise((resolve) => page.once('close', resolve));
  await page.close({ runBeforeUnload: true });
  await Promise.race([gone, sleep(10000)]);
}

async function drive(page, ms) {
  await press(page, GAS, ms);
  return page.evaluate(() => longhaul.distance());
}

async function saveNow(page) {
  assert.ok(await page.evaluate(() => longhaul.saveNow()));
  assert.ok(await page.evaluate(() => longhaul.stored()));
}

// The record IndexedDB holds under `key`, changed in the page by `change` (a function's source).
function changeStored(page, change) {
  return page.evaluate((source) => new Promise((resolve, reject) => {
    const request = indexedDB.open('longhaul');
    request.onsuccess = () => {
      const tx = request.result.transaction('files', 'readwrite');
      const store = tx.objectStore('files');
      const get = store.get('save');
      get.onsuccess = () => store.put((0, eval)(source)(get.result), 'save');
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    };
    request.onerror = () => reject(request.error);
  }), change.toString());
}

test('a second tab waits; Play here moves the game with what was driven, and closing either first loses nothing', async () => {
  const browser = await launch();
  try {
    const first = await open(browser, server.url);
    await key(first, 'Escape');
    const driven = await drive(first, 1500);
    assert.ok(driven > 1);

    const second = await openWaiting(browser);
    assert.equal(await second.evaluate(() => longhaul.ready()), false, 'the second tab does not play');
    assert.match(await second.$eval('#elsewhere', (e) => e.textContent), /Long Haul is open in another tab/);
    await playHere(second);
    assert.ok(await first.evaluate(() => longhaul.stopped()), 'the first tab let go');
    const moved = await second.evaluate(() => longhaul.distance());
    assert.ok(moved >= driven - 0.01, `${moved} in the second tab, ${driven} driven in the first`);

    await key(second, 'Escape');
    const further = await drive(second, 1000);
    // The stopped tab closes first, then the playing one: neither takes the other's drive.
    await closeTab(first);
    await closeTab(second);
    const again = await open(browser, server.url);
    const kept = await again.evaluate(() => longhaul.distance());
    assert.ok(kept >= further - 0.01, `${kept} kept of ${further}`);
  } finally {
    await close(browser);
  }
});

test('without Web Locks the tabs elect over a BroadcastChannel, and closing the playing tab first loses nothing', async () => {
  const browser = await launch();
  try {
    const first = await withoutLocks(await browser.newPage());
    await first.goto(server.url, { waitUntil: 'load' });
    await waitReady(first);
    assert.equal(await first.evaluate(() => 'locks' in navigator), false);
    await key(first, 'Escape');
    const driven = await drive(first, 1200);
    const second = await openWaiting(browser, { noLocks: true });
    await playHere(second);
    assert.ok(await first.evaluate(() => longhaul.stopped()));
    assert.ok((await second.evaluate(() => longhaul.distance())) >= driven - 0.01);
    await key(second, 'Escape');
    const further = await drive(second, 1000);
    await closeTab(second);
    await closeTab(first);
    const again = await open(browser, server.url);
    const kept = await again.evaluate(() => longhaul.distance());
    assert.ok(kept >= further - 0.01, `${kept} kept of ${further}`);
  } finally {
    await close(browser);
  }
});

test('a crashed tab lets the waiting one play from its last save, and nothing of it is overwritten', async () => {
  const browser = await launch();
  try {
    const first = await open(browser, server.url);
    await key(first, 'Escape');
    await drive(first, 1200);
    await saveNow(first);
    const saved = await first.evaluate(() => longhaul.distance());
    const second = await openWaiting(browser);
    const session = await first.createCDPSession();
    const crashed = new Promise((resolve) => first.once('error', () => resolve(true)));
    // The crashed page never answers the command: it is not waited for.
    session.send('Page.crash').catch(() => {});
    assert.ok(await Promise.race([crashed, sleep(10000).then(() => false)]), 'the first tab crashed');
    // Its lock went with it: the waiting tab plays without being asked.
    await waitReady(second);
    const resumed = await second.evaluate(() => longhaul.distance());
    assert.ok(resumed >= saved - 0.01, `${resumed} after the crash, ${saved} saved`);
  } finally {
    await close(browser);
  }
});

test('a save whose base is not what IndexedDB holds is refused and the tab stops with the card', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await saveNow(page);
    // Another writer's save, one this tab never saw.
    await changeStored(page, (r) => ({ ...r, generation: r.generation + 5, seq: r.seq + 5 }));
    const before = await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('longhaul');
      request.onsuccess = () => {
        const get = request.result.transaction('files').objectStore('files').get('save');
        get.onsuccess = () => resolve(get.result.generation);
      };
    }));
    await page.evaluate(() => longhaul.saveNow());
    await page.waitForFunction(() => longhaul.stopped(), { timeout: 10000 });
    assert.ok(await page.$eval('#elsewhere', (e) => e.classList.contains('shown')));
    const after_ = await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('longhaul');
      request.onsuccess = () => {
        const get = request.result.transaction('files').objectStore('files').get('save');
        get.onsuccess = () => resolve(get.result.generation);
      };
    }));
    assert.equal(after_, before, 'the other writer\'s save stays');
  } finally {
    await close(browser);
  }
});

// Each case leaves IndexedDB damaged and claiming to be the later game; the start must go on
// from the intact local copy.
const damaged = [
  ['a plain array', () => [1, 2, 3]],
  ['a number', () => 42],
  ['a half-cut file', (r) => {
    const files = { ...r.files, userDataGAME_FILE_SAVE_MONEY: r.files.userDataGAME_FILE_SAVE_MONEY.slice(0, 300) };
    return { ...r, files, generation: r.generation + 3, stamp: r.stamp + 3.15e10 };
  }],
  ['garbage bytes', (r) => {
    const files = { ...r.files, userDataPrestigeSave: new Uint8Array(237).fill(0x5a) };
    return { ...r, files, generation: r.generation + 3, stamp: r.stamp + 3.15e10 };
  }],
];

for (const [what, change] of damaged) {
  test(`IndexedDB holding ${what} never wins over the intact copy, and the page says so`, async () => {
    const browser = await launch();
    try {
      const page = await open(browser, server.url);
      await key(page, 'Escape');
      await drive(page, 1000);
      await saveNow(page);
      const saved = await page.evaluate(() => longhaul.distance());
      await changeStored(page, change);
      const again = await browser.newPage();
      await page.close();
      const log2 = [];
      again.on('console', (m) => log2.push(m.text()));
      await again.goto(server.url, { waitUntil: 'load' });
      await waitReady(again);
      const started = await again.evaluate(() => longhaul.distance());
      assert.ok(started >= saved - 0.01, `${started} at the start, ${saved} saved`);
      assert.ok(log2.some((l) => l.includes('is damaged')), log2.join('\n'));
      assert.ok(!log2.some((l) => l.includes('could not start')), log2.join('\n'));
    } finally {
      await close(browser);
    }
  });
}
