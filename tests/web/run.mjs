// The web build in headless Chromium at a phone's size, with touch: it loads and draws the main
// menu, a level renders, a recorded replay ends on the same summary as the native headless runner,
// a save written in one page load is read in the next, the page installs and then starts offline,
// a first visit stays within its download budget, and a browser without WebGL 2 is told so.
//
//   node tests/web/run.mjs [--build build-web/web] [--native build/trailscope]
//                          [--desktop build/trailscope]
//                          [--replay tests/fixtures/replays/FILE] [--shots DIR] [--only NAME,...]
//
// Prints one line per check ("ok - ..." or "FAIL - ...: why") and "N passed, N failed" at the end;
// exits 1 when a check failed, 2 when it could not start.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  REPO, READY_LINE, SUMMARY_PREFIX, frames, launch, open, pageShowsGame, phonePage, pixelDifference, pixelStats,
  serve, waitForLine, waitForSummary,
} from './browser.mjs';
import { bytesOf, firstVisit } from './startup.mjs';

// What a phone player's first visit may cost on the wire (bytes of bodies, compressed).
export const FIRST_DOWNLOAD_MAX = 3.0e6;  // before the menu shows
export const WHOLE_GAME_MAX = 5.0e6;      // with the offline copy complete

// The native reference is the desktop build (build/trailscope): it compiles the same Recast/Detour
// sources and math functions as the browser build, so its summary must be the browser's, key by
// key (--native names another runner to compare with; its outcome is checked as well).
export const OUTCOME_KEYS = ['result', 'gameState', 'frames', 'gameTime', 'nowScore', 'kills', 'shots', 'stars',
                             'completeLevel', 'money', 'bulletNumber', 'lostBecause', 'nowLevel'];

// Summary keys that differ between machines for reasons that are not the game's: where the save
// lies, and how long frames took on this computer.
export const MACHINE_KEYS = ['saveFile', 'longestFrameMs', 'longestFrameCpuMs', 'logicMs'];

const LOAD_MS = 240000;  // the first load compiles the wasm under a software GPU

function parseArgs(argv) {
  const o = {
    build: path.join(REPO, 'build-web/web'),
    native: null,
    desktop: path.join(REPO, 'build/trailscope'),
    replay: null,
    shots: null,
    only: null,
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--build') o.build = path.resolve(value());
    else if (a === '--native') o.native = path.resolve(value());
    else if (a === '--desktop') o.desktop = path.resolve(value());
    else if (a === '--replay') o.replay = path.resolve(value());
    else if (a === '--shots') o.shots = path.resolve(value());
    else if (a === '--only') o.only = value().split(',');
    else throw new Error(`unknown option ${a} (known: --build DIR, --native FILE, --desktop FILE, --replay FILE, --shots DIR, --only NAMES)`);
  }
  if (!o.native) o.native = o.desktop;
  if (!o.replay) {
    const dir = path.join(REPO, 'tests/fixtures/replays');
    const files = fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith('.txt')).sort() : [];
    if (files.length) o.replay = path.join(dir, files[0]);
  }
  return o;
}

// The native headless runner's one-line summary for these flags and data folder.
function nativeSummary(native, args, dataDir) {
  const r = spawnSync(native, ['--headless', ...args, '--data-dir', dataDir], {
    encoding: 'utf8',
    timeout: 600000,
    maxBuffer: 64 << 20,
  });
  if (r.error) throw new Error(`native ${args.join(' ')}: ${r.error.message}`);
  if (r.status !== 0) {
    throw new Error(`native ${args.join(' ')} exited ${r.status}: ${(r.stderr || '').trim().split('\n').slice(-3).join(' | ')}`);
  }
  const line = r.stdout.trim().split('\n').pop();
  try {
    return JSON.parse(line);
  } catch (e) {
    throw new Error(`native ${args.join(' ')}: last line is not JSON: ${line}`);
  }
}

