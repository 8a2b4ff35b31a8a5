// The English page in Debian's Chromium: the about screen and its countdowns, a world with sound
// and panel, keys that reach the program instead of the browser, and DRELS.txt in the browser's
// storage, downloaded from the page and kept across a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { serveSite, launchBrowser, openPage, withDiagnosis, sleep, countdown,
         secondPage } from './support.mjs';

let site;
let browser;
let page;  // the helpers of openPage, shared by the steps below, which run in order

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  // A time zone far from the machine's, so that the record shows the browser's local time.
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 },
                                             timezoneId: 'Pacific/Kiritimati',
                                             acceptDownloads: true });
  page = await openPage(context, site.url);
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const step = (name, body) => test(name, () => withDiagnosis(`drels_e ${name}`, page, body));

// Presses `key` until the program shows it acted (a worm eating ignores keys), and returns the
// trace line that showed it.
async function pressUntil(key, what, test, seconds = 1.5) {
  for (let attempt = 0; attempt < 20; ++attempt) {
    const from = page.lines().length;
    await page.page.keyboard.press(key);
    try {
      return await page.waitForLine(what, test, { seconds, from });
    } catch {
      // ignored while a worm ate: press again
    }
  }
  throw new Error(`the program never acted on ${key}: waited for ${what}`);
}

// Non-black pixels of the picture in the given text rows (1-30), columns (1-80).
async function inkIn(rows, columns) {
  return page.page.evaluate(([r, c]) => {
    const { data } = Module.drelsCanvas.picture;  // 640 x 480 RGBA
    let ink = 0;
    for (let y = (r[0] - 1) * 16; y < r[1] * 16; ++y) {
      for (let x = (c[0] - 1) * 8; x < c[1] * 8; ++x) {
        const i = (y * 640 + x) * 4;
        if (data[i] | data[i + 1] | data[i + 2]) ++ink;
      }
    }
    return ink;
  }, [rows, columns]);
}

// The lengths, thicknesses and stretches the panel printed for worm 1 in a trace line.
const worm1Panel = (line) => /^PRINT 1 57 \d+ "(..) (..) (..)"$/.exec(line);

step('the about screen appears and its countdowns run on the clock', async () => {
  await page.navigate('index.html');
  const first = await page.waitForLine('the first countdown at 20 s',
                                       (l) => countdown(l)?.[1] === '20');
  const at20 = Date.now();
  await page.waitForLine('the countdown at 18 s', (l) => countdown(l)?.[1] === '18',
                         { from: first.index });
  const seconds = (Date.now() - at20) / 1000;
  assert.ok(seconds > 1.4 && seconds < 3.5, `20 s to 18 s took ${seconds} s`);
  const frame = await page.page.evaluate(() => globalThis.drelsFirstFrameMs);
  assert.ok(frame > 0, 'the page noted no first frame');
  assert.ok(await inkIn([9, 25], [1, 80]) > 1000, 'the about text is not on the canvas');
  // 1400 x 1100, the controls below the picture: scaled by 2 and centred across the window.
  const [factor, left, width] = await page.page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [Module.drelsCanvas.factor, r.left, r.width];
  });
  assert.equal(factor, 2);
  assert.ok(Math.abs(width - 1280) <= 1 && Math.abs(left - 60) <= 1, `at ${left}, ${width} wide`);
});

step('Alt+Enter puts the page in full screen, keys of the screen and all, and back; no key',
     async () => {
  const from = page.lines().length;
  const fullScreen = () => page.page.evaluate(() => document.fullscreenElement?.id ?? null);
  await page.page.keyboard.press('Alt+Enter');
  await page.page.waitForFunction(() => document.fullscreenElement?.id === 'app');
  assert.ok(await page.page.evaluate(() => document.fullscreenElement.contains(
    document.getElementById('keys')) && document.fullscreenElement.contains(
    document.getElementById('screen'))), 'the keys of the screen are left out of full screen');
  await page.page.keyboard.press('Alt+Enter');
  await page.page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await fullScreen(), null);
  // Still the first countdown: Alt+Enter did not reach the program as a key.
  await page.waitForLine('the countdown going on', (l) => countdown(l) !== null, { from });
  assert.ok(!page.lines().slice(from).some(secondPage), 'Alt+Enter ended the countdown');
});

