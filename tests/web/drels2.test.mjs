// The Dutch page in Debian's Chromium: a world that ends by a verdict writes its line and the
// next world starts in the same page, with the key that was waiting still in the buffer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchBrowser, openPage, withDiagnosis, sleep, countdown,
         secondPage } from './support.mjs';

let site;
let browser;
let page;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  page = await openPage(context, site.url);
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const has = (from, test) => page.lines().slice(from).some(test);

async function press(key, times, gapMs) {
  for (let i = 0; i < times; ++i) {
    await page.page.keyboard.press(key);
    await sleep(gapMs);
  }
}

test('the Dutch page starts its next world in the page, keeping the waiting key', () =>
  withDiagnosis('drels2 next world', page, async () => {
    await page.navigate('drels2.html');
    const world = await page.startWorld();

    // A fast world with short meals, both worms as short as keys make them, and "shorter" feed
    // points until one of them eats itself to length 0.
    await press('Minus', 6, 150);
    await press('ArrowDown', 10, 30);
    const verdict = (l) => /^PRINT 1 1 \d+ "worm [12] (uitgeput|verzadigd)/.test(l);
    // A meal or a coupling has ended when the title is printed over the message line.
    const ended = (l) => /^PRINT 1 1 \d+ "DRELs {15}"$/.test(l);
    // Keys are dropped while a worm eats and while the keyboard buffer is full, and random feed
    // points come often in a fast world, so a round may shorten a worm only part of the way, or
    // lose its F9 to a random point's meal. No random feed point comes while one is out, so once
    // the shortening point is placed the next meal is of it: a round waits for that meal (or
    // whatever else was under way) to end before it presses again, so that no point is moved
    // away before a slow machine's worm reaches it.
    const rounds = [];
    for (let round = 0; round < 40 && !has(world, verdict); ++round) {
      for (const worm of ['F5', 'F6']) {
        await press(worm, 1, 30);
        await press('F9', 26, 30);
      }
      const placed = page.lines().length;
      await press('F7', 1, 30);
      await press('F9', 1, 30);
      const started = Date.now();
      let end = 'nothing ended in 30 s';
      while (Date.now() - started < 30000) {
        if (has(world, verdict)) { end = 'the verdict'; break; }
        const meal = page.lines().slice(placed).find(ended);
        if (meal) {
          const eaten = page.lines().slice(placed)
            .filter((l) => /^PRINT 1 1 \d+ "DRELs /.test(l) && !ended(l)).pop();
          end = `a meal or coupling ended (last message: ${eaten ?? 'none'})`;
          break;
        }
        await sleep(100);
      }
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      rounds.push(`round ${round + 1}: ${end} after ${seconds} s`);
    }
    assert.ok(has(world, verdict),
              `no verdict came in ${rounds.length} rounds:\n${rounds.join('\n')}`);
    const appended = await page.waitForLine('the line', (l) => l.startsWith('APPEND '),
                                            { from: world, seconds: 15 });
    assert.equal(/^APPEND "(.*)"$/.exec(appended.line)[1].length, 55);
    // This key cuts the last pause short and stays in the buffer for the next world.
    await page.page.keyboard.press('Space');
    await page.waitForLine('the restart', (l) => l === 'RUN "drels2.exe"',
                           { from: appended.index, seconds: 10 });
    const next = await page.waitForLine('world 2', (l) => l === 'WORLD 2',
                                        { from: appended.index, seconds: 5 });
    const started = Date.now();
    // The waiting key ends the first countdown at once: its second page follows.
    await page.waitForLine('the about screen\'s second page', secondPage,
                           { from: next.index, seconds: 8 });
    assert.ok(Date.now() - started < 8000);
    assert.ok(!has(next.index, (l) => countdown(l)?.[1] === '15'),
              'the first countdown ran on: the waiting key was lost');
  }));