// "key: web X, native Y" for every key whose values differ, machine keys left out.
export function summaryDifferences(web, native, ignored = MACHINE_KEYS) {
  const keys = new Set([...Object.keys(web), ...Object.keys(native)]);
  const show = (v) => (v === undefined ? '(missing)' : JSON.stringify(v).slice(0, 160));
  const out = [];
  for (const k of [...keys].sort()) {
    if (ignored.includes(k)) continue;
    const a = web[k];
    const b = native[k];
    if (JSON.stringify(a) === JSON.stringify(b)) continue;
    if (Array.isArray(a) && Array.isArray(b) && a.length === b.length) {
      // Lists (the animals) name their first differing entry and how many differ.
      const at = a.findIndex((x, i) => JSON.stringify(x) !== JSON.stringify(b[i]));
      const count = a.filter((x, i) => JSON.stringify(x) !== JSON.stringify(b[i])).length;
      out.push(`${k}[${at}] (${count} of ${a.length} differ): web ${show(a[at])}, native ${show(b[at])}`);
    } else {
      out.push(`${k}: web ${show(a)}, native ${show(b)}`);
    }
  }
  return out;
}

// The page's query for runner flags, the replay file served under /fixtures/.
function queryFor(args, replayUrl) {
  const q = new URLSearchParams();
  for (let i = 0; i < args.length; ++i) {
    const key = args[i].replace(/^--/, '');
    const next = args[i + 1];
    if (key === 'replay') { q.append(key, replayUrl); ++i; }
    else if (next !== undefined && !next.startsWith('--')) { q.append(key, next); ++i; }
    else q.append(key, '1');
  }
  q.append('nosw', '');  // these loads test the game, not the offline copy
  return `?${q}`;
}

function requireContent(stats, what) {
  // A drawn scene has many colours and no colour covering nearly everything.
  if (stats.colours < 48 || stats.topShare > 0.85) {
    throw new Error(`${what} looks blank: ${stats.colours} colours, the commonest covers ${(stats.topShare * 100).toFixed(0)} %`);
  }
}

async function showsGame(page, what) {
  const shown = await pageShowsGame(page);
  if (shown.error) throw new Error(`${what}: the page shows its error panel: ${shown.error.replace(/\s+/g, ' ')}`);
  if (shown.loading) throw new Error(`${what}: the loading screen is still up after the first frame`);
  const [w, h] = shown.canvas.css;
  if (w !== 412 || h !== 915) throw new Error(`${what}: the canvas is ${w}x${h} CSS pixels, not the screen's 412x915`);
  return shown;
}