step('keys end the countdowns and start a world with sound and panel', async () => {
  await pressUntil('Space', 'the second page of the about screen',
                   secondPage);
  const from = page.lines().length;
  await page.page.keyboard.press('Space');
  await page.waitForLine('the world to start', (l) => l === 'PRINT 1 1 7 "DRELs               "',
                         { from });
  // F7 (the feed point) is selected at the start: F1 places a feed point, with its signal.
  await pressUntil('F1', 'the feed point signal', (l) => l === 'PLAY "l24o4a-"');
  // Its samples as the desktop plays them: a 1/24 note at tempo 120 is 4000 samples at 48 kHz.
  await page.waitForLine('the signal through WebAudio', (l) => l === 'SOUND 4000',
                         { seconds: 5 });
  // Running, or suspended by the page itself after a second of silence.
  const state = await page.page.evaluate(
    () => (Module.drelsAudio?.idle ? 'idle' : Module.drelsAudio?.context?.state));
  assert.ok(state === 'running' || state === 'idle', `the audio is ${state}`);
  await pressUntil('F5', 'worm 1 selected', (l) => /^PRINT 1 1 \d+ "DRELs 1\./.test(l));
  await page.waitForLine('the panel', (l) => l.startsWith('PRINT 1 42 7 "Len Rad Spd:"'));
  await sleep(300);
  assert.ok(await inkIn([1, 1], [30, 80]) > 100, 'the panel is not on the canvas');
});

step('F5 then F1 makes worm 1 longer on the panel, and the page stays', async () => {
  await page.page.evaluate(() => { globalThis.drelsStillHere = true; });
  const from = page.lines().length;
  // F1's answer comes in worm 1's colour of the moment (its head colour in a chase); when a
  // mating's share-out (its phrase) came between, which changes the lengths too, F5 and F1 are
  // tried again.
  for (let attempt = 0; ; ++attempt) {
    assert.ok(attempt < 5, 'a share-out came between F1 and the panel every time');
    await pressUntil('F5', 'worm 1 selected', (l) => /^PRINT 1 1 \d+ "DRELs 1\./.test(l));
    const longer = await pressUntil('F1', 'worm 1 longer',
                                    (l) => /^PRINT 1 1 \d+ "DRELs longer/.test(l));
    const { index: after, line: afterLine } = await page.waitForLine(
      'the panel after F1', (l) => worm1Panel(l), { from: longer.index });
    const lines = page.lines();
    const before = lines.slice(0, longer.index).findLastIndex((l) => worm1Panel(l));
    if (lines.slice(before, after).includes('PLAY "l24o3efg"')) continue;
    const was = Number(worm1Panel(lines[before])[1]);
    const is = Number(worm1Panel(afterLine)[1]);
    assert.equal(is, Math.min(was + 1, 25), `worm 1's length went from ${was} to ${is}`);
    break;
  }
  assert.equal(await page.page.evaluate(() => globalThis.drelsStillHere), true, 'page reloaded');
  const kept = page.lines().slice(from).filter((l) => l.startsWith('KEY '));
  for (const code of ['F5', 'F1']) {
    assert.ok(kept.includes(`KEY ${code} kept`), `${code} reached the browser: ${kept}`);
  }
  assert.ok(!page.lines().slice(from).some((l) => l.startsWith('WORLD ')), 'a new world began');
});

step('F3, Escape, the arrows and Space reach the program, not the browser', async () => {
  const from = page.lines().length;
  for (const key of ['F3', 'ArrowUp', 'ArrowDown', 'Space']) {
    await page.page.keyboard.press(key);
    await sleep(150);
  }
  // Escape brings back the about screen: end both countdowns with a key again.
  await pressUntil('Escape', 'the about screen again', (l) => countdown(l)?.[1] === '20', 3);
  const seen = page.lines().slice(from).filter((l) => l.startsWith('KEY '));
  for (const code of ['F3', 'ArrowUp', 'ArrowDown', 'Space', 'Escape']) {
    assert.ok(seen.includes(`KEY ${code} kept`), `${code} reached the browser: ${seen}`);
  }
  assert.equal(await page.page.evaluate(() => window.scrollY), 0, 'the page scrolled');
  await pressUntil('Space', 'the second page', secondPage);
  const world = page.lines().length;
  await page.page.keyboard.press('Space');
  await page.waitForLine('the world again', (l) => l === 'PRINT 1 1 7 "DRELs               "',
                         { from: world });
});

let written;  // the lines the program appended, each with its CR LF

async function downloadStatistics() {
  const [download] = await Promise.all([page.page.waitForEvent('download'),
                                        page.page.click('text=DRELS.txt')]);
  assert.equal(download.suggestedFilename(), 'DRELS.txt');
  return readFile(await download.path(), 'latin1');
}

step('Enter writes the line, and the link downloads exactly the lines written', async () => {
  const from = page.lines().length;
  const record = await page.pressUntilAppended(from);
  assert.equal(record.length, 55, `record "${record}"`);
  // The date and time of the browser's time zone, read when the line was written.
  const now = await page.page.evaluate(() => {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return [`${two(d.getMonth() + 1)}-${two(d.getDate())}-${d.getFullYear()}`,
            d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds()];
  });
  const [date, time] = record.split(',');
  const [h, m, sec] = time.split(':').map(Number);
  if (now[1] >= 10) assert.equal(date, now[0]);  // (the day may have just begun)
  const behind = (now[1] - (h * 3600 + m * 60 + sec) + 86400) % 86400;
  assert.ok(behind <= 10, `the record's time ${time} is ${behind} s behind the browser's`);
  written = `${record}\r\n`;
  assert.equal(await downloadStatistics(), written);
  await page.waitForLine('the end of the program', (l) => l === 'END', { from, seconds: 15 });
  await page.page.waitForFunction(
    () => document.getElementById('status').textContent.includes('has ended'));
});

step('a reload keeps DRELS.txt, and the next line is added after it', async () => {
  page.log.trace.length = 0;
  await page.page.reload();
  assert.equal(await downloadStatistics(), written);
  await page.startWorld();
  const added = await page.pressUntilAppended(page.lines().length);
  const text = await downloadStatistics();
  assert.equal(text, `${written}${added}\r\n`);
  for (const record of text.split('\r\n').slice(0, -1)) assert.equal(record.length, 55);
});
