// What the browser test and the browser benchmark share: Chromium at a phone's size, the build
// served on a free loopback port, the game's console lines, and a look at a screenshot's pixels.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createServer } from '../../scripts/web-serve.mjs';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A common phone: 412 x 915 CSS pixels at twice the density, with touch.
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Debian's Chromium, installed when missing (apt-get as root, sudo otherwise).
export function ensureChromium() {
  if (fs.existsSync(CHROMIUM)) return;
  if (process.env.CHROMIUM) throw new Error(`CHROMIUM=${CHROMIUM} does not exist`);
  console.log('installing chromium (Debian package)');
  const sudo = process.getuid && process.getuid() !== 0 ? ['sudo'] : [];
  const run = (args) => {
    const r = spawnSync(sudo.length ? 'sudo' : args[0], sudo.length ? args : args.slice(1), {
      stdio: 'inherit',
      env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' },
    });
    if (r.status !== 0) throw new Error(`${args.join(' ')} failed (exit ${r.status})`);
  };
  run(['apt-get', 'update', '-qq']);
  run(['apt-get', 'install', '-y', '-qq', '--no-install-recommends', 'chromium']);
}

// Serves the build folder at / and extra folders under their own prefix (e.g. /fixtures/).
// `record` hears of every answer the server sends (scripts/web-serve.mjs).
export async function serve(root, mounts = {}, record = null) {
  const server = createServer(root, { mounts, record });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    port,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}

export async function launch({ profile } = {}) {
  ensureChromium();
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'trailscope-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--enable-webgl',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    '--autoplay-policy=no-user-gesture-required',
    `--window-size=${PHONE.width},${PHONE.height}`,
  ];
  // Chromium's sandbox needs user namespaces that a root shell in a container lacks.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    args,
    protocolTimeout: 300000,
  });
  return { browser, userDataDir };
}

// A page at the phone's size that keeps every console line and page error.
export async function phonePage(context, viewport = PHONE) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.lines = [];
  page.errors = [];
  page.waiters = [];
  const take = (text) => {
    page.lines.push(text);
    for (const w of page.waiters.slice()) {
      if (w.test(text)) {
        page.waiters.splice(page.waiters.indexOf(w), 1);
        w.resolve(text);
      }
    }
    if (process.env.TRAILSCOPE_WEB_VERBOSE) console.log(`  [page] ${text}`);
  };
  page.on('console', (msg) => take(msg.text()));
  page.on('pageerror', (err) => {
    page.errors.push(String(err && err.message || err));
    take(`page error: ${err && err.message || err}`);
  });
  return page;
}

// The first console line that `test` accepts (already seen or still to come), or an error naming
// what was waited for, with the page's last lines.
export function waitForLine(page, test, what, timeoutMs) {
  return new Promise((resolve, reject) => {
    const failed = (t) => /^TRAILSCOPE_ERROR /.test(t) || /^Aborted\(/.test(t) || /^page error: /.test(t);
    let timer;
    const waiter = {
      test: (t) => test(t) || failed(t),
      resolve: (t) => {
        clearTimeout(timer);
        page.waiters = page.waiters.filter((w) => w !== waiter);
        if (test(t)) resolve(t);
        else reject(new Error(`${what}: the page failed first: ${t}`));
      },
    };
    const seen = page.lines.find(waiter.test);
    if (seen !== undefined) return waiter.resolve(seen);
    timer = setTimeout(() => {
      page.waiters = page.waiters.filter((w) => w !== waiter);
      const tail = page.lines.slice(-8).map((l) => `    | ${l}`).join('\n');
      reject(new Error(`${what}: nothing after ${Math.round(timeoutMs / 1000)} s; last console lines:\n${tail || '    | (none)'}`));
    }, timeoutMs);
    page.waiters.push(waiter);
  });
}

// Loads `url` with the page's record of console lines started afresh.
export async function open(page, url) {
  page.lines.length = 0;
  page.errors.length = 0;
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
}

export const SUMMARY_PREFIX = 'TRAILSCOPE_SUMMARY ';
export const READY_LINE = 'TRAILSCOPE_READY';

// The JSON after `prefix` on the first console line that starts with it.
export async function waitForLineWithPrefix(page, prefix, what, timeoutMs) {
  const line = await waitForLine(page, (t) => t.startsWith(prefix), what, timeoutMs);
  try {
    return JSON.parse(line.slice(prefix.length));
  } catch (e) {
    throw new Error(`${what}: the line after "${prefix.trim()}" is not JSON (${e.message}): ${line.slice(0, 200)}`);
  }
}

export function waitForSummary(page, what, timeoutMs) {
  return waitForLineWithPrefix(page, SUMMARY_PREFIX, what, timeoutMs);
}

// Waits for the page to draw `count` more animation frames (the game draws one per frame).
export async function frames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// Runs `fn` in a blank page on the pixels of the PNGs (each an ImageData, decoded by the browser
// itself) and returns what it returns.
async function withImages(context, fn, ...pngs) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async (source, b64s) => {
      const read = async (b64) => {
        const img = new Image();
        img.src = `data:image/png;base64,${b64}`;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d', { willReadFrequently: true });
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, c.width, c.height);
      };
      const images = await Promise.all(b64s.map(read));
      // eslint-disable-next-line no-new-func
      return new Function(`return (${source})`)()(...images);
    }, fn.toString(), pngs.map((p) => Buffer.from(p).toString('base64')));
  } finally {
    await page.close();
  }
}

// Pixel statistics of a PNG: distinct colours (4 bits a channel), the share of the commonest
// one, and the mean brightness.
export async function pixelStats(context, png) {
  return withImages(context, (x) => {
    const d = x.data;
    const counts = new Map();
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) {
      const key = ((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      sum += d[i] + d[i + 1] + d[i + 2];
    }
    const pixels = d.length / 4;
    let top = 0;
    for (const n of counts.values()) top = Math.max(top, n);
    return { width: x.width, height: x.height, colours: counts.size, topShare: top / pixels, brightness: sum / (3 * pixels) };
  }, png);
}

// Mean absolute difference of two same-sized PNGs, 0 (same) to 255.
export async function pixelDifference(context, a, b) {
  return withImages(context, (x, y) => {
    if (x.width !== y.width || x.height !== y.height) return 255;
    let sum = 0;
    for (let i = 0; i < x.data.length; i += 4)
      for (let k = 0; k < 3; ++k) sum += Math.abs(x.data[i + k] - y.data[i + k]);
    return sum / (3 * x.data.length / 4);
  }, a, b);
}

// The loading screen is gone and no error panel shows: the canvas is what the player sees.
export async function pageShowsGame(page) {
  return page.evaluate(() => ({
    loading: !document.getElementById('loading').hidden,
    error: document.getElementById('error').hidden ? null : document.getElementById('error').innerText,
    canvas: (() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { css: [Math.round(r.width), Math.round(r.height)], buffer: [c.width, c.height] };
    })(),
  }));
}