async function main() {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`web test: ${e.message}`);
    return 2;
  }
  for (const f of ['index.html', 'trailscope.js', 'trailscope.wasm', 'sw.js', 'manifest.webmanifest']) {
    if (!fs.existsSync(path.join(o.build, f))) {
      console.error(`web test: ${path.join(o.build, f)} is missing (build with scripts/web-build.sh, stage with web/stage.sh)`);
      return 2;
    }
  }
  const shotsDir = o.shots || path.join(path.dirname(o.build), 'web-test-shots');
  fs.mkdirSync(shotsDir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trailscope-webtest-'));

  let server = await serve(o.build, { '/fixtures/': path.join(REPO, 'tests/fixtures') });
  const { browser } = await launch({ profile: path.join(work, 'profile') });
  const results = [];
  const shots = {};
  const check = async (name, fn) => {
    if (o.only && !o.only.some((n) => name.includes(n))) return;
    const started = Date.now();
    try {
      await fn();
      results.push(true);
      console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      results.push(false);
      console.log(`FAIL - ${name}: ${e.message}`);
    }
  };

  try {
    const installed = browser.defaultBrowserContext();
    const menuPage = await phonePage(installed);

    await check('the page loads and draws the main menu', async () => {
      await open(menuPage, server.url);
      await waitForLine(menuPage, (t) => t === READY_LINE, 'main menu', LOAD_MS);
      await frames(menuPage, 90);
      await showsGame(menuPage, 'main menu');
      shots.menu = await menuPage.screenshot({ type: 'png' });
      fs.writeFileSync(path.join(shotsDir, 'menu.png'), shots.menu);
      const stats = await pixelStats(installed, shots.menu);
      if (stats.width !== 824 || stats.height !== 1830) throw new Error(`the screenshot is ${stats.width}x${stats.height}, not 824x1830 (412x915 at 2x)`);
      requireContent(stats, 'the main menu');
    });

    await check('a level renders in a battle (?level=1&battle=1)', async () => {
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        await open(page, `${server.url}${queryFor(['--level', '1', '--battle'])}`);
        await waitForLine(page, (t) => t === READY_LINE, 'battle', LOAD_MS);
        await frames(page, 120);
        await showsGame(page, 'battle');
        shots.battle = await page.screenshot({ type: 'png' });
        fs.writeFileSync(path.join(shotsDir, 'battle.png'), shots.battle);
        requireContent(await pixelStats(ctx, shots.battle), 'the battle');
        if (shots.menu) {
          const diff = await pixelDifference(ctx, shots.menu, shots.battle);
          if (diff < 6) throw new Error(`the battle looks like the main menu (mean difference ${diff.toFixed(1)} of 255)`);
        }
      } finally {
        await ctx.close();
      }
    });

    await check('a finger aims and fires: hold for the scope, drag, let go', async () => {
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        // Fixed steps, one a drawn frame: the finger's timing is counted in game frames.
        await open(page, `${server.url}${queryFor(['--level', '1', '--battle', '--seconds', '2'])}`);
        await waitForLine(page, (t) => t === READY_LINE, 'battle', LOAD_MS);
        await frames(page, 10);
        const rest = await page.screenshot({ type: 'png' });
        await page.touchscreen.touchStart(206, 600);
        await frames(page, 20);
        await page.touchscreen.touchMove(170, 600);
        await frames(page, 15);
        shots.aim = await page.screenshot({ type: 'png' });
        fs.writeFileSync(path.join(shotsDir, 'battle-aim.png'), shots.aim);
        await page.touchscreen.touchEnd();
        const summary = await waitForSummary(page, 'the battle after the shot', LOAD_MS);
        // The scope's dark surround covers much of the screen that showed the open field.
        const aim = await pixelStats(ctx, shots.aim);
        const open_ = await pixelStats(ctx, rest);
        if (aim.brightness > open_.brightness * 0.75) {
          throw new Error(`holding the finger down shows no scope (brightness ${aim.brightness.toFixed(0)}, open view ${open_.brightness.toFixed(0)})`);
        }
        if (summary.shots !== 1) throw new Error(`letting go fired ${summary.shots} shots, not 1 (bullets left ${summary.bulletNumber})`);
      } finally {
        await ctx.close();
      }
    });

    // One fresh browser profile for the replay and the reload after it, as a player's phone.
    const playerCtx = await browser.createBrowserContext();
    const playerPage = await phonePage(playerCtx);
    const nativeData = path.join(work, 'native-data');
    fs.mkdirSync(nativeData);
    let replayRan = false;
    let replayWeb = null;

    await check('a recorded replay ends on the native runner\'s summary', async () => {
      if (!o.replay) throw new Error('no replay file: record one into tests/fixtures/replays/ (trailscope --headless --autoplay --record FILE)');
      if (!fs.existsSync(o.native)) throw new Error(`no native runner at ${o.native} (bash scripts/build.sh)`);
      const rel = path.relative(path.join(REPO, 'tests/fixtures'), o.replay);
      if (rel.startsWith('..')) throw new Error(`the replay must lie under tests/fixtures/: ${o.replay}`);
      const args = ['--replay', o.replay];
      const native = nativeSummary(o.native, args, nativeData);
      replayRan = true;
      // --fast: several fixed steps a browser frame; the same steps, sooner.
      await open(playerPage, `${server.url}${queryFor([...args, '--fast'], `fixtures/${rel.split(path.sep).join('/')}`)}`);
      const web = await waitForSummary(playerPage, 'replay', LOAD_MS * 2);
      replayWeb = web;
      const diffs = summaryDifferences(web, native);
      if (diffs.length) throw new Error(`the summaries differ from ${path.relative(REPO, o.native)}'s (machine keys ${MACHINE_KEYS.join(', ')} left out):\n    ${diffs.join('\n    ')}`);
    });

    await check('the replay\'s outcome is the default desktop build\'s', async () => {
      if (!replayWeb) throw new Error('the replay did not run in the browser');
      if (!fs.existsSync(o.desktop)) throw new Error(`no desktop build at ${o.desktop} (bash scripts/build.sh)`);
      const desktop = nativeSummary(o.desktop, ['--replay', o.replay], path.join(work, 'desktop-data'));
      const ignored = Object.keys({ ...desktop, ...replayWeb }).filter((k) => !OUTCOME_KEYS.includes(k));
      const diffs = summaryDifferences(replayWeb, desktop, ignored);
      if (diffs.length) throw new Error(`the outcomes differ (${OUTCOME_KEYS.join(', ')}):\n    ${diffs.join('\n    ')}`);
    });

    await check('a save written in one page load is read in the next', async () => {
      if (!fs.existsSync(o.native)) throw new Error(`no native runner at ${o.native} (bash scripts/build.sh)`);
      // The same short run natively on a fresh folder, and after the replay's save.
      const shortRun = ['--seconds', '0.5'];
      const fresh = nativeSummary(o.native, shortRun, path.join(work, 'native-fresh'));
      let expected = fresh;
      if (replayRan) {
        expected = nativeSummary(o.native, shortRun, nativeData);
      } else {
        // Without the replay, the first load is a short battle; its quit save is the change.
        const first = ['--level', '1', '--battle', '--seconds', '2'];
        nativeSummary(o.native, first, nativeData);
        expected = nativeSummary(o.native, shortRun, nativeData);
        await open(playerPage, `${server.url}${queryFor([...first, '--fast'])}`);
        await waitForSummary(playerPage, 'first load (short battle)', LOAD_MS);
      }
      const unchanged = summaryDifferences(expected, fresh).length === 0;
      await open(playerPage, `${server.url}${queryFor([...shortRun, '--fast'])}`);
      const web = await waitForSummary(playerPage, 'the load after', LOAD_MS);
      const diffs = summaryDifferences(web, expected);
      if (diffs.length) {
        const asFresh = summaryDifferences(web, fresh).length === 0;
        throw new Error(`${asFresh ? 'the second load started from an empty save' : 'the second load differs from the native run on the same save'}:\n    ${diffs.join('\n    ')}`);
      }
      if (unchanged) throw new Error('the first run left the save as a fresh one is, so this proves nothing: use a replay that earns money or a level');
    });
    await playerCtx.close();

    await check('a level won, then an immediate reload, keeps it', async () => {
      if (!o.replay) throw new Error('no replay file to win a level with');
      if (!fs.existsSync(o.native)) throw new Error(`no native runner at ${o.native} (bash scripts/build.sh)`);
      const rel = path.relative(path.join(REPO, 'tests/fixtures'), o.replay).split(path.sep).join('/');
      const won = path.join(work, 'native-won');
      fs.mkdirSync(won);
      const replayed = nativeSummary(o.native, ['--replay', o.replay], won);
      if (replayed.result !== 'Success') throw new Error(`the replay ends in ${replayed.result}, not a won level`);
      const shortRun = ['--seconds', '0.5'];
      const expected = nativeSummary(o.native, shortRun, won);
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        const next = `${server.url}${queryFor([...shortRun, '--fast'])}`;
        // The moment the run's result is known (its save written, the store not waited for), the
        // page itself navigates away, as a player reloading at once does.
        await page.evaluateOnNewDocument((to) => {
          if (!/[?&]replay=/.test(location.search)) return;
          const log = console.log;
          console.log = function (...a) {
            log.apply(console, a);
            if (String(a[0]).startsWith('TRAILSCOPE_END ')) location.replace(to);
          };
        }, next);
        await open(page, `${server.url}${queryFor(['--replay', o.replay, '--fast'], `fixtures/${rel}`)}`);
        await waitForLine(page, (t) => t.startsWith('TRAILSCOPE_END '), 'the replay\'s end', LOAD_MS * 2);
        const line = await waitForLine(page, (t) => t.startsWith(SUMMARY_PREFIX) && JSON.parse(t.slice(SUMMARY_PREFIX.length)).frames === expected.frames,
                                       'the load after the reload', LOAD_MS);
        const web = JSON.parse(line.slice(SUMMARY_PREFIX.length));
        const diffs = summaryDifferences(web, expected);
        if (diffs.length) throw new Error(`the reload lost the won level (native run on the same save differs):\n    ${diffs.join('\n    ')}`);
      } finally {
        await ctx.close();
      }
    });

    // A short battle on a browser that cannot keep the save: the player is told once, in a tip,
    // and the battle plays on to the same end as natively, with its summary.
    const unsavable = async (what, prepare) => {
      if (!fs.existsSync(o.native)) throw new Error(`no native runner at ${o.native} (bash scripts/build.sh)`);
      const args = ['--level', '1', '--battle', '--seconds', '3'];
      const native = nativeSummary(o.native, args, fs.mkdtempSync(path.join(work, 'native-')));
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        await prepare(page);
        await open(page, `${server.url}${queryFor([...args, '--fast'])}`);
        const web = await waitForSummary(page, what, LOAD_MS);
        const told = page.lines.filter((t) => /storage: told the player "Progress cannot be saved on this browser\."/.test(t));
        if (told.length !== 1) throw new Error(`the player was told ${told.length} times, not once; storage lines:\n    ${page.lines.filter((t) => /storage/.test(t)).join('\n    ')}`);
        const bad = page.lines.filter((t) => /\[object /.test(t));
        if (bad.length) throw new Error(`a console line names no reason: ${bad[0]}`);
        const diffs = summaryDifferences(web, native);
        if (diffs.length) throw new Error(`the battle did not play on as natively:\n    ${diffs.join('\n    ')}`);
        return page.lines;
      } finally {
        await ctx.close();
      }
    };

    await check('storage full: the player is told, plays on, and the run ends with its summary', async () => {
      const lines = await unsavable('the battle with a full store', async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: 1 });
      });
      if (!lines.some((t) => /storage: .*Quota/i.test(t))) throw new Error(`no storage line names the full quota:\n    ${lines.filter((t) => /storage/.test(t)).join('\n    ')}`);
    });

    await check('storage blocked: the player is told, plays on, and the run ends with its summary', async () => {
      const lines = await unsavable('the battle with the store blocked', async (page) => {
        // As a browser that blocks site data: IndexedDB refuses to open, localStorage throws.
        await page.evaluateOnNewDocument(() => {
          const denied = () => new DOMException('The user denied permission to access the database.', 'UnknownError');
          IDBFactory.prototype.open = function () {
            const req = { error: null, result: null };
            setTimeout(() => {
              req.error = denied();
              if (req.onerror) req.onerror({ target: req, preventDefault() {} });
            }, 0);
            return req;
          };
          Object.defineProperty(window, 'localStorage', {
            get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
          });
        });
      });
      if (!lines.some((t) => /storage: the browser store could not be read \(UnknownError: The user denied/.test(t))) {
        throw new Error(`no storage line names why the store could not be read:\n    ${lines.filter((t) => /storage/.test(t)).join('\n    ')}`);
      }
    });

    await check('a notched phone keeps the game clear of the notch and home bar; turned, it asks to be turned back', async () => {
      const ctx = await browser.createBrowserContext();
      try {
        // An iPhone-like screen: 390 x 844 at 3x, a 47-px notch band above and a 34-px home bar below.
        const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
        const insets = { top: 47, bottom: 34, left: 0, right: 0 };
        const page = await phonePage(ctx, phone);
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
        await open(page, `${server.url}?nosw`);
        await waitForLine(page, (t) => t === READY_LINE, 'main menu on a notched phone', LOAD_MS);
        await frames(page, 60);
        const box = await page.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
        });
        if (box.top < insets.top || box.bottom > phone.height - insets.bottom || box.left < 0 || box.right > phone.width) {
          throw new Error(`the game is drawn at ${JSON.stringify(box)}, under the notch or the home bar (insets ${JSON.stringify(insets)})`);
        }
        if (box.right - box.left < phone.width - 1 || box.bottom - box.top < phone.height - insets.top - insets.bottom - 1) {
          throw new Error(`the game does not fill the room between the insets: ${JSON.stringify(box)}`);
        }
        // The picture shows where the notch and the home bar are.
        await page.evaluate((i) => {
          const mark = (css) => {
            const d = document.createElement('div');
            d.style.cssText = `position:fixed;z-index:99;pointer-events:none;background:#000;${css}`;
            document.body.appendChild(d);
          };
          mark(`top:0;left:50%;width:160px;margin-left:-80px;height:${i.top - 10}px;border-radius:0 0 20px 20px;outline:1px dashed #f8bf2c`);
          mark('bottom:9px;left:50%;width:140px;margin-left:-70px;height:5px;border-radius:3px;background:#fdf6e1');
        }, insets);
        shots.notch = await page.screenshot({ type: 'png' });
        fs.writeFileSync(path.join(shotsDir, 'notched-phone.png'), shots.notch);

        // On its side: the prompt covers the screen and the game holds still.
        await page.setViewport({ ...phone, width: phone.height, height: phone.width });
        await frames(page, 30);
        const turned = await page.evaluate(() => {
          const t = document.getElementById('turn');
          const r = t.getBoundingClientRect();
          return { shown: getComputedStyle(t).display !== 'none', w: r.width, h: r.height, text: t.innerText, covered: !!Module.canvasCovered };
        });
        if (!turned.shown || turned.w < phone.height - 1 || turned.h < phone.width - 1) throw new Error(`no full-screen turn prompt on the phone's side: ${JSON.stringify(turned)}`);
        if (!turned.covered) throw new Error('the game goes on under the turn prompt');
        shots.turned = await page.screenshot({ type: 'png' });
        fs.writeFileSync(path.join(shotsDir, 'landscape-phone.png'), shots.turned);
        await page.setViewport(phone);
        await frames(page, 10);
        const back = await page.evaluate(() => ({ shown: getComputedStyle(document.getElementById('turn')).display !== 'none', covered: !!Module.canvasCovered }));
        if (back.shown || back.covered) throw new Error(`turned upright again, the prompt stays: ${JSON.stringify(back)}`);
      } finally {
        await ctx.close();
      }
    });

    await check('the page installs: manifest, icons and offline worker', async () => {
      const cdp = await menuPage.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      await cdp.detach();
      if (manifest.errors && manifest.errors.length) throw new Error(`manifest errors: ${manifest.errors.map((e) => e.message).join('; ')}`);
      const m = JSON.parse(manifest.data || '{}');
      const want = { name: 'Trailscope', display: 'standalone', orientation: 'portrait' };
      for (const [k, v] of Object.entries(want)) if (m[k] !== v) throw new Error(`manifest ${k} is ${JSON.stringify(m[k])}, not ${JSON.stringify(v)}`);
      const icons = await menuPage.evaluate(async (list) => Promise.all(list.map(async (icon) => {
        const r = await fetch(icon.src);
        const blob = await r.blob();
        const bmp = await createImageBitmap(blob).catch(() => null);
        return { src: icon.src, sizes: icon.sizes, type: r.headers.get('content-type'), got: bmp ? `${bmp.width}x${bmp.height}` : 'unreadable' };
      })), m.icons || []);
      if (!icons.some((i) => i.sizes === '512x512') || !icons.some((i) => i.sizes === '192x192')) throw new Error('the manifest needs 192 and 512 pixel icons');
      for (const i of icons) if (i.got !== i.sizes || i.type !== 'image/png') throw new Error(`icon ${i.src}: ${i.type}, ${i.got}, listed as ${i.sizes}`);
      const types = await menuPage.evaluate(async () => {
        const out = {};
        for (const f of ['trailscope.wasm', 'manifest.webmanifest', 'trailscope.data']) {
          const r = await fetch(f, { method: 'HEAD' });
          out[f] = r.ok ? r.headers.get('content-type') : `HTTP ${r.status}`;
        }
        return out;
      });
      if (types['trailscope.wasm'] !== 'application/wasm') throw new Error(`trailscope.wasm is served as ${types['trailscope.wasm']}`);
      if (types['manifest.webmanifest'] !== 'application/manifest+json') throw new Error(`the manifest is served as ${types['manifest.webmanifest']}`);
      const worker = await menuPage.evaluate(async () => {
        const reg = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(() => r(null), 60000))]);
        if (!reg) return { active: false };
        const names = await caches.keys();
        const cache = names.length ? await caches.open(names.find((n) => n.startsWith('trailscope-'))) : null;
        const stored = cache ? (await cache.keys()).map((r) => new URL(r.url).pathname) : [];
        return { active: !!reg.active, scope: reg.scope, caches: names, stored };
      });
      if (!worker.active) throw new Error('no offline worker became active within 60 s');
      for (const f of ['/', '/index.html', '/trailscope.js', '/trailscope.wasm']) {
        if (!worker.stored.includes(f)) throw new Error(`the offline cache lacks ${f} (it has ${worker.stored.join(', ')})`);
      }
    });

    await check('once installed, the game starts without a network', async () => {
      // The worker must control the page: a reload puts it in charge if it took over late.
      await open(menuPage, server.url);
      await waitForLine(menuPage, (t) => t === READY_LINE, 'online load', LOAD_MS);
      const controlled = await menuPage.evaluate(() => !!navigator.serviceWorker.controller);
      if (!controlled) throw new Error('the offline worker does not control the page after a reload');
      await server.close();
      server = null;
      await open(menuPage, 'http://127.0.0.1:' + new URL(menuPage.url()).port + '/');
      await waitForLine(menuPage, (t) => t === READY_LINE, 'offline load (server stopped)', LOAD_MS);
      await frames(menuPage, 30);
      await showsGame(menuPage, 'offline load');
      requireContent(await pixelStats(installed, await menuPage.screenshot({ type: 'png' })), 'the offline main menu');
    });

    await check('a new build replaces the offline copy', async () => {
      // A copy of the build on its own address (its own worker), then that copy rebuilt.
      const copy = path.join(work, 'copy');
      fs.cpSync(o.build, copy, { recursive: true });
      const versionOf = () => /const VERSION = '([^']+)'/.exec(fs.readFileSync(path.join(copy, 'sw.js'), 'utf8'))[1];
      const before = versionOf();
      const copyServer = await serve(copy);
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        const cachesNow = () => page.evaluate(() => caches.keys());
        const waitForCaches = async (want, what) => {
          const until = Date.now() + 90000;
          let got;
          while (Date.now() < until) {
            got = await cachesNow();
            if (JSON.stringify(got) === JSON.stringify(want)) return;
            await new Promise((r) => setTimeout(r, 500));
          }
          throw new Error(`${what}: the caches are ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
        };
        await open(page, copyServer.url);
        await waitForLine(page, (t) => t === READY_LINE, 'first load of the copy', LOAD_MS);
        await waitForCaches([`trailscope-${before}`], 'after the first load');
        fs.appendFileSync(path.join(copy, 'trailscope.js'), '\n// rebuilt\n');
        const r = spawnSync('bash', [path.join(REPO, 'web/stage.sh'), copy], { encoding: 'utf8' });
        if (r.status !== 0) throw new Error(`web/stage.sh on the copy: ${r.stderr.trim()}`);
        const after = versionOf();
        if (after === before) throw new Error('the rebuilt copy kept its version');
        await open(page, copyServer.url);
        await waitForLine(page, (t) => t === READY_LINE, 'the load that finds the new build', LOAD_MS);
        await waitForCaches([`trailscope-${after}`], 'after the new build was found');
        await open(page, copyServer.url);
        await waitForLine(page, (t) => t === READY_LINE, 'the load from the new copy', LOAD_MS);
        const js = await page.evaluate(() => fetch('trailscope.js').then((x) => x.text()));
        if (!js.endsWith('// rebuilt\n')) throw new Error('the page still gets the old trailscope.js');
      } finally {
        await ctx.close();
        await copyServer.close();
      }
    });

    await check('a first visit downloads at most 3.0 MB before the menu and the whole game once, under 5 MB', async () => {
      // Its own server, to hear every answer (the offline worker's too).
      const sent = [];
      const own = await serve(o.build, {}, (a) => sent.push(a));
      try {
        const visit = await firstVisit(browser, own.url, { settle: true }, sent);
        const before = bytesOf(visit.before);
        const whole = bytesOf(visit.after);
        const mb = (b) => `${(b / 1e6).toFixed(2)} MB`;
        console.log(`  first visit: ${mb(before)} before the menu, ${mb(whole)} in all`);
        if (before > FIRST_DOWNLOAD_MAX) throw new Error(`${mb(before)} before the menu: ${visit.before.map((a) => `${a.url} ${a.bytes}`).join(', ')}`);
        if (whole > WHOLE_GAME_MAX) throw new Error(`${mb(whole)} in all`);
        const bodies = visit.after.filter((a) => a.status === 200 && a.bytes > 0);
        const twice = bodies.map((a) => a.url).filter((u, i, all) => all.indexOf(u) !== i);
        if (twice.length) throw new Error(`downloaded twice: ${[...new Set(twice)].join(', ')}`);
        for (const big of ['/trailscope.wasm', '/trailscope.data']) {
          const a = bodies.find((x) => x.url === big);
          if (!a || a.encoding !== 'br') throw new Error(`${big} was not sent compressed (${a ? a.encoding || 'identity' : 'not sent'})`);
        }
        if (!bodies.some((a) => a.url.startsWith('/packs/'))) throw new Error('no level pack was fetched for the offline copy');
      } finally {
        await own.close();
      }
    });

    await check('a bad address gets a clear message on the page', async () => {
      if (!server) server = await serve(o.build);
      const ctx = await browser.createBrowserContext();
      try {
        const cases = [
          // [query, what the panel must say, whether the game was started]
          ['?level=abc&nosw', /--level/, true],
          ['?replay=http://127.0.0.2:9/run.txt&nosw', /must come from this site/, false],
        ];
        for (const [query, says, started] of cases) {
          const page = await phonePage(ctx);
          const requested = [];
          page.on('request', (r) => requested.push(r.url()));
          await open(page, `${server.url}${query}`);
          await waitForLine(page, (t) => t.startsWith('TRAILSCOPE_ERROR '), query, LOAD_MS).catch(() => {});
          const panel = await page.evaluate(() => (document.getElementById('error').hidden ? null : document.getElementById('error').innerText));
          if (!panel) throw new Error(`${query}: no error panel`);
          if (!says.test(panel)) throw new Error(`${query}: the panel says "${panel.replace(/\s+/g, ' ')}", not ${says}`);
          if (/Open the main menu/.test(panel) !== true) throw new Error(`${query}: the panel offers no way back to the main menu`);
          const game = requested.some((u) => /trailscope\.wasm$/.test(u));
          if (game !== started) throw new Error(`${query}: the game was ${game ? '' : 'not '}downloaded`);
          if (requested.some((u) => new URL(u).hostname === '127.0.0.2')) throw new Error(`${query}: the other site was asked`);
          await page.close();
        }
      } finally {
        await ctx.close();
      }
    });

    await check('a browser without WebGL 2 gets a clear message and no download', async () => {
      const ctx = await browser.createBrowserContext();
      try {
        const page = await phonePage(ctx);
        const requested = [];
        page.on('request', (r) => requested.push(new URL(r.url()).pathname));
        await page.evaluateOnNewDocument(() => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
          };
        });
        // The offline copy is gone with the server: this one is served again.
        if (!server) server = await serve(o.build);
        await open(page, `${server.url}?nosw`);
        await waitForLine(page, (t) => t.startsWith('TRAILSCOPE_ERROR '), 'the WebGL 2 message', 30000).catch(() => {});
        const shown = await page.evaluate(() => ({
          error: document.getElementById('error').hidden ? null : document.getElementById('error').innerText,
          loading: !document.getElementById('loading').hidden,
        }));
        if (!shown.error) throw new Error('no error panel');
        if (!/WebGL 2/.test(shown.error)) throw new Error(`the message does not say what is missing: ${shown.error}`);
        if (shown.loading) throw new Error('the loading bar still shows under the message');
        const fetched = requested.filter((p) => /trailscope\.(js|wasm|data)$/.test(p));
        if (fetched.length) throw new Error(`the game was downloaded anyway: ${fetched.join(', ')}`);
      } finally {
        await ctx.close();
      }
    });
  } finally {
    await browser.close().catch(() => {});
    if (server) await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }

  if (o.shots) console.log(`screenshots in ${shotsDir}`);
  const passed = results.filter(Boolean).length;
  const failed = results.length - passed;
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main().then((code) => process.exit(code), (e) => {
    console.error(`web test: ${e.stack || e.message}`);
    process.exit(2);
  });
}
