// The page in windows and screens of many sizes, in Chromium's device emulation: the picture
// equals the headless runner's pixel for pixel in device pixels where a whole factor fits (at
// device pixel ratios 1.25 and 1.5 too), is filtered where not even 1 fits, and the status, the
// links and the buttons stay in view; keys reach the program wherever the focus is, and only
// while it runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchBrowser, openPage, withDiagnosis, countdown,
         secondPage } from './support.mjs';
import { headlessTrace, headlessPicture, findPicture } from './picture.mjs';
import { decodePng } from './image.mjs';

let site;
let browser;
let candidates;  // the runner's pictures of the first countdown's prints, each { line, picture }

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  // The picture is decided by what was printed: one picture for each print of the countdown's
  // first seconds, taken just after it.
  const prints = (await headlessTrace(6)).filter(({ line }) => countdown(line));
  candidates = [];
  for (const { at, line } of prints) {
    candidates.push({ line, picture: await headlessPicture(at + 0.01) });
  }
});

after(async () => {
  await browser?.close();
  await site?.close();
});

// What the page shows where: the canvas in CSS pixels, its factor, and every control's box.
function measure(page) {
  return page.page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const ids = ['statistics', 'worlds', 'full-screen', 'keys-toggle', 'status'];
    return {
      screen: box(document.getElementById('screen')),
      factor: Module.drelsCanvas.factor,
      ratio: window.devicePixelRatio,
      viewport: { width: document.documentElement.clientWidth, height: window.innerHeight },
      controls: Object.fromEntries(ids.map((id) => [id, box(document.getElementById(id))])),
      other: box(document.querySelector('#bar a:not(#statistics)')),
    };
  });
}

// Every control whole inside the window, none over the picture.
function assertInView(m, what) {
  const controls = { ...m.controls, 'other page': m.other };
  for (const [name, r] of Object.entries(controls)) {
    assert.ok(r.left >= 0 && r.top >= 0 && r.right <= m.viewport.width + 0.5 &&
              r.bottom <= m.viewport.height + 0.5,
              `${what}: ${name} at ${JSON.stringify(r)} is not whole in ${JSON.stringify(m.viewport)}`);
    const overlaps = r.left < m.screen.right - 0.5 && r.right > m.screen.left + 0.5 &&
                     r.top < m.screen.bottom - 0.5 && r.bottom > m.screen.top + 0.5;
    assert.ok(!overlaps, `${what}: ${name} lies over the picture`);
  }
}

// The page's screenshot in device pixels holds exactly one of the runner's pictures, each of
// its pixels a factor x factor square at the canvas's place. Taken just after a print of the
// countdown that the runner made too; the next print may come before the screenshot, so any of
// the runner's pictures will do, and a few prints are tried.
async function assertPixelExact(page, m) {
  const near = { x: m.screen.left * m.ratio, y: m.screen.top * m.ratio };
  let fewest = Infinity;
  for (let attempt = 0; attempt < 4; ++attempt) {
    await page.waitForLine('a print of the countdown that the runner made too',
                           (l) => candidates.some((c) => c.line === l),
                           { from: page.lines().length });
    const shot = decodePng(await page.page.screenshot());
    for (const { picture } of candidates) {
      const found = findPicture(shot, picture, m.factor, near);
      if (found.mismatch === 0) return;
      fewest = Math.min(fewest, found.mismatch);
    }
  }
  assert.fail(`the page's picture is none of the runner's: ${fewest} device pixels differ at ` +
              `best (factor ${m.factor}, near ${JSON.stringify(near)})`);
}

const cases = [
  { name: '800 x 500', viewport: { width: 800, height: 500 }, ratio: 1, factor: 1 },
  { name: '1280 x 800 at ratio 1.25', viewport: { width: 1280, height: 800 }, ratio: 1.25,
    factor: 2 },
  { name: '1280 x 800 at ratio 1.5', viewport: { width: 1280, height: 800 }, ratio: 1.5,
    factor: 2 },
  { name: '320 x 480 at ratio 2', viewport: { width: 320, height: 480 }, ratio: 2, factor: 1 },
  // A small touch phone: the keys of the screen do not fit below the picture as well.
  { name: '320 x 568 touch at ratio 2', viewport: { width: 320, height: 568 }, ratio: 2,
    touch: true, factor: 1 },
  { name: '1920 x 1080', viewport: { width: 1920, height: 1080 }, ratio: 1, factor: 2 },
  { name: '3840 x 2160', viewport: { width: 3840, height: 2160 }, ratio: 1, factor: 4 },
  // Where a whole factor leaves too much of the window black, a screen of ratio 1 keeps it.
  { name: '1366 x 768', viewport: { width: 1366, height: 768 }, ratio: 1, factor: 1 },
  // Phones at ratio 3, whose whole factor 1 would leave a thumbnail (213 of 320 pixels): the
  // picture fills the width, filtered, and stays in view when the page is scrolled to the keys.
  { name: '320 x 568 touch at ratio 3', viewport: { width: 320, height: 568 }, ratio: 3,
    touch: true, factor: 0, width: 320 },
  { name: '390 x 664 touch at ratio 3', viewport: { width: 390, height: 664 }, ratio: 3,
    touch: true, factor: 0, width: 390 },
  { name: '360 x 740 touch at ratio 3', viewport: { width: 360, height: 740 }, ratio: 3,
    touch: true, factor: 0, width: 360 },
];

