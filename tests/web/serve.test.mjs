// The page's local server on its own (no browser): bad addresses, links out of the site, idle
// sockets, a taken port, and the caching and compression a static host gives.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { serve } from '../../frontend/web/tools/serve.mjs';

const serveScript = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontend/web/tools/serve.mjs');

// One request by a raw path (no client-side normalising of `..` or `%`), its status, headers, body.
function get(server, rawPath, headers = {}) {
  const { port } = server.address();
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: rawPath, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

function stop(server) {
  return new Promise((resolve) => { server.closeAllConnections(); server.close(() => resolve()); });
}

describe('serve.mjs', () => {
  let dir, site, outside, server;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'longhaul-serve-'));
    site = path.join(dir, 'site');
    outside = path.join(dir, 'secret');
    fs.mkdirSync(path.join(site, 'fonts'), { recursive: true });
    fs.mkdirSync(outside);
    fs.writeFileSync(path.join(outside, 'passwd'), 'not for the page');
    fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html>home');
    fs.writeFileSync(path.join(site, 'page.js'), 'x'.repeat(5000));
    fs.writeFileSync(path.join(site, 'page.js.gz'), zlib.gzipSync('x'.repeat(5000)));
    fs.writeFileSync(path.join(site, 'page.js.br'), zlib.brotliCompressSync('x'.repeat(5000)));
    fs.writeFileSync(path.join(site, 'longhaul.0123abcd4567.wasm'), 'wasm');
    fs.symlinkSync(outside, path.join(site, 'etc'));
    fs.symlinkSync(path.join(outside, 'passwd'), path.join(site, 'passwd'));
    fs.symlinkSync(path.join(site, 'index.html'), path.join(site, 'home.html'));
    server = await serve(site, 0, { idleMs: 300 });
  });
  after(async () => {
    await stop(server);
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('bad paths get 400 or 403, links out of the site are not followed, and the server goes on', async () => {
    const cases = [
      ['/%00', 400], ['/page.js%00.png', 400], ['/%E0%A4%A', 400], ['/..%5c..%5cetc', 400],
      ['/..%2f..%2fsecret%2fpasswd', 403], ['/etc/passwd', 403], ['/passwd', 403],
      ['/missing.js', 404], ['/fonts', 404], ['/', 200], ['/home.html', 200],
    ];
    for (const [at, status] of cases) assert.equal((await get(server, at)).status, status, at);
    const home = await get(server, '/');
    assert.equal(home.body.toString(), '<!doctype html>home');
    assert.equal((await get(server, '/index.html')).status, 200);
  });

  test('a revalidation costs a 304; hashed names are cached for a year, the others revalidated', async () => {
    const first = await get(server, '/index.html');
    assert.equal(first.headers['cache-control'], 'no-cache');
    assert.ok(first.headers.etag && first.headers['last-modified']);
    assert.equal((await get(server, '/index.html', { 'If-None-Match': first.headers.etag })).status, 304);
    assert.equal((await get(server, '/index.html', { 'If-Modified-Since': first.headers['last-modified'] })).status, 304);
    assert.equal((await get(server, '/index.html', { 'If-None-Match': '"other"' })).status, 200);
    const hashed = await get(server, '/longhaul.0123abcd4567.wasm');
    assert.equal(hashed.headers['cache-control'], 'public, max-age=31536000, immutable');
    assert.equal(hashed.headers['content-type'], 'application/wasm');
  });

  test('the precompressed twin goes to a browser that takes it, the plain file to one that does not', async () => {
    const cases = [
      ['gzip, deflate, br', 'br', (b) => zlib.brotliDecompressSync(b)],
      ['gzip', 'gzip', (b) => zlib.gunzipSync(b)],
      ['br;q=0, gzip', 'gzip', (b) => zlib.gunzipSync(b)],
      ['', undefined, (b) => b],
    ];
    const tags = new Set();
    for (const [accept, coding, decode] of cases) {
      const r = await get(server, '/page.js', { 'Accept-Encoding': accept });
      assert.equal(r.headers['content-encoding'], coding, accept);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(r.headers['content-type'], 'text/javascript; charset=utf-8');
      assert.equal(decode(r.body).toString(), 'x'.repeat(5000), accept);
      tags.add(r.headers.etag);
    }
    assert.equal(tags.size, 3, 'each coding has its own ETag');
  });

  test('a socket that sends nothing is closed after the idle time', async () => {
    const { port } = server.address();
    const sockets = Array.from({ length: 20 }, () => net.connect(port, '127.0.0.1'));
    const started = Date.now();
    await Promise.all(sockets.map((s) => new Promise((resolve) => s.on('close', resolve))));
    assert.ok(Date.now() - started < 5000, `closed after ${Date.now() - started} ms`);
    assert.equal((await get(server, '/')).status, 200);
  });

  test('a taken port is said in one line, not a stack', async () => {
    const child = spawn(process.execPath, [serveScript, site, String(server.address().port)]);
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    const code = await new Promise((resolve) => child.on('close', resolve));
    assert.equal(code, 1);
    assert.equal(stderr.trim(), `port ${server.address().port} is in use: ./scripts/web 9000 picks another`);
  });
});
