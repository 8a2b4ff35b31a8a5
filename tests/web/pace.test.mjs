// The world's pace follows its delay on the page's own clock (Playwright's virtual one, stood
// still but for the steps of the test, so the program's work takes no time on it): at the start
// speed a pass every 100 ms, and at delayCount 1.5625 one every 2 ms, where the passes run ahead
// of the clock in bursts of a frame, the page sleeping once a burst instead of once a pass.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, openPage, withDiagnosis, noAudio, stampLines,
         paceBetweenTunes } from './support.mjs';

const served = siteAndBrowser();

// The pace of the passes traced from line `from` on (see paceBetweenTunes).
function paceOf(stamped, from) {
  const times = (test) => stamped.slice(from).filter(([line]) => test(line)).map(([, at]) => at);
  return paceBetweenTunes(times((l) => l === 'POLL'), times((l) => l.startsWith('PLAY ')));
}

test('the world keeps its delay\'s pace, and at its fastest sleeps once a frame', async () => {
  const context = await served.browser.newContext();
  await context.addInitScript(noAudio);
  const page = await openPage(context, served.site.url);
  await page.page.addInitScript(stampLines);
  await page.page.clock.install();
  await withDiagnosis('pace', page, async () => {
    await page.navigate('index.html');
    await page.startWorldOnStillClock();
    const stamped = () => page.page.evaluate(() => globalThis.drelsStamped);
    // Runs the clock on until the passes between tunes have taken at least 2 s (a worm eating
    // plays a tune each pass), for at most a minute.
    const measure = async (what) => {
      const from = (await stamped()).length;
      let pace = { ms: 0 };
      for (let i = 0; i < 600 && pace.ms < 2000; ++i) {
        await page.page.clock.runFor(100);
        if (i % 10 === 9) pace = paceOf(await stamped(), from);
      }
      assert.ok(pace.ms >= 2000, `${what}: only ${pace.ms} ms of passes between tunes in a minute`);
      return pace;
    };

    const start = await measure('the start speed');
    assert.ok(Math.abs(start.perSecond - 10) < 0.1,
              `at the start speed ${start.perSecond} passes a second, not 10`);

    // Presses of '-' halve the delay (a worm eating ignores the key) until row 1 shows it at
    // 1.5625, rounded: 2.
    let shown = null;
    for (let press = 0; press < 40 && shown !== '2'; ++press) {
      const from = (await stamped()).length;
      await page.page.keyboard.press('Minus');
      await page.page.clock.runFor(300);
      for (const [line] of (await stamped()).slice(from)) {
        shown = /^PRINT 1 1 \d+ "DRELs faster +(\d+)"$/.exec(line)?.[1] ?? shown;
      }
    }
    assert.equal(shown, '2', 'the presses of - never made the world its fastest with a delay');
    const fast = await measure('delayCount 1.5625');
    assert.ok(Math.abs(fast.perSecond - 500) < 5,
              `at delayCount 1.5625 ${fast.perSecond} passes a second, not 500`);
    assert.ok(fast.sleepsPerSecond < 65,
              `at delayCount 1.5625 ${fast.sleepsPerSecond} sleeps a second, not one a frame`);
  });
  await context.close();
});