// Scrolled to the last key of the screen, the picture is still whole in view and no key
// hides under it.
async function assertPictureStaysWithKeys(page, what) {
  const seen = await page.page.evaluate(() => {
    if (!document.getElementById('keys').classList.contains('shown')) {
      document.getElementById('keys-toggle').click();
    }
    const keys = [...document.querySelectorAll('#keys button')];
    keys[keys.length - 1].scrollIntoView({ block: 'end' });
    const box = (e) => e.getBoundingClientRect().toJSON();
    return { scrolled: window.scrollY, screen: box(document.getElementById('screen')),
             last: box(keys[keys.length - 1]), height: window.innerHeight };
  });
  assert.ok(seen.screen.top >= -0.5 && seen.screen.bottom <= seen.height + 0.5,
            `${what}: scrolled by ${seen.scrolled} to the last key, the picture is at ` +
            `${JSON.stringify(seen.screen)}`);
  assert.ok(seen.last.top >= seen.screen.bottom - 0.5 && seen.last.bottom <= seen.height + 0.5,
            `${what}: the last key at ${JSON.stringify(seen.last)} is not in view below the ` +
            `picture at ${JSON.stringify(seen.screen)}`);
}

for (const c of cases) {
  test(`${c.name}: the picture is the runner's or fills the width, the controls in view`,
       async () => {
         const context = await browser.newContext({ viewport: c.viewport,
                                                    deviceScaleFactor: c.ratio,
                                                    hasTouch: !!c.touch, isMobile: !!c.touch });
         const page = await openPage(context, site.url);
         await withDiagnosis(`layout ${c.name}`, page, async () => {
           await page.navigate('index.html');
           await page.waitForLine('the first countdown', (l) => countdown(l)?.[1] === '20');
           const m = await measure(page);
           assert.equal(m.factor, c.factor, `the picture's factor at ${c.name}`);
           assertInView(m, c.name);
           if (c.factor > 0) {
             await assertPixelExact(page, m);
           } else {
             const width = m.screen.right - m.screen.left;
             assert.ok(Math.abs(width - c.width) <= 1, `${c.name}: the picture is ${width} wide`);
           }
           if (c.touch) await assertPictureStaysWithKeys(page, c.name);
         });
         await context.close();
       });
}

test('800 x 400: too small for 1, the picture is filtered and fits, the end is said in view',
     async () => {
       const context = await browser.newContext({ viewport: { width: 800, height: 400 } });
       const page = await openPage(context, site.url);
       await withDiagnosis('layout 800 x 400', page, async () => {
         await page.navigate('index.html');
         await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
         const m = await measure(page);
         assert.equal(m.factor, 0, 'a whole factor where 1 does not fit');
         assertInView(m, '800 x 400');
         // Filtered: a shrunk stroke becomes a fainter one, in colours between the palette's;
         // nearest-neighbour would give palette colours only, and drop strokes.
         const shot = decodePng(await page.page.screenshot({
           clip: { x: m.screen.left, y: m.screen.top, width: m.screen.right - m.screen.left,
                   height: m.screen.bottom - m.screen.top } }));
         const palette = new Set(['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa',
                                  'aa5500', 'aaaaaa', '555555', '5555ff', '55ff55', '55ffff',
                                  'ff5555', 'ff55ff', 'ffff55', 'ffffff']);
         let between = 0;
         for (let i = 0; i < shot.rgba.length; i += 4) {
           if (!palette.has(shot.rgba.subarray(i, i + 3).toString('hex'))) ++between;
         }
         assert.ok(between > 1000, `only ${between} filtered pixels`);
         assert.ok(m.screen.bottom - m.screen.top <= 400 && m.screen.right <= 800);

         await page.startWorld();
         await page.pressUntilAppended(page.lines().length);
         await page.page.waitForFunction(
           () => document.getElementById('status').textContent.includes('has ended'));
         assertInView(await measure(page), '800 x 400 after the end');
       });
       await context.close();
     });

test('keys reach the program wherever the focus is, and the browser once it has ended',
     async () => {
       const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
       const page = await openPage(context, site.url);
       await withDiagnosis('layout focus', page, async () => {
         await page.navigate('index.html');
         await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
         // Space on the full-screen button ends the countdown and presses no button.
         await page.page.focus('#full-screen');
         let from = page.lines().length;
         await page.page.keyboard.press('Space');
         await page.waitForLine('the second page', secondPage, { from });
         // Enter on a link ends the second countdown and follows no link.
         await page.page.focus('#statistics');
         from = page.lines().length;
         await page.page.keyboard.press('Enter');
         await page.waitForLine('the world', (l) => l === 'PRINT 1 1 7 "DRELs               "',
                                { from });
         assert.equal(await page.page.evaluate(() => document.fullscreenElement), null);
         assert.ok(page.page.url().endsWith('index.html'), page.page.url());
         // F5 on the other page's link selects worm 1 and reloads nothing.
         await page.page.evaluate(() => { globalThis.drelsStillHere = true; });
         await page.page.focus('#bar a:not(#statistics)');
         for (let i = 0; i < 20; ++i) {
           from = page.lines().length;
           await page.page.keyboard.press('F5');
           try {
             await page.waitForLine('worm 1 selected', (l) => /^PRINT 1 1 \d+ "DRELs 1\./.test(l),
                                    { from, seconds: 1 });
             break;
           } catch {
             // ignored while a worm ate
           }
         }
         assert.ok(page.lines().includes('KEY F5 kept'), 'F5 reached the browser');
         assert.equal(await page.page.evaluate(() => globalThis.drelsStillHere), true);
         // Once the program has ended, F5 is the browser's again (to reload the page).
         await page.pressUntilAppended(page.lines().length);
         const end = await page.waitForLine('the end', (l) => l === 'END', { seconds: 15 });
         await page.page.keyboard.press('F5');
         await page.waitForLine('F5 left to the browser', (l) => l === 'KEY F5 passed',
                                { from: end.index });
       });
       await context.close();
     });
