// A tune holds the world until it has sounded: with WebAudio until its last sample has left the
// speakers, the output's latency included, and without WebAudio (or with one the browser never
// lets start, which the status then says) silent for the tune's length.
// The page runs on Playwright's virtual clock, stood still once the world runs, so the time a
// tune holds the world is the page's own clock, whatever the machine's speed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, openPage, withDiagnosis, noAudio, stampLines } from './support.mjs';

const served = siteAndBrowser();

// The feed point's signal, a 1/24 note: 2/24 s.
const signal = 'PLAY "l24o4a-"';
const signalMs = 2000 / 24;

// An AudioContext whose clock is the page's steady one and whose output reaches the speakers
// `latency` seconds after it was rendered, as its timestamp and latencies say; it notes the
// end of every buffer it was given to play, on its own clock.
function fakeAudio(latency) {
  globalThis.drelsAudioEnds = [];
  globalThis.drelsHeard = null;  // the context time at the speakers
  globalThis.AudioContext = class {
    constructor() {
      this.origin = performance.now();
      this.state = 'running';
      this.baseLatency = 0;
      this.outputLatency = latency;
      this.destination = {};
      globalThis.drelsHeard = () => this.currentTime - latency;
    }
    get currentTime() { return (performance.now() - this.origin) / 1000; }
    getOutputTimestamp() {
      return { contextTime: this.currentTime - latency, performanceTime: performance.now() };
    }
    resume() { this.state = 'running'; return Promise.resolve(); }
    suspend() { this.state = 'suspended'; return Promise.resolve(); }
    createBuffer(channels, length, rate) {
      const data = new Float32Array(length);
      return { duration: length / rate, getChannelData: () => data };
    }
    createBufferSource() {
      return {
        buffer: null,
        connect() {},
        start(when) { globalThis.drelsAudioEnds.push(when + this.buffer.duration); },
        stop() {},
      };
    }
  };
  delete globalThis.webkitAudioContext;
}

// An AudioContext that the browser never lets start: its resume() never settles.
function stuckAudio() {
  globalThis.AudioContext = class {
    constructor() {
      this.state = 'suspended';
      this.destination = {};
      this.currentTime = 0;
    }
    resume() { return new Promise(() => {}); }
    suspend() { return Promise.resolve(); }
  };
  delete globalThis.webkitAudioContext;
}

const cases = [
  { name: 'without WebAudio, silent for the tune\'s length', setUp: noAudio, arg: null,
    sounds: false, holdMs: signalMs },
  { name: 'with WebAudio that sounds at once, for the same length', setUp: fakeAudio, arg: 0,
    sounds: true, holdMs: signalMs },
  { name: 'with WebAudio 0.3 s behind, until the tune has left the speakers', setUp: fakeAudio,
    arg: 0.3, sounds: true, holdMs: signalMs + 300 },
  { name: 'with WebAudio that never starts, silent for the tune\'s length, and says so',
    setUp: stuckAudio, arg: null, sounds: false, holdMs: signalMs,
    says: 'drels_e: no sound (the browser has not started it); running silent' },
];

for (const c of cases) {
  test(`a tune holds the world ${c.name}`, async () => {
    const context = await served.browser.newContext();
    await context.addInitScript(c.setUp, c.arg);
    const page = await openPage(context, served.site.url);
    await page.page.addInitScript(stampLines);
    await page.page.clock.install();
    await withDiagnosis(`tunes ${c.name}`, page, async () => {
      await page.navigate('index.html');
      await page.startWorldOnStillClock();

      // F7 (the feed point) is selected at the start: F1 places a feed point with its signal.
      // A worm eating ignores the key, so it is pressed again until the signal came.
      const stamped = () => page.page.evaluate(() => globalThis.drelsStamped);
      let from = (await stamped()).length;
      let played = -1;
      for (let step = 0; step < 400 && played < 0; ++step) {
        if (step % 40 === 0) await page.page.keyboard.press('F1');
        await page.page.clock.runFor(50);
        const lines = await stamped();
        played = lines.findIndex((l, i) => i >= from && l[0] === signal);
      }
      assert.ok(played >= 0, 'F1 never played the feed point\'s signal');
      await page.page.clock.runFor(c.holdMs + 500);

      const lines = await stamped();
      const sound = lines[played + 1][0].startsWith('SOUND ');
      assert.equal(sound, c.sounds, `the samples went to WebAudio: ${sound}`);
      const next = lines.slice(played + 1).find((l) => !l[0].startsWith('SOUND '));
      assert.ok(next, 'the program did not go on after the signal');
      const heldMs = next[1] - lines[played][1];
      // Timers count whole milliseconds, rounded up.
      assert.ok(heldMs >= c.holdMs && heldMs < c.holdMs + 2,
                `the signal held the world ${heldMs} ms, not ${c.holdMs.toFixed(1)} ms`);
      if (c.sounds) {
        // Each buffer given to the audio is traced as SOUND, in the same order.
        const ends = await page.page.evaluate(() => globalThis.drelsAudioEnds);
        const end = ends[lines.slice(0, played).filter((l) => l[0].startsWith('SOUND ')).length];
        assert.ok(next[2] >= end - 1e-9,
                  `the program went on at ${next[2]} s of the audio at the speakers, before ` +
                  `its samples' end at ${end} s`);
      }
      // The status says it runs silent once the sound has not started in 3 s, and only then.
      const status = () => page.page.textContent('#status');
      await page.page.clock.runFor(3000);
      if (c.says) {
        assert.ok((await status()).includes(c.says), await status());
      } else {
        assert.ok(!(await status()).includes('has not started'), await status());
      }
    });
    await context.close();
  });
}
