// The page's helpers without a browser: the static server, the build stamp of the offline worker,
// the summary comparison and the frame counting the benchmark uses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createServer, resolveInside } from '../../scripts/web-serve.mjs';
import { summaryDifferences } from './run.mjs';
import { fpsWindows } from './bench.mjs';
import { REPO } from './browser.mjs';

function tempBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trailscope-page-'));
  fs.writeFileSync(path.join(dir, 'trailscope.html'), '<!doctype html><title>t</title>');
  fs.writeFileSync(path.join(dir, 'trailscope.js'), 'var Module;');
  fs.writeFileSync(path.join(dir, 'trailscope.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  fs.writeFileSync(path.join(dir, 'trailscope.data'), 'assets');
  return dir;
}

function get(port, urlPath, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    // A raw path, sent as written (no client-side normalisation of ../).
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => {
        const raw = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers['content-type'], headers: res.headers, raw, body: raw.toString() });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('the server: types a browser insists on, and nothing outside its folder', async () => {
  const dir = tempBuild();
  const secret = path.join(path.dirname(dir), `${path.basename(dir)}-secret.txt`);
  fs.writeFileSync(secret, 'not yours');
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
  fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), '{}');
  const server = createServer(dir);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  try {
    const cases = [
      ['/', 200, 'text/html; charset=utf-8'],
      ['/?level=3&battle=1', 200, 'text/html; charset=utf-8'],
      ['/trailscope.wasm', 200, 'application/wasm'],
      ['/trailscope.data', 200, 'application/octet-stream'],
      ['/manifest.webmanifest', 200, 'application/manifest+json'],
      ['/trailscope.js', 200, 'text/javascript; charset=utf-8'],
      ['/missing.js', 404],
      [`/../${path.basename(secret)}`, 404],
      [`/%2e%2e/${path.basename(secret)}`, 404],
      [`/..%2f${path.basename(secret)}`, 404],
      ['/%E0%A4%A', 404],           // not decodable
      ['/index.html%00.png', 404],  // a NUL cut
    ];
    for (const [p, status, type] of cases) {
      const r = await get(port, p);
      assert.equal(r.status, status, `${p}: status`);
      if (type) assert.equal(r.type, type, `${p}: type`);
      assert.ok(!r.body.includes('not yours'), `${p}: served a file outside the folder`);
    }
    assert.equal((await get(port, '/trailscope.js', 'POST')).status, 405);
    assert.equal((await get(port, '/trailscope.js', 'HEAD')).body, '');
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(secret, { force: true });
  }
  assert.equal(resolveInside('/srv/web', '/a/../../etc/passwd'), path.resolve('/srv/web/etc/passwd'));
});

