// In headless Chromium: the picture's width on a 320 x 568 phone at ratio 3, and the worlds
// view's first paint with 10,000 records stored: the time from navigation to the first
// contentful paint (the browser's own paint timing) and to the view's mark after its first
// frame (charts and the first rows), and to the whole table, the median of several loads.
// Prints table rows.
//   node bench/web/worlds.mjs [--short]
import { createRequire } from 'node:module';
import { serveSite, chromiumPath, chromiumArgs } from '../../tests/web/support.mjs';

const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))(
  'playwright-core');
const loads = process.argv.includes('--short') ? 3 : 9;
const count = 10000;

// Records as the program writes them, a world's minutes and values varying; one line in a
// hundred a hand edit.
function storedFile() {
  const pad = (v, w) => String(v).padStart(w);
  const lines = [];
  for (let i = 0; i < count; ++i) {
    if (i % 100 === 99) {
      lines.push(`edited by hand ${i}`);
      continue;
    }
    const day = new Date(Date.UTC(2020, 0, 1) + i * 3600e3);
    const two = (v) => String(v).padStart(2, '0');
    const worm = (k) => [1 + (i * k) % 25, 1 + (i * (k + 1)) % 20, 1 + (i * (k + 2)) % 15];
    lines.push(`${two(day.getUTCMonth() + 1)}-${two(day.getUTCDate())}-${day.getUTCFullYear()},` +
               `${two(day.getUTCHours())}:00:00,${pad(i % 90, 3)} ${pad(i % 400, 6)} ` +
               `${worm(3).map((v) => pad(v, 2)).join(' ')} ${worm(7).map((v) => pad(v, 2)).join(' ')} ` +
               `${pad(i % 3, 2)} ${pad(i % 5, 2)} `);
  }
  return `${lines.join('\r\n')}\r\n`;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const site = await serveSite();
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true,
                                        args: chromiumArgs });
const text = storedFile();
const times = { paint: [], view: [], all: [] };
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.addInitScript((file) => {
    try {
      if (location.pathname.endsWith('worlds.html')) localStorage.setItem('drels_e/DRELS.txt', file);
    } catch {
      // about:blank
    }
  }, text);
  const page = await context.newPage();
  await page.goto(`${site.url}worlds.html?program=drels_e`);
  const got = await page.evaluate(() => new Promise((ok) => {
    const check = () => {
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
      const paint = performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
      if (mark('drels-worlds-all') !== undefined && paint !== undefined) {
        ok({ paint, view: mark('drels-worlds-painted'), all: mark('drels-worlds-all'),
             rows: document.querySelectorAll('#worlds tbody tr').length });
      } else {
        setTimeout(check, 20);
      }
    };
    check();
  }));
  if (got.rows !== count) throw new Error(`the view shows ${got.rows} of ${count} lines`);
  for (const key of Object.keys(times)) times[key].push(got[key]);
  await context.close();
}
{
  const context = await browser.newContext({ viewport: { width: 320, height: 568 },
                                             deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(`${site.url}index.html`);
  await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
  times.picture = await page.evaluate(() => document.getElementById('screen')
    .getBoundingClientRect().width);
  await context.close();
}
await browser.close();
await site.close();
const ms = (v) => `${v.toFixed(0)} ms`;
console.log(`| web page: picture width on a 320 x 568 touch phone at ratio 3 | ${times.picture.toFixed(1)} CSS px | ≥ 300 CSS px |`);
console.log(`| worlds view, ${count} records: first contentful paint, headless Chromium (median of ${loads}) | ${ms(median(times.paint))} | ≤ 200 ms |`);
console.log(`| worlds view, ${count} records: charts and first rows painted | ${ms(median(times.view))} | |`);
console.log(`| worlds view, ${count} records: the whole table added | ${ms(median(times.all))} | < 1000 ms |`);
