// How soon a phone player sees the main menu, and what it costs them on the wire: each build is
// opened in fresh browser profiles (no cache, no offline copy) at a mid-range phone's size, and
// the time from navigation to the game's first frame (TRAILSCOPE_READY) is taken, with the bytes
// the server sent before it and after the offline copy filled up.
//
//   node tests/web/startup.mjs [--build build-web/web] [--old DIR] [--runs 5]
//                              [--link 9]      (Mbit/s of an emulated link with 40 ms latency)
//                              [--json FILE]
// --old names an earlier build to measure beside it, in the same run and the same way.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs as parseArgsOf } from 'node:util';
import { REPO, READY_LINE, launch, phonePage, serve, waitForLine } from './browser.mjs';

// The middle of the phones the game is tried on.
export const MID_PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// Node's own option parser; paths resolved and numbers checked here.
function parseArgs(argv) {
  let v;
  try {
    ({ values: v } = parseArgsOf({
      args: argv,
      options: { build: { type: 'string' }, old: { type: 'string' }, runs: { type: 'string' },
                 link: { type: 'string' }, json: { type: 'string' } },
    }));
  } catch (e) {
    throw new Error(`${e.message} (known: --build DIR, --old DIR, --runs N, --link MBITS, --json FILE)`);
  }
  const o = {
    build: path.resolve(v.build ?? path.join(REPO, 'build-web/web')),
    old: v.old ? path.resolve(v.old) : null,
    runs: v.runs === undefined ? 5 : Number(v.runs),
    link: v.link === undefined ? null : Number(v.link),
    json: v.json ? path.resolve(v.json) : null,
  };
  if (!Number.isInteger(o.runs) || o.runs < 1) throw new Error('--runs: a whole number from 1');
  if (o.link !== null && !(o.link > 0)) throw new Error('--link: megabits a second, more than 0');
  return o;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];

// One fresh profile's first visit: milliseconds from navigation to the first frame, the bytes
// before it, and (with `settle`) the bytes once the offline copy is complete.
export async function firstVisit(browser, url, { link = null, settle = false, viewport = MID_PHONE } = {}, sent) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await phonePage(ctx, viewport);
    await page.evaluateOnNewDocument(() => {
      const log = console.log.bind(console);
      console.log = (...args) => {
        if (args[0] === 'TRAILSCOPE_READY' && window.__readyAt === undefined) window.__readyAt = performance.now();
        log(...args);
      };
    });
    if (link) {
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 40, downloadThroughput: (link * 1e6) / 8, uploadThroughput: (link * 1e6) / 8 / 4,
      });
    }
    sent.length = 0;
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await waitForLine(page, (t) => t === READY_LINE, 'the main menu', 240000);
    const readyMs = await page.evaluate(() => window.__readyAt);
    // What the page asked for before its first frame, from its own network log (a download
    // started after it, behind the menu, is not the wait for the menu).
    const before = await page.evaluate((readyAt) => {
      const nav = performance.getEntriesByType('navigation')[0];
      const all = [nav, ...performance.getEntriesByType('resource')].filter((e) => e && e.startTime <= readyAt);
      // A body from the browser's cache (or a 304) crossed no wire: its transfer is its headers.
      return all.map((e) => ({ url: new URL(e.name).pathname, bytes: e.transferSize > e.encodedBodySize ? e.encodedBodySize : 0 }));
    }, readyMs);
    let after = null;
    if (settle) {
      const done = await page.evaluate(async () => {
        if (!('serviceWorker' in navigator)) return false;
        const until = Date.now() + 120000;
        while (Date.now() < until) {
          const reg = await navigator.serviceWorker.getRegistration();
          if (reg && reg.active && !reg.installing && !reg.waiting) return true;
          await new Promise((r) => setTimeout(r, 200));
        }
        return false;
      });
      if (!done) throw new Error('the offline copy did not complete within 120 s');
      after = sent.slice();
    }
    return { readyMs, before, after };
  } finally {
    await ctx.close();
  }
}

export const bytesOf = (answers) => answers.reduce((n, a) => n + a.bytes, 0);

// The builds' visits taken in turns (new, old, new, old ...), so a busy machine slows both alike.
async function measureAll(browser, builds, o) {
  const servers = [];
  for (const [name, dir] of builds) {
    const sent = [];
    servers.push({ name, dir, sent, server: await serve(dir, {}, (a) => sent.push(a)), runs: [] });
  }
  try {
    for (let i = 0; i < o.runs; ++i) {
      for (const s of servers) s.runs.push(await firstVisit(browser, s.server.url, { link: o.link, settle: i === 0 }, s.sent));
    }
  } finally {
    for (const s of servers) await s.server.close();
  }
  return servers.map(({ name, dir, runs }) => [name, dir, {
    readyMs: runs.map((r) => r.readyMs),
    medianMs: median(runs.map((r) => r.readyMs)),
    beforeMenu: bytesOf(runs[0].before),
    whole: bytesOf(runs[0].after),
    beforeFiles: runs[0].before.map((a) => `${a.url} ${a.bytes}`),
    files: runs[0].after.map((a) => `${a.status} ${a.url} ${a.encoding || 'identity'} ${a.bytes}`),
  }]);
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trailscope-startup-'));
  const { browser } = await launch({ profile: path.join(work, 'profile') });
  const report = { link: o.link, runs: o.runs, builds: {} };
  try {
    const builds = [['new', o.build], ...(o.old ? [['old', o.old]] : [])];
    for (const [name, dir, r] of await measureAll(browser, builds, o)) {
      report.builds[name] = { dir, ...r };
      const mb = (b) => (b / 1e6).toFixed(2);
      console.log(`${name} ${path.relative(REPO, dir) || dir}: READY ${r.medianMs.toFixed(0)} ms median of ${o.runs} ` +
                  `(${r.readyMs.map((v) => v.toFixed(0)).join(', ')})${o.link ? ` on a ${o.link} Mbit/s link` : ''}; ` +
                  `${mb(r.beforeMenu)} MB before the menu, ${mb(r.whole)} MB with the offline copy`);
    }
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (o.json) fs.writeFileSync(o.json, JSON.stringify(report, null, 2));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main().catch((e) => {
    console.error(`web startup: ${e.message}`);
    process.exit(2);
  });
}