function stage(dir) {
  const r = spawnSync('bash', [path.join(REPO, 'web/stage.sh'), dir], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const hashes = JSON.parse(/const FILES = (\{.*\});/.exec(sw)[1]);
  return { version: /const VERSION = '([0-9a-f]{16})'/.exec(sw)?.[1], files: Object.keys(hashes), hashes, sw };
}

test('the offline worker is stamped per build: same files, same version; any change, a new one', () => {
  const dir = tempBuild();
  try {
    const first = stage(dir);
    assert.ok(first.version, 'no version stamped');
    assert.ok(!first.sw.includes('@'), 'a placeholder is left in sw.js');
    for (const f of ['./', 'index.html', 'trailscope.js', 'trailscope.wasm', 'trailscope.data', 'manifest.webmanifest', 'icons/icon_512.png']) {
      assert.ok(first.files.includes(f), `the worker does not store ${f}`);
      assert.ok(f === './' || fs.existsSync(path.join(dir, f)), `${f} is listed but not staged`);
    }
    assert.equal(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'), fs.readFileSync(path.join(dir, 'trailscope.html'), 'utf8'));
    assert.equal(stage(dir).version, first.version, 'staging twice changed the version');
    for (const f of ['trailscope.js', 'trailscope.wasm', 'trailscope.data', 'index.html']) {
      const bytes = fs.readFileSync(path.join(dir, f));
      assert.equal(first.hashes[f], crypto.createHash('sha256').update(bytes).digest('hex'), `${f}: its hash`);
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(dir, `${f}.gz`))).equals(bytes), `${f}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(dir, `${f}.br`))).equals(bytes), `${f}.br`);
    }
    for (const f of ['trailscope.wasm', 'trailscope.data', 'trailscope.html']) {
      fs.appendFileSync(path.join(dir, f), 'x');
      const next = stage(dir).version;
      assert.notEqual(next, first.version, `a changed ${f} kept the old version`);
      first.version = next;
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const r = spawnSync('bash', [path.join(REPO, 'web/stage.sh'), path.join(os.tmpdir(), 'no-such-build-here')], { encoding: 'utf8' });
  assert.equal(r.status, 2);
  assert.match(r.stderr, /no such folder/);
});

test('two links of the same sources stage the same files: the packager\'s random id is replaced', () => {
  const dirs = [tempBuild(), tempBuild()];
  try {
    const ids = ['1f0c2a8e-93b4-4c1e-8f2d-5a6b7c8d9e0f', '7d9e3b1a-0c4f-4a2b-9e8d-1c2b3a4d5e6f'];
    const staged = dirs.map((dir, i) => {
      fs.writeFileSync(path.join(dir, 'trailscope.js'), `var Module; loadPackage({"files": [], "remote_package_size": 6, "package_uuid": "${ids[i]}"});`);
      return { ...stage(dir), js: fs.readFileSync(path.join(dir, 'trailscope.js'), 'utf8') };
    });
    assert.equal(staged[0].js, staged[1].js);
    assert.ok(!ids.some((id) => staged[0].js.includes(id)), 'the random id is still there');
    assert.equal(staged[0].version, staged[1].version);
    fs.writeFileSync(path.join(dirs[1], 'trailscope.data'), 'other assets');
    assert.notEqual(stage(dirs[1]).version, staged[0].version, 'other data, same version');
  } finally {
    for (const dir of dirs) fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the server sends precompressed copies with ETags and answers 304 to a copy it knows', async () => {
  const dir = tempBuild();
  const big = Buffer.from('wasm '.repeat(4000));
  fs.writeFileSync(path.join(dir, 'trailscope.wasm'), big);
  fs.writeFileSync(path.join(dir, 'trailscope.wasm.br'), zlib.brotliCompressSync(big));
  fs.writeFileSync(path.join(dir, 'trailscope.wasm.gz'), zlib.gzipSync(big));
  const server = createServer(dir);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  try {
    const cases = [
      // [Accept-Encoding, Content-Encoding sent, decode]
      ['gzip, deflate, br', 'br', zlib.brotliDecompressSync],
      ['gzip', 'gzip', zlib.gunzipSync],
      ['br;q=0, gzip', 'gzip', zlib.gunzipSync],
      ['', undefined, (b) => b],
    ];
    const tags = new Set();
    for (const [accept, encoding, decode] of cases) {
      const r = await get(port, '/trailscope.wasm', 'GET', accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(r.status, 200, accept);
      assert.equal(r.headers['content-encoding'], encoding, `${accept}: encoding`);
      assert.equal(r.headers['content-type'], 'application/wasm', `${accept}: type`);
      assert.equal(r.headers.vary, 'Accept-Encoding', `${accept}: Vary`);
      assert.equal(Number(r.headers['content-length']), r.raw.length, `${accept}: length`);
      assert.ok(decode(r.raw).equals(big), `${accept}: the bytes`);
      assert.match(r.headers.etag, /^"[0-9a-f]{32}(-br|-gz)?"$/);
      tags.add(r.headers.etag);
      const again = await get(port, '/trailscope.wasm', 'GET', { 'Accept-Encoding': accept, 'If-None-Match': r.headers.etag });
      assert.equal(again.status, 304, `${accept}: known copy`);
      assert.equal(again.raw.length, 0);
      assert.equal(again.headers.etag, r.headers.etag);
    }
    assert.equal(tags.size, 3, 'each encoding has its own ETag');
    const js = await get(port, '/trailscope.js');
    assert.equal((await get(port, '/trailscope.js', 'GET', { 'If-None-Match': '"0123", ' + js.headers.etag })).status, 304);
    assert.equal((await get(port, '/trailscope.js', 'GET', { 'If-None-Match': '"0123"' })).status, 200);
    assert.equal((await get(port, '/trailscope.js', 'GET', { 'If-Modified-Since': js.headers['last-modified'] })).status, 304);
    assert.equal((await get(port, '/trailscope.js', 'GET', { 'If-Modified-Since': 'Thu, 01 Jan 1970 00:00:00 GMT' })).status, 200);
    // A changed file is a new ETag, and a stale compressed copy is not sent for it.
    const later = new Date(Date.now() + 5000);
    fs.writeFileSync(path.join(dir, 'trailscope.wasm'), 'rebuilt');
    fs.utimesSync(path.join(dir, 'trailscope.wasm'), later, later);
    const changed = await get(port, '/trailscope.wasm', 'GET', { 'Accept-Encoding': 'br', 'If-None-Match': [...tags].join(', ') });
    assert.equal(changed.status, 200);
    assert.equal(changed.headers['content-encoding'], undefined);
    assert.equal(changed.body, 'rebuilt');
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('summaries compare on the game\'s keys, not the machine\'s', () => {
  const native = { frames: 600, money: 350, saveFile: '/home/a/.local/share/trailscope/Data/Save', longestFrameMs: 3.1, animals: [{ id: 1 }] };
  assert.deepEqual(summaryDifferences({ ...native, saveFile: '/data/Data/Save', logicMs: { median: 1 } }, native), []);
  assert.deepEqual(summaryDifferences({ ...native, money: 300 }, native), ['money: web 300, native 350']);
  assert.deepEqual(summaryDifferences({ ...native, animals: [{ id: 2 }] }, native), ['animals[0] (1 of 1 differ): web {"id":2}, native {"id":1}']);
  assert.deepEqual(summaryDifferences({ ...native, animals: [] }, native), ['animals: web [], native [{"id":1}]']);
  const { frames, ...lacking } = native;
  assert.deepEqual(summaryDifferences(lacking, native), ['frames: web (missing), native 600']);
});

test('frames per second: whole seconds after the warm-up', () => {
  const at60 = Array.from({ length: 60 * 6 }, (_, i) => 1000 + (i * 1000) / 60);
  assert.deepEqual(fpsWindows(at60), [60, 60, 60]);
  const stall = at60.filter((t) => t < 4000 || t >= 4500);  // half a second without a frame
  assert.deepEqual(fpsWindows(stall), [60, 30, 60]);
  assert.deepEqual(fpsWindows([5]), []);
});
