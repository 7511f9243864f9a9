// Serves a folder of static files on 127.0.0.1, for playing the site and for its tests.
//
//   node serve.mjs SITE_DIR [PORT]     (port 0: any free one; the address is printed)
//
// It answers as a good static host would, so what the page does here it does there: each file
// with an ETag and Last-Modified (a revalidation costs a 304, not the file again), names that
// carry their content's hash cached for a year, and the build's precompressed twin of a file
// (`name.br`, `name.gz`) sent with its Content-Encoding to a browser that takes it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// `longhaul.3f9a02c1d4e5.wasm`: the name changes whenever the bytes do.
const HASHED_NAME = /\.[0-9a-f]{8,}\.[a-z0-9]+$/;
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

function accepts(header, coding) {
  return String(header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return name.trim().toLowerCase() === coding && !(q && Number(q.slice(2)) === 0);
  });
}

// The file a request names, or a status: 400 for an address that is no path, 403 for one that
// leads (by `..` or by a link) outside the folder, 404 for nothing there.
async function locate(realRoot, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes('\0') || name.includes('\\')) return { status: 400 };
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(realRoot, '.' + name);
  const inside = (p) => p === realRoot || p.startsWith(realRoot + path.sep);
  if (!inside(file)) return { status: 403 };
  let real;
  try {
    real = await fs.promises.realpath(file);
  } catch {
    return { status: 404 };
  }
  if (!inside(real)) return { status: 403 };
  return { file: real };
}

async function variant(file, acceptEncoding) {
  for (const [coding, suffix] of ENCODINGS) {
    if (!accepts(acceptEncoding, coding)) continue;
    try {
      const stat = await fs.promises.stat(file + suffix);
      if (stat.isFile()) return { path: file + suffix, stat, coding };
    } catch { /* no twin in this coding */ }
  }
  return null;
}

function fresh(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match) return match.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag || tag.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

async function answer(realRoot, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const found = await locate(realRoot, request.url);
  if (found.status) {
    response.writeHead(found.status, { 'Content-Type': 'text/plain' }).end(http.STATUS_CODES[found.status]);
    return;
  }
  const plainStat = await fs.promises.stat(found.file);
  if (!plainStat.isFile()) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not Found');
    return;
  }
  const twin = await variant(found.file, request.headers['accept-encoding']);
  const chosen = twin || { path: found.file, stat: plainStat, coding: null };
  const stat = chosen.stat;
  const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${chosen.coding ? '-' + chosen.coding : ''}"`;
  const headers = {
    'Content-Type': TYPES[path.extname(found.file)] || 'application/octet-stream',
    'Cache-Control': HASHED_NAME.test(found.file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(stat.mtimeMs).toUTCString(),
    Vary: 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (chosen.coding) headers['Content-Encoding'] = chosen.coding;
  if (fresh(request, etag, stat.mtimeMs)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = stat.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = fs.createReadStream(chosen.path);
  stream.on('error', () => response.destroy());
  stream.pipe(response);
}

// Resolves to the server once it listens; `url` is its address. `idleMs`: how long a connection
// may sit without a request before it is closed, so slow or abandoned sockets do not pile up.
export async function serve(root, port = 0, { idleMs = 10000 } = {}) {
  const realRoot = await fs.promises.realpath(path.resolve(root));
  const server = http.createServer((request, response) => {
    answer(realRoot, request, response).catch((error) => {
      console.error('serve:', request.url, error.message);
      if (!response.headersSent) response.writeHead(500, { 'Content-Type': 'text/plain' }).end('Internal Server Error');
      else response.destroy();
    });
  });
  server.keepAliveTimeout = idleMs;
  server.headersTimeout = idleMs;
  server.requestTimeout = Math.max(idleMs, 30000);
  // A socket that sends nothing at all (no request line) is closed after the same time.
  server.setTimeout(idleMs, (socket) => socket.destroy());
  server.on('clientError', (error, socket) => {
    if (socket.writable && !socket.destroyed) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, portText] = process.argv.slice(2);
  const port = Number(portText || 8080);
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  try {
    const server = await serve(root, port);
    console.log(`Long Haul is at ${server.url} (Ctrl+C stops the server)`);
  } catch (error) {
    if (error.code === 'EADDRINUSE') console.error(`port ${port} is in use: ./scripts/web ${port === 9000 ? 9001 : 9000} picks another`);
    else if (error.code === 'EACCES') console.error(`port ${port} needs more rights than this user has: ./scripts/web 9000 picks another`);
    else if (error.code === 'ENOENT') console.error(`serve: no folder ${root}`);
    else console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
