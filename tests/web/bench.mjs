// The browser benchmark: level 10's battle in the web build under headless Chromium at a phone's
// size (412 x 915 CSS pixels at 2x, touch), with the same battle natively beside it.
//   web     frames per second the page draws (counted with requestAnimationFrame, one-second
//           windows after the first two seconds) in a battle drawn frame by frame, and the game
//           logic of a frame (Engine::Frame, timed by the runner's --bench) over the battle's first
//           20 s of game time, run with --fast (several steps a drawn frame) to get there sooner
//   native  the same battle's game logic a frame in the native Release build (bench_battle_run)
// Each figure is a median with its 10th-90th percentile spread; runs are fresh browser profiles.
//
//   node tests/web/bench.mjs [--build build-web/web] [--runs 3] [--seconds 20] [--fps-seconds 8]
//                            [--native-bench build-release/bench_battle_run] [--json FILE]
//                            [--scale 2]   (device pixels per CSS pixel: 1 draws a quarter of the pixels)
//                            [--crowd 300] (that many ground animals, as bench/models.cpp draws)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PHONE, REPO, READY_LINE, launch, open, phonePage, serve, waitForLine, waitForLineWithPrefix } from './browser.mjs';

let LEVEL = 10;
const SEED = 7;  // bench/battle_run.cpp plays the same battle

function parseArgs(argv) {
  const o = {
    build: path.join(REPO, 'build-web/web'),
    runs: 3,
    seconds: 20,
    fpsSeconds: 8,
    nativeBench: null,
    json: null,
    scale: PHONE.deviceScaleFactor,
    crowd: 0,
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--build') o.build = path.resolve(value());
    else if (a === '--runs') o.runs = Number(value());
    else if (a === '--seconds') o.seconds = Number(value());
    else if (a === '--fps-seconds') o.fpsSeconds = Number(value());
    else if (a === '--native-bench') o.nativeBench = path.resolve(value());
    else if (a === '--json') o.json = path.resolve(value());
    else if (a === '--scale') o.scale = Number(value());
    else if (a === '--crowd') o.crowd = Number(value());
    else if (a === '--level') LEVEL = Number(value());
    else throw new Error(`unknown option ${a} (known: --build, --runs, --seconds, --native-bench, --json)`);
  }
  if (!Number.isInteger(o.runs) || o.runs < 1) throw new Error('--runs: a whole number from 1');
  if (!(o.seconds >= 1)) throw new Error('--seconds: 1 or more');
  if (!(o.fpsSeconds >= 4)) throw new Error('--fps-seconds: 4 or more');
  if (!o.nativeBench) {
    for (const dir of ['build-release', 'build']) {
      for (const sub of ['', 'bench']) {
        const f = path.join(REPO, dir, sub, 'bench_battle_run');
        if (!o.nativeBench && fs.existsSync(f)) o.nativeBench = f;
      }
    }
  }
  return o;
}

export function percentile(values, p) {
  if (!values.length) return NaN;
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.max(0, Math.round(p * (v.length - 1))))];
}

const spread = (values) => ({ median: percentile(values, 0.5), p10: percentile(values, 0.1), p90: percentile(values, 0.9), n: values.length });
const fmt = (s, digits = 2) => `${s.median.toFixed(digits)} (${s.p10.toFixed(digits)}-${s.p90.toFixed(digits)})`;

// Frames drawn in each whole second after `skipMs`, from requestAnimationFrame timestamps.
export function fpsWindows(stamps, skipMs = 2000) {
  if (stamps.length < 2) return [];
  const start = stamps[0] + skipMs;
  const out = [];
  for (let t = start; t + 1000 <= stamps[stamps.length - 1]; t += 1000) {
    out.push(stamps.filter((s) => s >= t && s < t + 1000).length);
  }
  return out;
}

async function webRun(browser, url, seconds, scale) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await phonePage(ctx, { ...PHONE, deviceScaleFactor: scale });
    await open(page, url);
    await waitForLine(page, (t) => t === READY_LINE, 'level 10', 240000);
    await page.evaluate(() => {
      window.__stamps = [];
      const step = (t) => { window.__stamps.push(t); requestAnimationFrame(step); };
      requestAnimationFrame(step);
    });
    const bench = await waitForLineWithPrefix(page, 'TRAILSCOPE_BENCH ', 'the bench figures', (seconds + 120) * 1000);
    const stamps = await page.evaluate(() => window.__stamps);
    const summaryLine = page.lines.find((l) => l.startsWith('TRAILSCOPE_SUMMARY '));
    const summary = summaryLine ? JSON.parse(summaryLine.slice('TRAILSCOPE_SUMMARY '.length)) : {};
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    return { bench, stamps, summary, canvas };
  } finally {
    await ctx.close();
  }
}

