// One body of steps for each browser engine (engines.mjs's drivers): the about screen pixel for
// pixel the headless runner's, keys that end the countdowns and start a world, F5 then F1 that
// make worm 1 longer, Enter that writes the record the download then holds, and both pages
// that load and run without the site after that visit.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { serveSite, artifactsDir, countdown, secondPage } from './support.mjs';
import { launchEngine, traceScript, tracePage, unavailable } from './engines.mjs';
import { decodePng, compareScaled } from './image.mjs';
import { headlessRun } from './reference.mjs';

const worldLine = 'PRINT 1 1 7 "DRELs               "';
const shareOutPhrase = 'l24o3efg';  // a mating's, for each unit that changes hands
const worm1Panel = (line) => /^PRINT 1 57 \d+ "(..) (..) (..)"$/.exec(line);

// `silent`: the engine cannot sound in a test, so the page runs as in a browser without
// WebAudio, the same steps on the same clock.
// An engine that cannot run here is skipped with the reason, unless DRELS_ALL_ENGINES is set
// (as scripts/test-web.sh sets it, having installed them all): then its steps fail.
export function engineSteps(engine, { silent = false } = {}) {
  const missing = unavailable(engine);
  if (missing && process.env.DRELS_ALL_ENGINES) {
    test(`${engine} runs here`, () => assert.fail(`cannot run ${engine}: ${missing}`));
    return;
  }
  const skip = missing;
  let site;
  let driver;
  let page;
  let written = null;  // the record that Enter wrote

  before(async () => {
    if (skip) return;
    site = await serveSite(undefined, { inject: traceScript({ silent }) });
    driver = await launchEngine(engine);
    page = tracePage(driver);
  });

  after(async () => {
    await driver?.close();
    await site?.close();
  });

  // A failing step says what the page traced and keeps a screenshot of it.
  const step = (name, body) => test(`${engine}: ${name}`, { skip: skip ?? false }, async () => {
    try {
      await body();
    } catch (error) {
      throw new Error(`${error.message}\n${await describe(name)}`, { cause: error });
    }
  });

  async function describe(name) {
    const lines = [`${engine} ${driver?.version ?? ''}`];
    try {
      await mkdir(artifactsDir, { recursive: true });
      const shot = join(artifactsDir, `${engine}_${name.replace(/[^A-Za-z0-9]+/g, '_')}.png`);
      await writeFile(shot, await driver.screenshot('body'));
      lines.push(`screenshot: ${shot}`);
      lines.push(`status: ${await driver.evaluate(
        () => document.getElementById('status')?.textContent)}`);
    } catch (e) {
      lines.push(`(no screenshot: ${e.message})`);
    }
    const all = await page.lines().catch(() => []);
    lines.push(`last trace lines (${all.length} in all):`,
               ...all.filter((l) => l !== 'POLL').slice(-40).map((l) => `  ${l}`));
    return lines.join('\n');
  }

  step('the about screen is the headless runner\'s, pixel for pixel', async () => {
    // The runner's moments of the about screen's first page: each countdown line it prints
    // before the second page, and a tenth of a second later its picture (a tick is half a
    // second).
    const runner = await headlessRun({ seconds: 30 });
    const momentOf = new Map();
    for (const [t, line] of runner.trace) {
      if (secondPage(line)) break;
      if (countdown(line) && !momentOf.has(line)) momentOf.set(line, t + 0.1);
    }
    await page.goto(`${site.url}index.html`);
    // The silent fanfare that opens the about screen keeps its time, as the desktop's does.
    const fanfare = await page.waitForLine('the fanfare', (l) => l.startsWith('PLAY '));
    const welcome = await page.waitForLine('the about text', (l) => l.startsWith('PRINT 9 1 '),
                                           { from: fanfare.index });
    const silence = page.times[welcome.index] - page.times[fanfare.index];
    assert.ok(silence >= 600, `the fanfare's silence lasted ${silence} ms, not its 667`);
    await page.waitForLine('the countdown', (l) => countdown(l) !== null, { from: welcome.index });
    // Once the browser has painted the canvas as it stands (two animation frames: a busy
    // browser paints late), the screenshot shows the page at some moment between the last
    // countdown line traced before and the last one traced after it, or the one before them
    // (a browser that paints later still): it has to be the runner's picture of one of those
    // moments. When one of them is a line the runner does not print (the seconds left are
    // read from the clock, so a tick of the page may show a number one off the runner's, in
    // the other colour), the screenshot cannot be judged and is taken again.
    for (let attempt = 0; ; ++attempt) {
      assert.ok(attempt < 10, 'no screenshot showed a moment that the headless run has too');
      const ticks = (await page.lines()).flatMap((l, i) => (countdown(l) ? [i] : []));
      const from = ticks.at(-2) ?? ticks.at(-1);
      await driver.evaluate(() => new Promise((ok) => {
        requestAnimationFrame(() => requestAnimationFrame(ok));
      }));
      const png = await driver.screenshot('#screen');
      const shot = decodePng(png);
      const seen = (await page.lines()).slice(from);
      assert.ok(!seen.some(secondPage), 'the first countdown ended before a screenshot matched');
      const moments = [...new Set(seen.filter((l) => countdown(l)))];
      if (!moments.every((l) => momentOf.has(l))) continue;
      let difference = null;
      for (const line of moments) {
        const d = compareScaled(shot, await runner.pictureAt(momentOf.get(line)));
        if (d === null) return;
        difference ??= `after ${line}: ${d}`;
      }
      await mkdir(artifactsDir, { recursive: true });
      const path = join(artifactsDir, `${engine}_about_screen.png`);
      await writeFile(path, png);
      assert.fail(`the picture is none of the runner's after ${moments.join(', ')}; ` +
                  `${difference} (the page's picture: ${path})`);
    }
  });

  step('keys end the countdowns and start a world', async () => {
    await page.pressUntil('Space', 'the second page of the about screen', secondPage);
    const from = (await page.lines()).length;
    await driver.press('Space');
    await page.waitForLine('the world to start', (l) => l === worldLine, { from });
    // F7 (the feed point) is selected at the start: F1 places a feed point, with its signal.
    const signal = await page.pressUntil('F1', 'the feed point signal',
                                         (l) => l === 'PLAY "l24o4a-"');
    if (silent) {
      // The page says it runs silent, and the signal took its time without samples.
      await page.waitForLine('the next line after the signal', () => true,
                             { from: signal.index + 1 });
      assert.ok(!(await page.lines()).some((l) => l.startsWith('SOUND ')), 'a tune was played');
      assert.match(await driver.evaluate(() => document.getElementById('status').textContent),
                   /no sound/);
    } else {
      // Its samples as the desktop plays them: a 1/24 note at tempo 120, 4000 samples at 48 kHz.
      await page.waitForLine('the signal through WebAudio', (l) => l === 'SOUND 4000',
                             { from: signal.index, seconds: 5 });
    }
  });

  // F1's answer is "DRELs longer" in the message field, in worm 1's colour of the moment (its
  // head colour while it chases worm 2), and the panel's length one more. A mating's share-out
  // (its phrase, a unit at a time) changes the lengths too and reprints the message with the
  // panel: when one came between, F5 and F1 are tried again.
  step('F5 then F1 makes worm 1 longer on the panel', async () => {
    const longerLine = (l) => /^PRINT 1 1 \d+ "DRELs longer/.test(l);
    for (let attempt = 0; ; ++attempt) {
      assert.ok(attempt < 5, 'a share-out came between F1 and the panel every time');
      await page.pressUntil('F5', 'worm 1 selected', (l) => /^PRINT 1 1 \d+ "DRELs 1\./.test(l));
      await page.waitForLine('the panel', (l) => worm1Panel(l) !== null);
      const longer = await page.pressUntil('F1', 'worm 1 longer', longerLine);
      const { index: after, line: afterLine } = await page.waitForLine(
        'the panel after F1', (l) => worm1Panel(l) !== null, { from: longer.index });
      const lines = await page.lines();
      const before = lines.slice(0, longer.index).findLastIndex((l) => worm1Panel(l));
      if (lines.slice(before, after).includes(`PLAY "${shareOutPhrase}"`)) continue;
      const was = Number(worm1Panel(lines[before])[1]);
      const is = Number(worm1Panel(afterLine)[1]);
      assert.equal(is, Math.min(was + 1, 25), `worm 1's length went from ${was} to ${is}`);
      break;
    }
    const keys = (await page.lines()).filter((l) => l.startsWith('KEY F'));
    assert.ok(keys.length > 0 && keys.every((l) => l.endsWith(' kept')),
              `keys the browser acted on too: ${keys}`);
  });

  step('Enter writes the record, and the download holds it', async () => {
    let record = null;
    for (let attempt = 0; attempt < 20 && record === null; ++attempt) {
      const from = (await page.lines()).length;
      await driver.press('Enter');
      // Enter is ignored while a worm eats; once it was taken, the next presses only cut the
      // pause before the line short.
      try {
        const { line } = await page.waitForLine('the line appended', (l) => l.startsWith('APPEND '),
                                                { from, seconds: 1 });
        record = /^APPEND "(.*)"$/.exec(line)[1];
      } catch {
        // not yet
      }
    }
    assert.ok(record !== null, 'Enter never wrote the line');
    assert.equal(record.length, 55, `record "${record}"`);
    await page.waitForLine('the end of the program', (l) => l === 'END', { seconds: 15 });
    // The file the browser saved, byte for byte.
    const saved = await driver.download('#statistics');
    assert.equal(saved.name, 'DRELS.txt');
    assert.equal(saved.text, `${record}\r\n`);
    written = record;
  });

  step('the worlds view shows that record as a world', async () => {
    assert.ok(written, 'no record was written');
    await driver.goto(`${site.url}worlds.html?program=drels_e`);
    const deadline = Date.now() + 10000;
    let rows = [];
    while (rows.length === 0 && Date.now() < deadline) {
      rows = await driver.evaluate(() => [...document.querySelectorAll('#worlds tbody tr')]
        .map((tr) => [...tr.cells].map((td) => td.textContent.trim())));
      if (rows.length === 0) await new Promise((ok) => setTimeout(ok, 100));
    }
    // The record's date and time, and its numbers as they stand in it.
    const [, month, day, year, time, rest] = /^(\d\d)-(\d\d)-(\d{4}),([\d:]{8}),(.*)$/
      .exec(written);
    const numbers = rest.trim().split(/ +/);
    assert.deepEqual(rows.map((r) => r.slice(0, 7)), [[
      '1', `${year}-${month}-${day} ${time}`, numbers[0], numbers[1], numbers.slice(2, 5).join(' '),
      numbers.slice(5, 8).join(' '), numbers.slice(8, 10).join(' ')]], `the record ${written}`);
  });

  step('both pages load and run without the site, after that visit', async () => {
    const ready = await driver.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true),
      new Promise((ok) => setTimeout(() => ok(false), 10000))]));
    assert.ok(ready, 'no service worker got ready in 10 s');
    site.setOffline(true);
    for (const path of ['index.html', 'drels2.html']) {
      await page.goto(site.url + path);
      await page.waitForLine(`the countdown of ${path}`, (l) => countdown(l) !== null);
    }
  });
}
