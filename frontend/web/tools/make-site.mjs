// Puts the site together from the module's build: the page, the module, the fonts cut down to
// the characters the game writes, the icons drawn by the game's own code, the manifest and a
// service worker that knows every file.
//
//   node make-site.mjs SOURCE_DIR BUILD_DIR SITE_DIR
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const [source, build, site] = process.argv.slice(2).map((p) => path.resolve(p));
if (!source || !build || !site) {
  console.error('usage: node make-site.mjs SOURCE_DIR BUILD_DIR SITE_DIR');
  process.exit(2);
}
const here = path.join(source, 'frontend', 'web', 'site');
const fontDir = process.env.LONGHAUL_FONT_DIR || '/usr/share/fonts/truetype/dejavu';

fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(path.join(site, 'fonts'), { recursive: true });
fs.mkdirSync(path.join(site, 'icons'), { recursive: true });

for (const name of ['index.html', 'manifest.webmanifest']) fs.copyFileSync(path.join(here, name), path.join(site, name));

// The page replays the module's drawing commands by the numbers of the painter's enum: they are
// read from there, so a command added or moved in C++ changes the page with it.
function drawingCommands() {
  const header = fs.readFileSync(path.join(source, 'frontend', 'web', 'CanvasPainter.h'), 'utf8');
  const list = /enum Op : int \{([^}]*)\};/.exec(header);
  if (!list) throw new Error('make-site: no "enum Op : int { ... };" in CanvasPainter.h');
  const consts = [];
  let next = 0;
  for (const line of list[1].split('\n')) {
    const entry = /^\s*k([A-Za-z0-9]+)\s*(?:=\s*(\d+))?\s*,/.exec(line.replace(/\/\/.*$/, ''));
    if (!entry) continue;
    const value = entry[2] !== undefined ? Number(entry[2]) : next;
    next = value + 1;
    consts.push('OP_' + entry[1].replace(/([a-z0-9])([A-Z])/g, '$1_$2').toUpperCase() + ' = ' + value);
  }
  if (consts.length === 0) throw new Error('make-site: the drawing command list in CanvasPainter.h is empty');
  return 'const ' + consts.join(', ') + ';';
}
const page = fs.readFileSync(path.join(here, 'page.js'), 'utf8');
const marker = '/* @DRAWING-COMMANDS@ */';
if (!page.includes(marker)) throw new Error('make-site: page.js has no ' + marker + ' to write the drawing commands at');
const moduleDir = path.join(build, 'frontend', 'web', 'page');
fs.copyFileSync(path.join(moduleDir, 'longhaul.wasm'), path.join(site, 'longhaul.wasm'));

// The page and the module's glue are sent with their local names shortened and their comments
// left out: a first visit downloads them. Both keep every global name the other and the tests
// use (the page is one closure; the glue's top level is left as it is). LONGHAUL_SITE_MINIFY=0
// keeps them as written, to read a stack trace.
const scripts = { 'page.js': page.replace(marker, drawingCommands()), 'longhaul.js': fs.readFileSync(path.join(moduleDir, 'longhaul.js'), 'utf8') };
if (process.env.LONGHAUL_SITE_MINIFY !== '0') {
  const { minify } = createRequire(import.meta.url)('terser');
  for (const [name, code] of Object.entries(scripts)) scripts[name] = (await minify(code, { compress: true, mangle: true })).code;
}
for (const [name, code] of Object.entries(scripts)) fs.writeFileSync(path.join(site, name), code);

// Every character the game's text can hold: printable ASCII (amounts, names typed in), and
// whatever else its content and sources write.
function characters() {
  const chars = new Set();
  for (let c = 0x20; c < 0x7f; ++c) chars.add(String.fromCharCode(c));
  const roots = ['data', 'engine', 'game', 'scene', 'host', 'frontend/view', 'frontend/shell', 'frontend/web'];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (/\.(json|cpp|h|html|js)$/.test(entry.name)) for (const ch of fs.readFileSync(full, 'utf8')) if (ch > '\x7f') chars.add(ch);
    }
  };
  for (const root of roots) walk(path.join(source, root));
  // The ellipsis the label layout ends a cut line with, and the replacement for broken text.
  chars.add('\u2026');
  chars.add('\uFFFD');
  return [...chars].join('');
}

const charFile = path.join(build, 'site-characters.txt');
fs.writeFileSync(charFile, characters());
for (const face of ['DejaVuSans', 'DejaVuSans-Bold']) {
  execFileSync('pyftsubset', [path.join(fontDir, face + '.ttf'), '--text-file=' + charFile, '--flavor=woff2',
    '--layout-features=kern,liga', '--drop-tables+=FFTM', '--output-file=' + path.join(site, 'fonts', face + '.woff2')], { stdio: 'inherit' });
}

// PNG, written here: the module's icon tool gives raw pixels.
const crcTable = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes) {
  let c = -1;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(size, rgba) {
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
// The plain icons for browsers and desktops, the maskable ones (the whole square, the picture
// inside the safe circle) for a phone's launcher to cut to its own shape.
for (const maskable of [false, true]) {
  for (const size of [192, 512]) {
    const name = `icon-${maskable ? 'maskable-' : ''}${size}`;
    const raw = path.join(build, `${name}.rgba`);
    execFileSync(process.execPath, ['--no-experimental-fetch', path.join(moduleDir, 'longhaul-web-icon.js'),
      ...(maskable ? ['--maskable'] : []), String(size), raw], { stdio: 'inherit' });
    fs.writeFileSync(path.join(site, 'icons', `${name}.png`), png(size, fs.readFileSync(raw)));
  }
}

// What the loading screen counts up to: the bytes the page fetches before the game can start.
const loadBytes = ['longhaul.wasm', 'fonts/DejaVuSans.woff2', 'fonts/DejaVuSans-Bold.woff2']
  .reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
const indexFile = path.join(site, 'index.html');
fs.writeFileSync(indexFile, fs.readFileSync(indexFile, 'utf8').replace('@LOAD_BYTES@', String(loadBytes)));

// The service worker last: it names every other file and changes whenever one of them does.
const files = [];
const walk = (dir) => {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full);
    else files.push(path.relative(site, full).split(path.sep).join('/'));
  }
};
walk(site);
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(site, f)));
const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...files]));
fs.writeFileSync(path.join(site, 'sw.js'), worker);

// Every text and the module also precompressed, for the server or a static host to send to a
// browser that takes the coding (nginx's gzip_static and brotli_static, for one). The fonts
// and pictures are compressed inside already.
let twins = 0;
for (const f of ['sw.js', ...files]) {
  if (!/\.(html|js|wasm|webmanifest|json)$/.test(f)) continue;
  const full = path.join(site, f), data = fs.readFileSync(full);
  fs.writeFileSync(full + '.gz', zlib.gzipSync(data, { level: 9 }));
  fs.writeFileSync(full + '.br', zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
  twins += 2;
}
console.log(`site: ${files.length + 1} files and ${twins} precompressed twins in ${site}`);