function nativeRun(bin) {
  const r = spawnSync(bin, ['--benchmark_format=json'], { encoding: 'utf8', timeout: 900000, maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error(`${bin} exited ${r.status}: ${(r.stderr || '').trim().slice(-300)}`);
  const out = JSON.parse(r.stdout);
  const reps = out.benchmarks.filter((b) => b.run_type === 'iteration');
  if (!reps.length) throw new Error(`${bin}: no runs in its output`);
  return {
    medianMs: spread(reps.map((b) => b.medianMs)),
    p10Ms: spread(reps.map((b) => b.p10Ms)),
    p90Ms: spread(reps.map((b) => b.p90Ms)),
    frames: reps.map((b) => b.frames),
    context: { host: out.context.host_name, cpus: out.context.num_cpus, mhz: out.context.mhz_per_cpu, build: out.context.library_build_type },
  };
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(path.join(o.build, 'index.html'))) throw new Error(`${o.build}/index.html is missing (bash scripts/web-build.sh)`);
  const server = await serve(o.build);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trailscope-webbench-'));
  const { browser } = await launch({ profile: path.join(work, 'profile') });
  const runs = [];
  try {
    const base = `${server.url}?level=${LEVEL}&battle=1&seed=${SEED}&bench=1&nosw${o.crowd ? `&crowd=${o.crowd}` : ''}`;
    for (let i = 0; i < o.runs; ++i) {
      const drawn = await webRun(browser, `${base}&seconds=${o.fpsSeconds}`, o.fpsSeconds * 60, o.scale);
      const fps = fpsWindows(drawn.stamps);
      const r = await webRun(browser, `${base}&seconds=${o.seconds}&fast=1`, o.seconds * 10, o.scale);
      const logic = r.bench.logicMs || r.summary.logicMs || {};
      runs.push({ fps, logic, drawnFrames: drawn.stamps.length, canvas: drawn.canvas, result: r.summary.result,
                  triangles: drawn.bench.triangles, drawCalls: drawn.bench.drawCalls, textureBytes: drawn.bench.textureBytes });
      console.log(`web run ${i + 1}: ${fmt(spread(fps), 1)} fps, game logic ${logic.median?.toFixed(2)} ms a frame ` +
                  `(${logic.p10?.toFixed(2)}-${logic.p90?.toFixed(2)}), ${logic.frames} frames, result ${JSON.stringify(r.summary.result)}, ` +
                  `last frame ${drawn.bench.triangles} triangles in ${drawn.bench.drawCalls} draw calls, ` +
                  `${((drawn.bench.textureBytes || 0) / 1e6).toFixed(1)} MB of textures`);
    }
  } finally {
    await browser.close().catch(() => {});
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const web = {
    fps: spread(runs.map((r) => percentile(r.fps, 0.5))),
    fpsWindows: spread(runs.flatMap((r) => r.fps)),
    logicMedianMs: spread(runs.map((r) => r.logic.median)),
    logicP10Ms: spread(runs.map((r) => r.logic.p10)),
    logicP90Ms: spread(runs.map((r) => r.logic.p90)),
    canvas: runs[0].canvas,
  };
  console.log(`\nlevel ${LEVEL} battle, seed ${SEED}, drawn at ${web.canvas.join('x')} pixels; ${o.runs} runs (median of the runs' medians, 10th-90th percentile across runs)`);
  console.log(`  web      frames per second          ${fmt(web.fps, 1)}   (one-second windows: ${fmt(web.fpsWindows, 1)})`);
  console.log(`  web      game logic a frame (ms)    ${fmt(web.logicMedianMs)}   p10 ${fmt(web.logicP10Ms)}   p90 ${fmt(web.logicP90Ms)}`);
  let native = null;
  if (o.nativeBench) {
    native = nativeRun(o.nativeBench);
    console.log(`  native   game logic a frame (ms)    ${fmt(native.medianMs)}   p10 ${fmt(native.p10Ms)}   p90 ${fmt(native.p90Ms)}   (${path.relative(REPO, o.nativeBench)})`);
    console.log(`  web / native (median)               ${(web.logicMedianMs.median / native.medianMs.median).toFixed(2)} x`);
  } else {
    console.log('  native   (no bench_battle_run found: cmake --build build-release --target bench_battle_run)');
  }
  const report = { level: LEVEL, seed: SEED, seconds: o.seconds, fpsSeconds: o.fpsSeconds, viewport: `412x915@${o.scale}x`, web, native, runs };
  if (o.json) fs.writeFileSync(o.json, JSON.stringify(report, null, 2));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main().catch((e) => {
    console.error(`web bench: ${e.message}`);
    process.exit(2);
  });
}
