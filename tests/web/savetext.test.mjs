// The save as text: copied with the Clipboard API, a reset, pasted back through the replace
// card; a damaged text is refused and changes nothing. Restore points are kept in the browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { BRAKE, GAS, allowClipboard, close, frames, key, launch, open, press as hold, pressNamed as press, siteDir, startServer,
  stopServer } from './helpers.mjs';

const shots = process.env.LONGHAUL_SCREENSHOTS || path.resolve(siteDir, '..', 'screenshots');
let server;
before(async () => { server = await startServer(); });
after(async () => { await stopServer(server); });

test('copy, reset and paste bring the game back; a damaged text is refused', async () => {
  const browser = await launch();
  try {
    await allowClipboard(browser, server.url);
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    await hold(page, GAS, 1500);
    // Braked to a stop, so the text holds where the car stands however slowly the frames come.
    const distance = () => page.evaluate(() => longhaul.distance());
    for (let i = 0, was = -1; i < 20 && (await distance()) !== was; ++i) {
      was = await distance();
      await hold(page, BRAKE, 400);
      await frames(page, 10);
    }
    const driven = await distance();
    assert.ok(driven > 1);

    await press(page, '//SettingsButton');
    await frames(page, 30);  // the panel slides in
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, 'settings.png') });
    await press(page, 'Copy save');
    const copied = await page.evaluate(() => longhaul.distance());
    const text = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(text, /^LH1:/);

    await press(page, '//ResetButton');
    await press(page, '//ConfirmButton');
    await frames(page, 10);
    assert.ok((await page.evaluate(() => longhaul.distance())) < 0.5, 'reset');

    // A damaged text: the card says why, and the game stays as it is.
    const damaged = text.slice(0, 20) + (text[20] === 'A' ? 'B' : 'A') + text.slice(21);
    await page.evaluate((t) => navigator.clipboard.writeText(t), damaged);
    await key(page, 'Escape');  // the welcome back of the new game
    await press(page, '//SettingsButton');
    await frames(page, 30);
    await press(page, 'Paste save');
    assert.ok(await page.evaluate(() => longhaul.boxOf('OK')), 'the refusal card');
    assert.equal(await page.evaluate(() => longhaul.boxOf('Replace game')), null);
    await press(page, 'OK');
    assert.ok((await page.evaluate(() => longhaul.distance())) < 0.5, 'nothing changed');

    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await press(page, 'Paste save');
    await page.screenshot({ path: path.join(shots, 'replace-card.png') });
    await press(page, 'Replace game');
    await frames(page, 10);
    const back = await page.evaluate(() => longhaul.distance());
    assert.ok(back >= driven && back <= copied + 0.01, `${back} back, ${driven} to ${copied} when copied`);

    // The reset and the paste each kept a restore point, in the browser's storage.
    const points = await page.evaluate(() => new Promise((resolve) => {
      const req = indexedDB.open('longhaul');
      req.onsuccess = () => {
        const get = req.result.transaction('files').objectStore('files').get('state');
        get.onsuccess = () => resolve(get.result ? Object.keys(get.result.files).length : 0);
      };
    }));
    assert.ok(points >= 2, `${points} restore point files stored`);
    // And the settings list them, newest first.
    await key(page, 'Escape');  // the welcome back of the pasted game
    await press(page, '//SettingsButton');
    await frames(page, 30);
    await press(page, 'Restore points');
    assert.ok(await page.evaluate(() => longhaul.boxOf('Restore point 2')), 'the reset and the paste are listed');
    await page.screenshot({ path: path.join(shots, 'restore-points.png') });
  } finally {
    await close(browser);
  }
});

// "Open save file" reads the chosen file's bytes into the same replace card; a file that holds
// no save is refused with its reason.
test('an opened save file goes through the replace card, and a file that is no save is refused', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, server.url);
    await key(page, 'Escape');
    const cases = [
      { file: 'package.json', card: 'OK', notice: '' },
      { file: 'fixtures/money-12345.txt', card: 'Replace game', notice: 'Save file opened' },
    ];
    for (const c of cases) {
      await press(page, '//SettingsButton');
      await frames(page, 30);
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), press(page, 'Open save file')]);
      await chooser.accept([fileURLToPath(new URL(c.file, import.meta.url))]);
      await page.waitForFunction((n) => longhaul.boxOf(n) !== null, { timeout: 10000 }, c.card);
      await press(page, c.card);
      assert.equal(await page.evaluate(() => longhaul.boxOf('OK') || longhaul.boxOf('Replace game')), null, c.file);
      assert.equal(await page.evaluate(() => longhaul.notice()), c.notice, c.file);
      await key(page, 'Escape');  // the panel, or the welcome back of the game opened
    }
  } finally {
    await close(browser);
  }
});
