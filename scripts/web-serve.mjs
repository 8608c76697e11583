// A small static server for the web build: the right types for .wasm, .data and .webmanifest,
// loopback only, nothing served from outside its folder.
//   node scripts/web-serve.mjs [--root build-web/web] [--port 8080] [--host 127.0.0.1]
// Port 0 takes a free one. Prints "serving http://HOST:PORT/" once it listens.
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

// `mounts` serves further folders under their own prefix: { '/fixtures/': 'tests/fixtures' }.
export function createServer(root, { log = () => {}, mounts = {} } = {}) {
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
      const headers = {
        'Content-Type': contentType(file),
        'Content-Length': st.size,
        // The offline worker keeps the copies; the browser asks again each time.
        'Cache-Control': 'no-cache',
        'Last-Modified': st.mtime.toUTCString(),
        'X-Content-Type-Options': 'nosniff',
      };
      if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); log(`200 HEAD ${req.url}`); return; }
      const stream = fs.createReadStream(file);
      stream.on('error', () => res.destroy());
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
