// A small static server for the web build: the right types for .wasm, .data and .webmanifest,
// loopback only, nothing served from outside its folder. A file's precompressed neighbour
// (FILE.br, FILE.gz, written by web/stage.sh) is sent when the browser accepts it; every answer
// carries a strong ETag (a hash of the file's bytes and its encoding), and a browser that already
// holds that copy gets a 304.
//   node scripts/web-serve.mjs [--root build-web/web] [--port 8080] [--host 127.0.0.1]
// Port 0 takes a free one. Prints "serving http://HOST:PORT/" once it listens.
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json',
};

export function contentType(file) {
  return TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// The file a request path names inside root, or null when it would leave root.
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

// The encodings a request accepts, from its Accept-Encoding ("br;q=0" refuses one).
export function acceptedEncodings(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// The first 32 hex digits of a file's SHA-256, kept while its size and time stay the same.
const hashes = new Map();
function contentHash(file, st) {
  const key = `${st.size}:${st.mtimeMs}`;
  const known = hashes.get(file);
  if (known && known.key === key) return known.hash;
  const hash = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex').slice(0, 32);
  hashes.set(file, { key, hash });
  return hash;
}

// What to send for `file`: the smallest accepted precompressed copy that is not older than the
// file itself, else the file.
function representation(file, st, accepted) {
  for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.has(encoding)) continue;
    try {
      const est = fs.statSync(file + ext);
      if (est.isFile() && est.mtimeMs >= st.mtimeMs) return { path: file + ext, st: est, encoding, tag: `-${ext.slice(1)}` };
    } catch { /* none */ }
  }
  return { path: file, st, encoding: null, tag: '' };
}

function hasEncodedCopy(file) {
  return fs.existsSync(file + '.br') || fs.existsSync(file + '.gz');
}

// A 304 answers a request whose If-None-Match names this copy, or (without one) whose
// If-Modified-Since is not older than the file.
export function notModified(req, etag, mtime) {
  const inm = req.headers['if-none-match'];
  if (inm !== undefined) {
    return inm.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*');
  }
  const ims = Date.parse(req.headers['if-modified-since'] || '');
  return Number.isFinite(ims) && Math.floor(mtime.getTime() / 1000) * 1000 <= ims;
}

// `mounts` serves further folders under their own prefix: { '/fixtures/': 'tests/fixtures' }.
// `record` hears of every answer: { status, method, url, encoding, bytes } (body bytes sent).
export function createServer(root, { log = () => {}, mounts = {}, record = null } = {}) {
  const roots = Object.entries(mounts)
    .map(([prefix, dir]) => [prefix.endsWith('/') ? prefix : prefix + '/', path.resolve(dir)])
    .concat([['/', path.resolve(root)]]);
  return http.createServer((req, res) => {
    const done = (status, body, headers = {}) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
      res.end(req.method === 'HEAD' ? undefined : body);
      log(`${status} ${req.method} ${req.url}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return done(405, 'method not allowed\n', { Allow: 'GET, HEAD' });
    const url = req.url || '/';
    const mount = roots.find(([p]) => url.startsWith(p));
    if (!mount) return done(400, 'bad request\n');
    const [prefix, dir] = mount;
    let file = resolveInside(dir, '/' + url.slice(prefix.length));
    if (!file) return done(404, 'not found\n');
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        try { st = fs.statSync(file); err = null; } catch (e) { err = e; }
      }
      if (err || !st.isFile()) return done(404, 'not found\n');
      let rep;
      let etag;
      try {
        rep = representation(file, st, acceptedEncodings(req.headers['accept-encoding']));
        etag = `"${contentHash(file, st)}${rep.tag}"`;
      } catch {
        return done(404, 'not found\n');
      }
      const headers = {
        'Content-Type': contentType(file),
        // The offline worker keeps the copies; the browser asks again each time, and a 304 is
        // all it gets when nothing changed.
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': st.mtime.toUTCString(),
        'X-Content-Type-Options': 'nosniff',
      };
      if (rep.encoding || hasEncodedCopy(file)) headers.Vary = 'Accept-Encoding';
      if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
      if (notModified(req, etag, st.mtime)) {
        res.writeHead(304, headers);
        res.end();
        if (record) record({ status: 304, method: req.method, url, encoding: null, bytes: 0 });
        log(`304 ${req.method} ${req.url}`);
        return;
      }
      if (rep.encoding) headers['Content-Encoding'] = rep.encoding;
      headers['Content-Length'] = rep.st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); log(`200 HEAD ${req.url}`); return; }
      const stream = fs.createReadStream(rep.path);
      stream.on('error', () => res.destroy());
      if (record) res.on('finish', () => record({ status: 200, method: req.method, url, encoding: rep.encoding, bytes: rep.st.size }));
      stream.pipe(res);
      log(`200 GET ${req.url}`);
    });
  });
}

function parseArgs(argv) {
  const o = { root: 'build-web/web', port: 8080, host: '127.0.0.1', quiet: false };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--root') o.root = value();
    else if (a === '--port') {
      o.port = Number(value());
      if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error(`--port: not a port: ${argv[i]}`);
    } else if (a === '--host') o.host = value();
    else if (a === '--quiet') o.quiet = true;
    else throw new Error(`unknown option ${a} (known: --root DIR, --port N, --host H, --quiet)`);
  }
  return o;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`web-serve: ${e.message}`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(o.root, 'index.html'))) {
    console.error(`web-serve: ${path.join(o.root, 'index.html')} is missing (build the web target first)`);
    process.exit(2);
  }
  const server = createServer(o.root, { log: o.quiet ? () => {} : (l) => console.log(l) });
  server.on('error', (e) => {
    console.error(`web-serve: cannot listen on ${o.host}:${o.port}: ${e.message}`);
    process.exit(2);
  });
  server.listen(o.port, o.host, () => {
    const { port } = server.address();
    console.log(`serving http://${o.host}:${port}/ from ${path.resolve(o.root)}`);
  });
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
}
