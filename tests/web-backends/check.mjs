// Loads the backends page three times in headless Chromium on one profile: every check must pass
// each time, and each load must find the count the one before stored (the first load also makes
// the folder; the later ones change only the file).
//   node check.mjs URL PROFILE_DIR
import { createRequire } from 'node:module';

// puppeteer-core as the browser tests install it (tests/web), or from PUPPETEER_FROM (a folder).
const from = process.env.PUPPETEER_FROM ? `${process.env.PUPPETEER_FROM}/package.json` : new URL('../web/package.json', import.meta.url);
const puppeteer = createRequire(from)('puppeteer-core');

const [url, profile] = process.argv.slice(2);
const args = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const failures = [];
const loads = [];
for (let run = 0; run < 3; ++run) {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile, args });
  const page = await browser.newPage();
  let done;
  const finished = new Promise((r) => { done = r; });
  let checks = 0;
  page.on('console', (m) => {
    const t = m.text();
    const c = /^CHECK (\S+) (ok|FAIL)(.*)$/.exec(t);
    if (c) {
      ++checks;
      if (c[2] !== 'ok') failures.push(`load ${run + 1}: ${c[1]}:${c[3]}`);
    }
    const l = /^LOADS (\d+)$/.exec(t);
    if (l) loads.push(Number(l[1]));
    if (t === 'CHECKS_DONE') done(true);
  });
  page.on('pageerror', (e) => { failures.push(`load ${run + 1}: page error ${e.message}`); done(false); });
  await page.goto(url);
  const ok = await Promise.race([finished, new Promise((r) => setTimeout(() => r(false), 60000))]);
  if (!ok) failures.push(`load ${run + 1}: the checks did not finish within 60 s`);
  console.log(`load ${run + 1}: ${checks} checks`);
  await browser.close();
}
if (loads.join() !== '0,1,2') failures.push(`the stored count read ${loads.join(', ')} over the three loads, not 0, 1, 2`);
for (const f of failures) console.log(`FAIL ${f}`);
console.log(failures.length ? 'web backends: FAILED' : 'web backends: ok');
process.exit(failures.length ? 1 : 0);
