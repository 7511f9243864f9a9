// The page around the game: it draws what the game hands it each frame, passes on the pointers,
// keys and the page's lifecycle, keeps the save folder in the browser's storage and plays the
// game's sound. All the game itself is in the module (longhaul.js and longhaul.wasm).
'use strict';

(function () {
  const CANVAS_W = 1920, CANVAS_H = 1080;
  const SAVE_DIR = '/save', STATE_DIR = '/state', SETTINGS_FILE = '/config/settings.json';
  const LOCAL_SAVE = 'longhaul.save', LOCAL_SETTINGS = 'longhaul.settings';
  const DB_NAME = 'longhaul', DB_STORE = 'files';
  const FONT = 'LH Sans';
  const SAMPLE_RATE = 48000;
  // The module's drawing commands (OP_RECT, OP_CLIP, ...), written in here from the list in
  // CanvasPainter.h as the site is built (make-site.mjs), so the two cannot drift apart.
  /* @DRAWING-COMMANDS@ */
  const MAX_FILE_BYTES = 16 << 20;
  // Keys the game answers, as the module numbers them.
  const KEYS = { gas: 1, brake: 2, tab1: 3, tab2: 4, tab3: 5, garage: 6, escape: 7, mute: 8, debug: 9, save: 10, fullscreen: 11 };

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  const measureCtx = document.createElement('canvas').getContext('2d');
  const decoder = new TextDecoder();
  let view = { k: 1, ox: 0, oy: 0, dpr: 1 };
  let started = false;
  let saveSeq = 0;
  let db = null;
  let lastFrame = 0;
  let hiddenAt = null;
  let awayExtra = 0;  // seconds a test adds to a hidden stretch
  let frames = 0;
  let audio = null, audioNext = 0;
  let soundPeak = 0;  // the loudest sample of the latest chunk queued

  function show(id, on) { document.getElementById(id).classList.toggle('shown', on); }

  // ---- Storage ---------------------------------------------------------------------------------

  function openDb() {
    return new Promise((resolve) => {
      if (!self.indexedDB) return resolve(null);
      let request;
      try { request = indexedDB.open(DB_NAME, 1); } catch (e) { return resolve(null); }
      request.onupgradeneeded = () => request.result.createObjectStore(DB_STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => { console.warn('No IndexedDB:', request.error); resolve(null); };
      request.onblocked = () => resolve(null);
    });
  }

  function dbGet(key) {
    return new Promise((resolve) => {
      if (!db) return resolve(undefined);
      try {
        const request = db.transaction(DB_STORE, 'readonly').objectStore(DB_STORE).get(key);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(undefined);
      } catch (e) { resolve(undefined); }
    });
  }

  function dbPut(key, value) {
    return new Promise((resolve, reject) => {
      if (!db) return reject(new Error('the browser keeps no IndexedDB for this page'));
      try {
        const tx = db.transaction(DB_STORE, 'readwrite');
        tx.objectStore(DB_STORE).put(value, key);
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error || new Error('the write failed'));
        tx.onabort = () => reject(tx.error || new Error('the write was aborted'));
      } catch (e) { reject(e); }
    });
  }

  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // Every file below a folder of the module's file system, by its path inside the folder.
  function readFolder(dir) {
    const FS = Module.FS, out = {};
    const walk = (path, rel) => {
      let names = [];
      try { names = FS.readdir(path); } catch (e) { return; }
      for (const name of names) {
        if (name === '.' || name === '..') continue;
        const full = path + '/' + name, inner = rel ? rel + '/' + name : name;
        const st = FS.stat(full);
        if (FS.isDir(st.mode)) walk(full, inner);
        else if (FS.isFile(st.mode)) out[inner] = FS.readFile(full);
      }
    };
    walk(dir, '');
    return out;
  }

  function writeFolder(dir, files) {
    const FS = Module.FS;
    for (const [rel, bytes] of Object.entries(files || {})) {
      // A stored value of another kind is damage, not a reason not to start.
      if (!(bytes instanceof Uint8Array)) continue;
      // Only plain names below the folder: a stored name never reaches outside it.
      const parts = rel.split('/');
      if (parts.some((p) => p === '' || p === '.' || p === '..')) continue;
      let path = dir;
      for (const part of parts.slice(0, -1)) {
        path += '/' + part;
        try { FS.mkdir(path); } catch (e) { /* there already */ }
      }
      FS.writeFile(dir + '/' + rel, bytes);
    }
  }

  function mkdirs(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      try { Module.FS.mkdir(at); } catch (e) { /* there already */ }
    }
  }

  function readLocal(key) {
    try {
      const text = localStorage.getItem(key);
      return text ? JSON.parse(text) : null;
    } catch (e) {
      console.warn('The local copy of ' + key + ' is unreadable:', e);
      return NOT_A_SAVE;
    }
  }

  // What a store holds, as a compare-and-set sees it: nothing, something that is not a save,
  // or a save of some generation (0 for the ones from before generations).
  const NOTHING = -2, NOT_A_SAVE = -1;
  function isSave(record, bytesOk) {
    return !!record && typeof record === 'object' && !Array.isArray(record) && !!record.files &&
      typeof record.files === 'object' && !Array.isArray(record.files) && Object.values(record.files).every(bytesOk);
  }
  const isDbSave = (r) => isSave(r, (v) => v instanceof Uint8Array);
  const isLocalSave = (r) => isSave(r, (v) => typeof v === 'string');
  function generationOf(record, check) {
    if (record === undefined || record === null) return NOTHING;
    if (record === NOT_A_SAVE || !check(record)) return NOT_A_SAVE;
    const g = Number(record.generation);
    return Number.isFinite(g) && g >= 0 ? g : 0;
  }
  // What this tab last read from or wrote to each store: a write replaces only that.
  let dbBase = NOTHING, localBase = NOTHING;
  let dbQueue = Promise.resolve();
  let stopped = false;

  // Hands one copy of the save to the module, file by file; a record of another shape is named
  // as one, so the game starts from the other copy and says why.
  function offerCopy(source, record, check, bytesOf) {
    if (record === undefined || record === null) return;
    if (record === NOT_A_SAVE || !check(record)) {
      console.warn('The save in ' + (source === 0 ? 'IndexedDB' : 'the local copy') + ' is not a save; it is kept aside');
      Module._lh_offer_copy(source, 0, 0, 0);
      return;
    }
    for (const [name, value] of Object.entries(record.files)) {
      let bytes;
      try { bytes = bytesOf(value); } catch (e) { Module._lh_offer_copy(source, 0, 0, 0); return; }
      const nameSize = Module.lengthBytesUTF8(name) + 1, namePtr = Module._malloc(nameSize);
      Module.stringToUTF8(name, namePtr, nameSize);
      const ptr = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, ptr);
      try { Module._lh_offer_file(source, namePtr, ptr, bytes.length); } finally { Module._free(ptr); Module._free(namePtr); }
    }
    Module._lh_offer_copy(source, generationOf(record, check), Number(record.stamp) || 0, 1);
  }

  async function loadStorage() {
    db = await openDb();
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const fromDb = await dbGet('save');
    const local = readLocal(LOCAL_SAVE);
    dbBase = generationOf(fromDb, isDbSave);
    localBase = generationOf(local, isLocalSave);
    // Damage is kept, never overwritten: the next save replaces the record, not this copy.
    if (dbBase === NOT_A_SAVE) await dbPut('save-damaged-' + Date.now(), fromDb).catch(() => {});
    if (localBase === NOT_A_SAVE) {
      try { localStorage.setItem(LOCAL_SAVE + '-damaged', localStorage.getItem(LOCAL_SAVE)); } catch (e) { /* too large */ }
    }
    offerCopy(0, fromDb, isDbSave, (v) => v);
    offerCopy(1, local, isLocalSave, fromBase64);
    saveSeq = Math.max(fromDb && fromDb.seq || 0, local && local.seq || 0);
    mkdirs(SAVE_DIR); mkdirs(STATE_DIR); mkdirs('/config');
    const state = await dbGet('state');
    if (state && typeof state === 'object' && state.files && typeof state.files === 'object') writeFolder(STATE_DIR, state.files);
    let settings = await dbGet('settings');
    if (typeof settings !== 'string') {
      try { settings = localStorage.getItem(LOCAL_SETTINGS); } catch (e) { settings = null; }
    }
    if (typeof settings === 'string') Module.FS.writeFile(SETTINGS_FILE, settings);
  }

  function storageFailed(why) {
    console.warn('The save was not kept:', why);
    if (!started) return;
    const text = String(why && why.message || why || 'a storage error');
    const size = Module.lengthBytesUTF8(text) + 1, ptr = Module._malloc(size);
    Module.stringToUTF8(text, ptr, size);
    Module._lh_storage_failed(ptr);
    Module._free(ptr);
  }

  // Writes value under key only if the store still holds what this tab last saw there, in one
  // transaction (the rule of SaveGeneration::MayReplace): 'refused' when another writer came
  // between.
  function dbCompareAndPut(key, base, value) {
    return new Promise((resolve, reject) => {
      if (!db) return reject(new Error('the browser keeps no IndexedDB for this page'));
      let refused = false;
      try {
        const tx = db.transaction(DB_STORE, 'readwrite');
        const store = tx.objectStore(DB_STORE);
        const get = store.get(key);
        get.onsuccess = () => {
          const stored = generationOf(get.result, isDbSave);
          // Nothing there (the site's data was cleared) loses nothing when written over.
          if (stored !== base && stored !== NOTHING) { refused = true; tx.abort(); return; }
          store.put(value, key);
        };
        tx.oncomplete = () => resolve('done');
        tx.onerror = (e) => { if (refused) e.preventDefault(); };
        tx.onabort = () => (refused ? resolve('refused') : reject(tx.error || new Error('the write was aborted')));
      } catch (e) { reject(e); }
    });
  }

  // The files of the commit the module is handing over, until storeSave.
  let handed = {};
  function saveFile(name, bytes) { handed[name] = bytes; }

  // One commit of the save: the synchronous copy now, IndexedDB after, each only over what this
  // tab last saw there. False when the game must not count it as kept.
  function storeSave(generation, stamp) {
    const files = handed;
    handed = {};
    if (stopped) return false;
    const seq = ++saveSeq;
    // Synchronous first: the page may be gone before IndexedDB finishes.
    const local = generationOf(readLocal(LOCAL_SAVE), isLocalSave);
    if (local !== localBase && local !== NOTHING) {
      stopTab('The save in this browser was changed by another tab; this one stopped without overwriting it.');
      return false;
    }
    try {
      const encoded = {};
      for (const [name, bytes] of Object.entries(files)) encoded[name] = toBase64(bytes);
      localStorage.setItem(LOCAL_SAVE, JSON.stringify({ generation, stamp, seq, files: encoded }));
      localBase = generation;
    } catch (e) {
      storageFailed(e);
    }
    dbQueue = dbQueue.then(() => dbCompareAndPut('save', dbBase, { generation, stamp, seq, files }).then((result) => {
      if (result === 'refused') stopTab('The save in this browser was changed by another tab; this one stopped without overwriting it.');
      else dbBase = generation;
    }, storageFailed));
    return true;
  }

  function storeState() {
    dbPut('state', { files: readFolder(STATE_DIR) }).catch(storageFailed);
  }

  function storeSettings() {
    let text = '';
    try { text = decoder.decode(Module.FS.readFile(SETTINGS_FILE)); } catch (e) { return; }
    try { localStorage.setItem(LOCAL_SETTINGS, text); } catch (e) { /* IndexedDB has it */ }
    dbPut('settings', text).catch((e) => console.warn('Settings were not kept:', e));
  }

  // ---- Drawing ---------------------------------------------------------------------------------

  const colours = new Map();
  function colour(rgb, a) {
    const key = rgb * 256 + a;
    let c = colours.get(key);
    if (!c) {
      c = 'rgba(' + (rgb >> 16) + ',' + ((rgb >> 8) & 255) + ',' + (rgb & 255) + ',' + (a / 255) + ')';
      if (colours.size > 4096) colours.clear();
      colours.set(key, c);
    }
    return c;
  }

  // Setting a font parses it, so each font string is made once and set only when it changes.
  const fonts = new Map();
  function fontOf(size, bold) {
    const key = bold ? -size : size;
    let f = fonts.get(key);
    if (!f) {
      f = (bold ? 'bold ' : '') + size + 'px "' + FONT + '"';
      if (fonts.size > 512) fonts.clear();
      fonts.set(key, f);
    }
    return f;
  }

  let measureFont = '';
  function measure(bytes, bold, size) {
    const font = fontOf(size, bold);
    if (measureFont !== font) { measureCtx.font = font; measureFont = font; }
    return measureCtx.measureText(decoder.decode(bytes)).width;
  }

  const images = [];
  function image(width, height, rgba) {
    const c = document.createElement('canvas');
    c.width = width; c.height = height;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    images.push({ canvas: c, width, height, tinted: new Map() });
    return images.length - 1;
  }

  // The picture multiplied by a colour, made once for each colour it is drawn in.
  function tinted(img, rgb) {
    if (rgb === 0xFFFFFF) return img.canvas;
    let c = img.tinted.get(rgb);
    if (!c) {
      c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img.canvas, 0, 0);
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = colour(rgb, 255);
      g.fillRect(0, 0, img.width, img.height);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(img.canvas, 0, 0);
      img.tinted.set(rgb, c);
    }
    return c;
  }

  const patterns = new Map();
  // Pictures the module drew once and shows each frame, by its id.
  const pictures = new Map();
  function pattern(source) {
    let p = patterns.get(source);
    if (!p) { p = ctx.createPattern(source, 'repeat'); patterns.set(source, p); }
    return p;
  }

  // Where drawing goes now (the page's canvas, or a picture being drawn) and what the replay has
  // set on it. Canvas state changes cost more than most shapes, so each is made only when a
  // drawing needs it: the clip a drawing asks for is put on just before one that is clipped, and
  // the transform leaves the canvas units only for a run of pictures copied pixel for pixel.
  // `a e f`: the canvas units' scale and offset in the target's pixels.
  let g = ctx, t = null, outer = null, bodyStart = 0;
  function target(context, a, e, f) {
    return { g: context, a, e, f, clip: null, clipOn: null, pixels: false, font: '' };
  }

  // The transform and clip the module's numbers are in.
  function inUnits() {
    if (t.clipOn !== t.clip) {
      g.restore();
      g.save();
      t.pixels = false; t.font = '';
      const k = t.clip;
      if (k) { g.beginPath(); g.rect(k[0], k[1], k[2], k[3]); g.clip(); }
      t.clipOn = k;
    } else if (t.pixels) {
      g.setTransform(t.a, 0, 0, t.a, t.e, t.f);
      t.pixels = false;
    }
  }

  // Whole pixels, under the drawing's clip in canvas units (`clip`, null for none) and a box of
  // whole pixels (`box`).
  function inPixels(clip, box) {
    if (t.clipOn !== clip || box) {
      g.restore();
      g.save();
      t.pixels = false; t.font = '';
      if (clip) { g.beginPath(); g.rect(clip[0], clip[1], clip[2], clip[3]); g.clip(); }
      t.clipOn = box ? undefined : clip;
    }
    if (!t.pixels) { g.setTransform(1, 0, 0, 1, 0, 0); t.pixels = true; }
    if (box) { g.beginPath(); g.rect(box[0], box[1], box[2], box[3]); g.clip(); }
  }

  // Large pictures are read back once when drawn, row by row: rows with nothing in them are
  // skipped when the picture is shown, and fully opaque rows are copied from an opaque twin
  // without blending. Scenery is mostly such rows, and blending it is most of a frame's raster.
  const ANALYSED_PIXELS = 1 << 17;
  function analyse(pic) {
    pic.runs = null; pic.solid = null;
    const w = pic.width, h = pic.height;
    if (pic.opaque) { pic.runs = [0, h, 2]; pic.solid = pic.canvas; return; }
    if (w * h < ANALYSED_PIXELS) return;
    let px;
    try { px = new Uint32Array(pic.canvas.getContext('2d').getImageData(0, 0, w, h).data.buffer); } catch (e) { return; }
    // Kinds of row: 0 nothing, 1 some, 2 all opaque; runs of one kind as from, to, kind.
    const runs = [];
    let solidRows = 0;
    for (let y = 0; y < h; ++y) {
      const at = y * w, first = px[at] >>> 24;
      let kind = first === 0 ? 0 : first === 255 ? 2 : 1;
      if (kind !== 1) for (let x = 1; x < w; ++x) if ((px[at + x] >>> 24) !== first) { kind = 1; break; }
      if (kind === 2) ++solidRows;
      const n = runs.length;
      if (n && runs[n - 1] === kind && runs[n - 2] === y) runs[n - 2] = y + 1;
      else runs.push(y, y + 1, kind);
    }
    // The longest run of rows opaque but for their first and last pixel (where copies of a
    // strip of scenery meet) hides what is behind it: the module leaves that out of the parts of
    // a frame it asks to draw again.
    let from = 0, bestFrom = 0, bestTo = 0;
    for (let y = 0; y <= h; ++y) {
      let opaque = y < h;
      for (let x = 1, at = y * w; opaque && x < w - 1; ++x) if ((px[at + x] >>> 24) !== 255) opaque = false;
      if (!opaque) {
        if (y - from > bestTo - bestFrom) { bestFrom = from; bestTo = y; }
        from = y + 1;
      }
    }
    if (bestTo > bestFrom) solidReports.push(pic.id, bestFrom, bestTo);
    if (solidRows) {
      const twin = document.createElement('canvas');
      twin.width = w; twin.height = h;
      twin.getContext('2d', { alpha: false }).drawImage(pic.canvas, 0, 0);
      pic.solid = twin;
    }
    pic.runs = runs;
  }

  const near = (v) => Math.abs(v - Math.round(v)) < 1e-3;
  // Pictures' opaque rows (id, from, to), told to the module before its next frame.
  const solidReports = [];
  function reportSolidRows() {
    for (let j = 0; j < solidReports.length; j += 3) Module._lh_solid_rows(solidReports[j], solidReports[j + 1], solidReports[j + 2]);
    solidReports.length = 0;
  }

  // Shows a picture at its own size on whole pixels (x, y), its runs of rows each the cheapest
  // way. Rows the drawing's clip cuts keep that clip; the others get a clip of whole pixels,
  // which costs nothing per pixel (a copy of part of a picture costs more than the whole copy
  // cut by such a clip). False when this cannot be done exactly, for the general path.
  function copyRuns(pic, x, y) {
    let cx0 = -Infinity, cx1 = Infinity, cy0 = -Infinity, cy1 = Infinity;
    const k = t.clip;
    if (k) {
      cx0 = t.a * k[0] + t.e; cx1 = t.a * (k[0] + k[2]) + t.e;
      cy0 = t.a * k[1] + t.f; cy1 = t.a * (k[1] + k[3]) + t.f;
      if (!near(cx0) || !near(cx1)) return false;
      cx0 = Math.round(cx0); cx1 = Math.round(cx1);
    }
    const x0 = Math.max(x, cx0), x1 = Math.min(x + pic.width, cx1);
    if (x1 <= x0) return true;
    // Rows wholly inside the clip, and the ones it cuts.
    const in0 = near(cy0) ? Math.round(cy0) : Math.ceil(cy0), in1 = near(cy1) ? Math.round(cy1) : Math.floor(cy1);
    const edges = in1 === in0 - 1 ? [in1] : [in0 - 1, in1];
    const r = pic.runs;
    for (let j = 0; j < r.length; j += 3) {
      if (r[j + 2] === 0) continue;
      const source = r[j + 2] === 2 ? pic.solid : pic.canvas;
      const a = Math.max(y + r[j], in0), b = Math.min(y + r[j + 1], in1);
      if (b > a) {
        inPixels(null, [x0, a, x1 - x0, b - a]);
        g.drawImage(source, x, y);
      }
      for (const edge of edges) {
        if (edge >= y + r[j] && edge < y + r[j + 1] && edge + 1 > cy0 && edge < cy1) {
          inPixels(k, [x0, edge, x1 - x0, 1]);
          g.drawImage(source, x, y);
        }
      }
    }
    return true;
  }

  function roundedPath(x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    g.beginPath();
    g.moveTo(x + r, y);
    g.arcTo(x + w, y, x + w, y + h, r);
    g.arcTo(x + w, y + h, x, y + h, r);
    g.arcTo(x, y + h, x, y, r);
    g.arcTo(x, y, x + w, y, r);
    g.closePath();
  }

  function baseTransform() { ctx.setTransform(view.k, 0, 0, view.k, view.ox, view.oy); }

  // The canvas's pixels the damage reaches (canvas units, x y w h each), whole and clamped to
  // the canvas, as x y w h each; null where drawing it all costs no more (nearly all the
  // canvas, or most of it in several boxes, each of which goes through the whole frame).
  function damagedPixels(damage) {
    const rects = [];
    let area = 0;
    for (let j = 0; j < damage.length; j += 4) {
      const x0 = Math.max(0, Math.floor(damage[j] * view.k + view.ox) - 1);
      const y0 = Math.max(0, Math.floor(damage[j + 1] * view.k + view.oy) - 1);
      const x1 = Math.min(canvas.width, Math.ceil((damage[j] + damage[j + 2]) * view.k + view.ox) + 1);
      const y1 = Math.min(canvas.height, Math.ceil((damage[j + 1] + damage[j + 3]) * view.k + view.oy) + 1);
      if (x1 > x0 && y1 > y0) { rects.push(x0, y0, x1 - x0, y1 - y0); area += (x1 - x0) * (y1 - y0); }
    }
    const whole = canvas.width * canvas.height;
    return area > whole * 0.85 || (rects.length > 4 && area > whole * 0.6) ? null : rects;
  }

  // Replays one frame. `damage`: where it differs from what the canvas shows (canvas units, x y
  // w h each), or null to draw it all. Each box is drawn again under a clip of its own, whole
  // pixels (the canvas antialiases a little differently under a clip of more than one box),
  // which keeps the rest of the canvas as it is and draws the same pixels inside; the pictures
  // the frame draws are drawn in the first.
  let drawnInPart = 0;
  const bodies = new Map();  // where each picture drawn in this frame ends, by where it begins
  function replay(c, text, damage) {
    const rects = damage ? damagedPixels(damage) : null;
    bodies.clear();
    if (!rects) return replayIn(c, text, null, true);
    ++drawnInPart;
    if (!rects.length) return replayIn(c, text, [0, 0, 0, 0], true);
    for (let j = 0; j < rects.length; j += 4) replayIn(c, text, rects.slice(j, j + 4), j === 0);
  }

  // Replays one frame under a clip of whole pixels (x y w h; null for none). The numbers after
  // each opcode are as the module's canvas painter puts them.
  function replayIn(c, text, rect, first) {
    g = ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.save();
    if (rect) {
      g.beginPath();
      g.rect(rect[0], rect[1], rect[2], rect[3]);
      g.clip();
    }
    // Under the scenery, which fills the screen past the canvas's edges: the page's colour.
    g.fillStyle = '#0e1220';
    g.fillRect(0, 0, canvas.width, canvas.height);
    baseTransform();
    g.save();
    g.save();
    t = target(ctx, Math.fround(view.k), Math.fround(view.ox), Math.fround(view.oy));
    const n = c.length;
    let i = 0;
    while (i < n) {
      const op = c[i++];
      if (op !== OP_CLIP && op < OP_PICTURE_BEGIN) inUnits();
      switch (op) {
        case OP_RECT: {  // rect: x y w h rgb a
          g.fillStyle = colour(c[i + 4], c[i + 5]);
          g.fillRect(c[i], c[i + 1], c[i + 2], c[i + 3]);
          i += 6; break;
        }
        case OP_ROUNDED_RECT: {  // rounded rect: x y w h radius rgb a
          g.fillStyle = colour(c[i + 5], c[i + 6]);
          roundedPath(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4]);
          g.fill();
          i += 7; break;
        }
        case OP_GRADIENT: {  // gradient: x y w h radius rgbTop aTop rgbBottom aBottom
          const y = c[i + 1], h = c[i + 3];
          const gradient = g.createLinearGradient(0, y, 0, y + h);
          gradient.addColorStop(0, colour(c[i + 5], c[i + 6]));
          gradient.addColorStop(1, colour(c[i + 7], c[i + 8]));
          g.fillStyle = gradient;
          if (c[i + 4] > 0) { roundedPath(c[i], y, c[i + 2], h, c[i + 4]); g.fill(); }
          else g.fillRect(c[i], y, c[i + 2], h);
          i += 9; break;
        }
        case OP_SHADOW: {  // soft shadow: x y w h radius blur rgb a
          // Layers from the outer edge in, so the edge fades over the blur as on the desktop.
          const x = c[i], y = c[i + 1], w = c[i + 2], h = c[i + 3], r = c[i + 4], blur = c[i + 5];
          const inset = Math.min(blur / 2, Math.min(w, h) / 2 - 0.5), out = blur / 2;
          const layers = 6, a = 1 - Math.pow(1 - c[i + 7] / 255, 1 / layers);
          g.fillStyle = colour(c[i + 6], 255);
          g.globalAlpha = a;
          for (let k = 0; k < layers; ++k) {
            const e = out - (out + inset) * (k + 0.5) / layers;
            roundedPath(x - e, y - e, w + 2 * e, h + 2 * e, Math.max(0, r + e));
            g.fill();
          }
          g.globalAlpha = 1;
          i += 8; break;
        }
        case OP_ELLIPSE: {  // ellipse: cx cy rx ry rgb a
          g.fillStyle = colour(c[i + 4], c[i + 5]);
          g.beginPath();
          g.ellipse(c[i], c[i + 1], c[i + 2], c[i + 3], 0, 0, 2 * Math.PI);
          g.fill();
          i += 6; break;
        }
        case OP_POLYGON: {  // polygon: count rgb a, then x y for each point
          const count = c[i];
          g.fillStyle = colour(c[i + 1], c[i + 2]);
          i += 3;
          g.beginPath();
          g.moveTo(c[i], c[i + 1]);
          for (let k = 1; k < count; ++k) g.lineTo(c[i + 2 * k], c[i + 2 * k + 1]);
          g.closePath();
          g.fill();
          i += 2 * count; break;
        }
        case OP_ARC: {  // arc: cx cy radius thickness from to rgb a (radians counter-clockwise, y up)
          const from = c[i + 4], to = c[i + 5];
          g.strokeStyle = colour(c[i + 6], c[i + 7]);
          g.lineWidth = c[i + 3];
          g.lineCap = 'butt';
          g.beginPath();
          if (Math.abs(to - from) >= 2 * Math.PI) g.arc(c[i], c[i + 1], c[i + 2], 0, 2 * Math.PI);
          else g.arc(c[i], c[i + 1], c[i + 2], -from, -to, to > from);
          g.stroke();
          i += 8; break;
        }
        case OP_IMAGE: {  // image: id x y w h u v width height rgb a
          const img = images[c[i]];
          if (img) {
            const x = c[i + 1], y = c[i + 2], w = c[i + 3], h = c[i + 4];
            const sx = w / (c[i + 7] * img.width), sy = h / (c[i + 8] * img.height);
            const p = pattern(tinted(img, c[i + 9]));
            p.setTransform(new DOMMatrix([sx, 0, 0, sy, x - c[i + 5] * img.width * sx, y - c[i + 6] * img.height * sy]));
            g.globalAlpha = c[i + 10] / 255;
            g.fillStyle = p;
            g.fillRect(x, y, w, h);
            g.globalAlpha = 1;
          }
          i += 11; break;
        }
        case OP_TEXT: {  // text: x y size bold rgb a offset length
          const font = fontOf(c[i + 2], c[i + 3] !== 0);
          if (t.font !== font) { g.font = font; t.font = font; }
          g.fillStyle = colour(c[i + 4], c[i + 5]);
          g.fillText(decoder.decode(text.subarray(c[i + 6], c[i + 6] + c[i + 7])), c[i], c[i + 1]);
          i += 8; break;
        }
        case OP_CLIP: {  // clip: x y w h, a negative width for none
          t.clip = c[i + 2] >= 0 ? [c[i], c[i + 1], c[i + 2], c[i + 3]] : null;
          i += 4; break;
        }
        case OP_PICTURE_BEGIN: case OP_OPAQUE_PICTURE_BEGIN: {  // picture begin (or one the module says is opaque): id width height scale originX originY
          if (!first) { i = bodies.get(i - 1); break; }
          bodyStart = i - 1;
          const opaque = op === OP_OPAQUE_PICTURE_BEGIN;
          let pic = pictures.get(c[i]);
          if (!pic || pic.opaque !== opaque) {
            const canvas = document.createElement('canvas');
            pic = { id: c[i], canvas, context: canvas.getContext('2d', { alpha: !opaque }), opaque, width: 0, height: 0, tinted: new Map(), draws: 0, runs: null, solid: null };
            pictures.set(c[i], pic);
          }
          if (pic.canvas.width !== c[i + 1] || pic.canvas.height !== c[i + 2]) { pic.canvas.width = c[i + 1]; pic.canvas.height = c[i + 2]; }
          pic.width = c[i + 1]; pic.height = c[i + 2];
          pic.tinted.clear();
          patterns.delete(pic.canvas);
          ++pic.draws;
          outer = t;
          g = pic.context;
          g.setTransform(1, 0, 0, 1, 0, 0);
          g.globalAlpha = 1;
          g.clearRect(0, 0, pic.width, pic.height);
          const k = c[i + 3];
          g.setTransform(k, 0, 0, k, -c[i + 4] * k, -c[i + 5] * k);
          g.save();
          t = target(g, Math.fround(k), Math.fround(-c[i + 4] * k), Math.fround(-c[i + 5] * k));
          t.picture = pic;
          i += 6; break;
        }
        case OP_PICTURE_END: {  // picture end
          bodies.set(bodyStart, i);
          g.restore();
          const pic = t.picture;
          // A picture drawn again and again is not read back each time.
          if (pic.opaque || pic.draws <= 2) analyse(pic); else { pic.runs = null; pic.solid = null; }
          t = outer || target(ctx, Math.fround(view.k), Math.fround(view.ox), Math.fround(view.oy));
          g = t.g;
          break;
        }
        case OP_PICTURE: {  // picture: id x y w h rgb a degrees pivotX pivotY
          const pic = pictures.get(c[i]);
          if (pic) {
            const rgb = c[i + 5], alpha = c[i + 6], degrees = c[i + 7];
            let done = false;
            // At its own size a picture lands on whole pixels: a plain copy, sharp and cheapest.
            if (!degrees && Math.abs(t.a * c[i + 3] - pic.width) < 0.05 && Math.abs(t.a * c[i + 4] - pic.height) < 0.05) {
              const x = Math.round(t.a * c[i + 1] + t.e), y = Math.round(t.a * c[i + 2] + t.f);
              if (pic.runs && rgb === 0xFFFFFF && alpha === 255) done = copyRuns(pic, x, y);
              if (!done) {
                inPixels(t.clip);
                g.globalAlpha = alpha / 255;
                g.drawImage(tinted(pic, rgb), x, y);
                g.globalAlpha = 1;
                done = true;
              }
            }
            if (!done) {
              inUnits();
              const source = tinted(pic, rgb);
              g.globalAlpha = alpha / 255;
              if (degrees) {
                g.save();
                g.translate(c[i + 8], c[i + 9]);
                g.rotate(-degrees * Math.PI / 180);
                g.drawImage(source, c[i + 1] - c[i + 8], c[i + 2] - c[i + 9], c[i + 3], c[i + 4]);
                g.restore();
              } else {
                g.drawImage(source, c[i + 1], c[i + 2], c[i + 3], c[i + 4]);
              }
              g.globalAlpha = 1;
            }
          }
          i += 10; break;
        }
        case OP_PICTURE_DROP: {  // picture dropped: id
          pictures.delete(c[i]);
          i += 1; break;
        }
        default:
          console.error('Unknown drawing command ' + op + ' at ' + (i - 1));
          i = n;
      }
    }
    g = ctx;
    g.restore();
    g.restore();
    g.restore();
  }

  // The safe area's insets in CSS px, as the browser gives them to CSS (a notch, a home bar).
  function safeInsets() {
    const probe = document.getElementById('safe');
    if (!probe) return [0, 0, 0, 0];
    const st = getComputedStyle(probe);
    return [st.paddingLeft, st.paddingTop, st.paddingRight, st.paddingBottom].map((v) => parseFloat(v) || 0);
  }

  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const cssW = window.innerWidth, cssH = window.innerHeight;
    const w = Math.max(1, Math.round(cssW * dpr)), h = Math.max(1, Math.round(cssH * dpr));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    const k = Math.min(w / CANVAS_W, h / CANVAS_H);
    view = { k, ox: (w - CANVAS_W * k) / 2, oy: (h - CANVAS_H * k) / 2, dpr };
    ctx.imageSmoothingEnabled = true;
    // The game lays its interface out for the screen in CSS px.
    if (started) Module._lh_screen(cssW, cssH, dpr, ...safeInsets());
  }

  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return { x: ((e.clientX - r.left) * view.dpr - view.ox) / view.k, y: ((e.clientY - r.top) * view.dpr - view.oy) / view.k };
  }

  // ---- The game's requests ---------------------------------------------------------------------

  let textboxDone = null;
  function textbox(title, text, editable, done) {
    document.getElementById('textbox-title').textContent = title;
    const area = document.getElementById('textbox-text');
    area.value = text;
    area.readOnly = !editable;
    document.getElementById('textbox-cancel').style.display = editable ? '' : 'none';
    textboxDone = done;
    show('textbox', true);
    area.focus();
    area.select();
  }
  function closeTextbox(ok) {
    show('textbox', false);
    const done = textboxDone;
    textboxDone = null;
    if (done && ok) done(document.getElementById('textbox-text').value);
    canvas.focus();
  }

  function passText(fn, text) {
    const size = Module.lengthBytesUTF8(text), ptr = Module._malloc(size + 1);
    Module.stringToUTF8(text, ptr, size + 1);
    try { fn(ptr, size); } finally { Module._free(ptr); }
  }

  function copy(text) {
    const fallback = () => textbox('The browser did not let the game copy. Select the text below and copy it yourself.', text, false, null);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(fallback);
    else fallback();
  }

  // Another device's code is read off its screen and typed, never taken from the clipboard.
  function askCode() {
    textbox('Enter the code the other device shows (as ABCD-2345).', '', true, (text) => passText(Module._lh_pasted, text));
  }

  function askPaste() {
    const fallback = () => textbox('Paste your save below (one line that starts with LH1:).', '', true,
      (text) => passText(Module._lh_pasted, text));
    if (navigator.clipboard && navigator.clipboard.readText)
      navigator.clipboard.readText().then((text) => passText(Module._lh_pasted, text), fallback);
    else fallback();
  }

  // The file's name goes in only as a label for the game's cards; its bytes as they are.
  function passFile(name, bytes, readable) {
    const nameSize = Module.lengthBytesUTF8(name) + 1, namePtr = Module._malloc(nameSize);
    Module.stringToUTF8(name, namePtr, nameSize);
    const ptr = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, ptr);
    try { Module._lh_opened(namePtr, ptr, bytes.length, readable ? 1 : 0); } finally { Module._free(ptr); Module._free(namePtr); }
  }

  function openFile(file) {
    if (!started) return;
    const name = String(file.name || '');
    // A save text is a few kilobytes: a larger file is read no further than the game needs to refuse it.
    file.slice(0, MAX_FILE_BYTES + 1).arrayBuffer().then((buffer) => passFile(name, new Uint8Array(buffer), true),
      (e) => { console.warn('The file could not be read:', e); passFile(name, new Uint8Array(0), false); });
  }

  function askFile() {
    const input = document.getElementById('file');
    input.value = '';
    input.click();
  }

  function download(name, text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url; a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function fullscreen(on) {
    if (on && !document.fullscreenElement && document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
    else if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  self.LH = {
    measure, image, replay, saveFile, storeSave, storeState, storeSettings, copy, askPaste, askCode, askFile, download, fullscreen,
    cursor(hand) { canvas.style.cursor = hand ? 'pointer' : 'default'; },
    log(line) { console.log(line); },
  };

  // ---- Sound -----------------------------------------------------------------------------------

  function startSound() {
    if (audio || !self.AudioContext) return;
    try { audio = new AudioContext({ sampleRate: SAMPLE_RATE }); } catch (e) { audio = null; return; }
    audioNext = 0;
  }

  // Keeps about a tenth of a second of the game's sound queued ahead, in chunks long enough that
  // queueing them costs the page little.
  function pumpSound() {
    if (!audio || audio.state !== 'running') return;
    const chunk = 2048;
    if (audioNext < audio.currentTime) audioNext = audio.currentTime + 0.03;
    while (audioNext < audio.currentTime + 0.1) {
      const ptr = Module._lh_sound(chunk);
      if (!ptr) return;
      const samples = Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + chunk);
      let peak = 0;
      for (let k = 0; k < chunk; ++k) peak = Math.max(peak, Math.abs(samples[k]));
      soundPeak = peak;
      // Silence is the time going by with nothing queued in it.
      if (peak === 0) { audioNext += chunk / SAMPLE_RATE; continue; }
      const buffer = audio.createBuffer(1, chunk, SAMPLE_RATE);
      buffer.copyToChannel(samples, 0);
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(audioNext);
      audioNext += chunk / SAMPLE_RATE;
    }
  }

  // ---- Input and lifecycle ---------------------------------------------------------------------

  const fingers = new Set();
  function pointer(phase, e) {
    if (!started) return;
    const at = toCanvas(e);
    const finger = e.pointerType !== 'mouse';
    if (finger && phase === 0) fingers.add(e.pointerId);
    if (finger && phase >= 2) fingers.delete(e.pointerId);
    Module._lh_pointer(phase, e.pointerId + 1, finger ? 1 : 0, at.x, at.y);
    wake();
  }

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    startSound();
    if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
    canvas.focus();
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a synthetic pointer */ }
    pointer(0, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    pointer(1, events.length ? events[events.length - 1] : e);
  });
  canvas.addEventListener('pointerup', (e) => pointer(2, e));
  canvas.addEventListener('pointercancel', (e) => pointer(3, e));
  canvas.addEventListener('pointerleave', (e) => { if (started && e.pointerType === 'mouse') Module._lh_mouse_left(); });
  canvas.addEventListener('wheel', (e) => {
    if (!started) return;
    e.preventDefault();
    const at = toCanvas(e);
    // Lines and pages as a browser counts them, in CSS px.
    const px = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? window.innerHeight : 1);
    Module._lh_wheel(at.x, at.y, px * view.dpr / view.k);
  }, { passive: false });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  function keyOf(e) {
    switch (e.key) {
      case 'ArrowRight': case 'ArrowUp': return KEYS.gas;
      case 'ArrowLeft': case 'ArrowDown': return KEYS.brake;
      case '1': return KEYS.tab1;
      case '2': return KEYS.tab2;
      case '3': return KEYS.tab3;
      case 'g': case 'G': return e.ctrlKey || e.metaKey ? 0 : KEYS.garage;
      case 'Escape': return KEYS.escape;
      case 'm': case 'M': return e.ctrlKey || e.metaKey ? 0 : KEYS.mute;
      case 'F3': return KEYS.debug;
      case 'F11': return KEYS.fullscreen;
      case 's': case 'S': return e.ctrlKey || e.metaKey ? KEYS.save : 0;
      default: return 0;
    }
  }
  function key(e, down) {
    if (!started || document.getElementById('textbox').classList.contains('shown')) return;
    const k = keyOf(e);
    if (!k) return;
    e.preventDefault();
    if (down) startSound();
    Module._lh_key(k, down ? 1 : 0, e.repeat ? 1 : 0);
    wake();
  }
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));

  function hide() {
    if (!started || hiddenAt !== null) return;
    hiddenAt = performance.now();
    Module._lh_visibility(0, 0);
  }
  function unhide() {
    if (!started || hiddenAt === null) return;
    const away = (performance.now() - hiddenAt) / 1000 + awayExtra;
    hiddenAt = null;
    awayExtra = 0;
    lastFrame = performance.now();
    Module._lh_visibility(1, away);
  }
  document.addEventListener('visibilitychange', () => (document.visibilityState === 'hidden' ? hide() : unhide()));
  // A closing tab may go without a visibility change: the pause saves, and the local copy is
  // written before this returns.
  window.addEventListener('pagehide', hide);
  window.addEventListener('blur', () => { if (started) Module._lh_focus(0); });
  window.addEventListener('focus', () => { if (started) Module._lh_focus(1); });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => { if (started) Module._lh_fullscreen_changed(document.fullscreenElement ? 1 : 0); });

  document.getElementById('textbox-ok').addEventListener('click', () => closeTextbox(true));
  document.getElementById('textbox-cancel').addEventListener('click', () => closeTextbox(false));
  document.getElementById('file').addEventListener('change', (e) => { if (e.target.files[0]) openFile(e.target.files[0]); });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (file) openFile(file);
  });

  // ---- One tab plays -------------------------------------------------------------------------
  // Two tabs of one browser share the save: only the one holding the game's lock plays. Another
  // tab shows a card; its "Play here" asks the playing tab to save and let go first. Where the
  // browser has no Web Locks, the tabs elect the player over a BroadcastChannel.

  const LOCK_NAME = 'longhaul-game';
  const HAND_OVER_MS = 10000;  // a playing tab that does not let go in this time is overruled
  const channel = self.BroadcastChannel ? new BroadcastChannel('longhaul') : null;
  let holding = false;
  let releaseLock = null;

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // Resolves true once this tab holds the lock (false: not available, with ifAvailable).
  function lockRequest(options) {
    return new Promise((resolve) => {
      navigator.locks.request(LOCK_NAME, options, (lock) => {
        if (!lock) { resolve(false); return undefined; }
        holding = true;
        resolve(true);
        return new Promise((release) => { releaseLock = release; });
      }).catch(() => {
        // Taken from this tab by one that could not wait, or the wait was given up.
        if (holding) stopTab('Another tab took the game.');
        resolve(false);
      });
    });
  }

  function letGo() {
    holding = false;
    if (releaseLock) { releaseLock(); releaseLock = null; }
  }

  function stopTab(why) {
    if (stopped) return;
    stopped = true;
    if (why) console.warn(why);
    started = false;
    letGo();
    showElsewhere();
  }

  if (channel) {
    channel.onmessage = async (e) => {
      const type = e.data && e.data.type;
      if (type === 'who' && holding) channel.postMessage({ type: 'here' });
      if (type === 'release' && holding) {
        // Saved before letting go, so the other tab starts from what this one played.
        if (started) Module._lh_save_now();
        await dbQueue.catch(() => {});
        stopTab('The game moved to another tab.');
        channel.postMessage({ type: 'released' });
      }
    };
  }

  function waitFor(type, ms) {
    return new Promise((resolve) => {
      const onMessage = (e) => { if (e.data && e.data.type === type) done(true); };
      const done = (value) => { channel.removeEventListener('message', onMessage); resolve(value); };
      channel.addEventListener('message', onMessage);
      setTimeout(() => done(false), ms);
    });
  }

  // True when this tab may play now.
  async function tryTakeGame() {
    if (navigator.locks && navigator.locks.request) return lockRequest({ ifAvailable: true });
    if (!channel) return (holding = true);
    const answered = waitFor('here', 400);
    channel.postMessage({ type: 'who' });
    if (await answered) return false;
    return (holding = true);
  }

  // One request for the lock at a time: the one a waiting tab makes when its card shows (the
  // other tab closing or crashing lets it play at once) is the one "Play here" waits on.
  let pendingLock = null, pendingAbort = null;
  function waitForLock() {
    if (!pendingLock) {
      pendingAbort = new AbortController();
      pendingLock = lockRequest({ signal: pendingAbort.signal }).then((got) => { pendingLock = null; return got; });
    }
    return pendingLock;
  }

  async function takeGameFromOtherTab() {
    if (channel) channel.postMessage({ type: 'release' });
    if (navigator.locks && navigator.locks.request) {
      const got = await Promise.race([waitForLock(), sleep(HAND_OVER_MS).then(() => false)]);
      if (!got) {
        if (pendingAbort) pendingAbort.abort();
        await lockRequest({ steal: true });
      }
      return;
    }
    if (channel) await waitFor('released', HAND_OVER_MS);
    holding = true;
  }

  let playHereClicked = null;
  // This tab plays from here: a tab that played before starts again from what the other saved.
  function enter() {
    if (stopped) { letGo(); location.reload(); return; }
    show('elsewhere', false);
    show('loading', true);
    const resolve = playHereClicked;
    playHereClicked = null;
    if (resolve) resolve();
  }
  function showElsewhere() {
    show('loading', false);
    show('elsewhere', true);
    const button = document.getElementById('play-here');
    button.disabled = false;
    const shown = new Promise((resolve) => { playHereClicked = resolve; });
    if (!stopped && navigator.locks && navigator.locks.request) waitForLock().then((got) => { if (got && playHereClicked) enter(); });
    return shown;
  }
  document.getElementById('play-here').addEventListener('click', async () => {
    const button = document.getElementById('play-here');
    if (button.disabled) return;
    button.disabled = true;
    await takeGameFromOtherTab();
    if (stopped || playHereClicked) enter();
  });

  // ---- The loop --------------------------------------------------------------------------------

  // The page's frames keep to the rate the game asks for (60, 30 with the battery saver, 10
  // without the focus) whatever the display's: the ticks of a faster display in between are let
  // go. A frame that would look as the canvas does is not drawn (the module tells), and under
  // the turn-your-device cover nothing is drawn at all; the game runs on either way. While the
  // canvas keeps still, every other frame is let go too, until one draws again or a tap or a key
  // comes, which brings the next frame at once. Every tick asks for the next animation frame:
  // the browser hands over taps with the frames it makes, and holds other tasks for them.
  const turnCover = matchMedia('(orientation: portrait) and (max-width: 900px)');
  const EARLY_MS = 2;  // a tick this early still counts as on time
  const LIGHT_MS = 100;  // the period without the focus, already light
  let due = 0, drawn = 0, drawnSize = '';
  function wake() { due = Math.min(due, performance.now()); }
  function frame(now) {
    requestAnimationFrame(frame);
    if (hiddenAt !== null || stopped) return;
    pumpSound();
    const catchingUp = Module._lh_catch_up() < 1;
    if (!catchingUp && now < due - EARLY_MS) return;
    const period = Module._lh_frame_period() * 1000;
    due = now - due < period ? due + period : now + period;
    const dt = lastFrame ? (now - lastFrame) / 1000 : 1 / 60;
    lastFrame = now;
    // A resized canvas was cleared: whatever the next frame shows, it is drawn.
    const size = canvas.width + 'x' + canvas.height;
    if (size !== drawnSize) { drawnSize = size; Module._lh_redraw(); }
    reportSolidRows();
    // Missed time gets most of a frame, so the page keeps drawing its progress.
    const drew = Module._lh_frame(dt, 12, view.k, turnCover.matches ? 1 : 0);
    if (drew) ++drawn;
    else if (!catchingUp && period < LIGHT_MS) due += period;
    ++frames;
  }

  function failed(e) {
    console.error(e);
    const cover = document.getElementById('failed');
    cover.textContent = 'Long Haul could not start: ' + (e && e.message || e);
    show('loading', false);
    show('failed', true);
  }

  // ---- Loading ---------------------------------------------------------------------------------

  // The module and the fonts are fetched at once, side by side (the page's head asked for them
  // already), and the loading screen's bar shows the bytes received of what the build says they
  // weigh.
  const loading = { received: 0, total: Number(document.getElementById('loading').dataset.bytes) || 0 };
  function received(bytes) {
    loading.received += bytes;
    const bar = document.getElementById('loading-bar');
    if (!bar || !loading.total) return;
    const share = Math.min(1, loading.received / loading.total);
    bar.style.width = (share * 100).toFixed(1) + '%';
    bar.parentNode.setAttribute('aria-valuenow', String(Math.round(share * 100)));
  }

  // A fetched file as a response whose body counts its bytes into the bar as they arrive.
  async function fetchCounted(url) {
    const early = self.earlyFetches && self.earlyFetches[url];
    if (early) delete self.earlyFetches[url];  // a body is read once
    const response = await (early || fetch(url, { credentials: 'same-origin' }));
    if (!response.ok) throw new Error(url + ': the server answered ' + response.status);
    if (!response.body || !self.TransformStream) {
      const bytes = await response.arrayBuffer();
      received(bytes.byteLength);
      return new Response(bytes, { headers: response.headers });
    }
    const counter = new TransformStream({ transform(chunk, controller) { received(chunk.byteLength); controller.enqueue(chunk); } });
    return new Response(response.body.pipeThrough(counter), { headers: response.headers });
  }

  const fontsLoaded = Promise.all([['fonts/DejaVuSans.woff2', {}], ['fonts/DejaVuSans-Bold.woff2', { weight: 'bold' }]]
    .map(([url, style]) => fetchCounted(url).then((r) => r.arrayBuffer())
      .then((bytes) => new FontFace(FONT, bytes, style).load()).then((face) => document.fonts.add(face))));
  fontsLoaded.catch(() => {});  // start() reports it

  // The module's own fetch, replaced by the counted one; compiled while it streams in.
  function instantiateWasm(imports, done) {
    const compile = async () => {
      const response = await fetchCounted('longhaul.wasm');
      if (WebAssembly.instantiateStreaming && /application\/wasm/.test(response.headers.get('Content-Type') || '')) {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      return WebAssembly.instantiate(await response.arrayBuffer(), imports);
    };
    compile().then((result) => done(result.instance, result.module), failed);
    return {};
  }

  async function start() {
    try {
      fit();
      await fontsLoaded;
      if (!(await tryTakeGame())) await showElsewhere();
      await loadStorage();
      // A phone (a small touch screen) starts with the battery saver on.
      const phone = matchMedia('(pointer: coarse)').matches && Math.min(screen.width, screen.height) <= 600;
      if (!Module._lh_start(phone ? 1 : 0)) throw new Error('the game could not start; the console says why');
      started = true;
      fit();
      show('loading', false);
      if (!document.hasFocus()) Module._lh_focus(0);
      if (document.visibilityState === 'hidden') hide();
      requestAnimationFrame(frame);
    } catch (e) {
      failed(e);
    }
  }

  self.Module = {
    onRuntimeInitialized: start,
    instantiateWasm,
    // The module could not load or stopped (no WebAssembly, a broken download).
    onAbort: (what) => failed(new Error(String(what))),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  };

  // A small query for tests and the curious: what the game holds now.
  self.longhaul = {
    ready: () => started,
    distance: () => (started ? Module._lh_distance() : 0),
    catchUp: () => (started ? Module._lh_catch_up() : 1),
    frames: () => frames,
    // Frames drawn on the canvas: fewer than those run while nothing on screen changes.
    drawn: () => drawn,
    // Of those, frames drawn in part: where they changed, the rest of the canvas kept.
    drawnInPart: () => drawnInPart,
    gameTime: () => (started ? Module._lh_game_time() : 0),
    held: () => (started ? Module._lh_held() : 0),
    notice: () => (started ? Module.UTF8ToString(Module._lh_notice()) : ''),
    // The tooltip's lines as the last frame drew them; none when it showed no tooltip.
    tooltip: () => {
      const text = started ? Module.UTF8ToString(Module._lh_tooltip()) : '';
      return text ? text.split('\n') : [];
    },
    // Whether the page's sound runs ('none' before the first tap or key), and how loud it is.
    sound: () => ({ state: audio ? audio.state : 'none', peak: soundPeak }),
    boxOf: (nameOrPath) => {
      if (!started) return null;
      const size = Module.lengthBytesUTF8(nameOrPath) + 1, ptr = Module._malloc(size);
      Module.stringToUTF8(nameOrPath, ptr, size);
      const at = Module._lh_box_of(ptr);
      Module._free(ptr);
      if (!at) return null;
      const b = Module.HEAPF32.subarray(at >> 2, (at >> 2) + 4);
      return { x: b[0], y: b[1], w: b[2], h: b[3] };
    },
    saveNow: () => (started ? Module._lh_save_now() === 1 : false),
    // Every control (path, caption, box, whether it takes taps) and every run of text (its
    // string, box and font px) the last frame showed, boxes in CSS px from the page's top left.
    layout: () => (started ? JSON.parse(Module.UTF8ToString(Module._lh_layout())) : null),
    // This tab gave the game to another, or was refused a write; it plays no more.
    stopped: () => stopped,
    // Whether the writes handed to IndexedDB so far are done.
    stored: () => dbQueue.then(() => true, () => false),
    // Counts a hidden stretch as this many seconds longer (the browser's clock cannot be moved).
    awayLonger: (seconds) => { awayExtra += seconds; },
  };

  // ---- Updates ---------------------------------------------------------------------------------

  // A new version installs in the background; the player is told, and the reload they choose
  // saves first and lets the new worker take over before the page loads again.
  let waitingWorker = null, reloading = false;
  function offerUpdate(worker) {
    if (!worker || !navigator.serviceWorker.controller) return;  // a first visit has nothing to replace
    waitingWorker = worker;
    show('update', true);
  }
  function watchForUpdates(registration) {
    offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (worker) worker.addEventListener('statechange', () => { if (worker.state === 'installed') offerUpdate(worker); });
    });
    // Coming back to the page is when a new version is most likely waiting on the server.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') registration.update().catch(() => {});
    });
  }
  document.getElementById('update-reload').addEventListener('click', () => {
    reloading = true;
    show('update', false);
    if (started) Module._lh_save_now();
    if (waitingWorker && waitingWorker.state === 'installed') waitingWorker.postMessage('take over');
    else location.reload();  // another tab let it take over already
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.addEventListener('controllerchange', () => { if (reloading) location.reload(); });
    navigator.serviceWorker.register('sw.js').then(watchForUpdates).catch((e) => console.warn('No offline start:', e));
  }
})();
