// The worlds view: DRELS.txt, as this browser keeps it for one of the builds or as a file opened
// from disk, shown as its worlds: a table, newest first, and two charts drawn here (the minutes
// of each world over time; how the worlds ended, by the property that was at its bound). A
// line that is not a record is listed as such. Nothing leaves the page.
(function () {
  'use strict';

  const texts = {
    en: {
      title: 'Your worlds', stored: 'Stored in this browser', open: 'Open a DRELS.txt…',
      drop: 'or drop one here', back: 'Back to the game', none: 'No worlds yet: a line is added to DRELS.txt at the end of every world.',
      unreadable: 'This browser keeps nothing for this page: ', read: (n, bad, from) =>
        `${n} ${n === 1 ? 'world' : 'worlds'}${bad ? `, ${bad} ${bad === 1 ? 'line' : 'lines'} not a record` : ''}, from ${from}.`,
      date: 'Date', time: 'Time', minutes: 'Minutes', feed: 'Feed points', worm: (w) => `Worm ${w}`,
      wormParts: 'length thickness stretch', urges: 'Urges to mate', ended: 'At a bound',
      notRecord: 'not a record:', minutesChart: 'Minutes of each world, oldest to newest',
      endsChart: 'How the worlds ended: the property at its bound', length: 'length',
      thickness: 'thickness', stretch: 'stretch', wins: 'wins', dies: 'dies',
      noBound: 'none (ended by Enter)', several: 'more than one', of: (w) => `worm ${w}`,
      file: (name) => `the file ${name}`, storage: (key) => `this browser's ${key}`,
      more: (n) => `${n} more, being added…`,
    },
    nl: {
      title: 'Je werelden', stored: 'Bewaard in deze browser', open: 'Een DRELS.txt openen…',
      drop: 'of sleep er een hierheen', back: 'Terug naar het spel', none: 'Nog geen werelden: aan het einde van elke wereld komt er een regel bij in DRELS.txt.',
      unreadable: 'Deze browser bewaart niets voor deze pagina: ', read: (n, bad, from) =>
        `${n} ${n === 1 ? 'wereld' : 'werelden'}${bad ? `, ${bad} ${bad === 1 ? 'regel' : 'regels'} geen record` : ''}, uit ${from}.`,
      date: 'Datum', time: 'Tijd', minutes: 'Minuten', feed: 'Eetpunten', worm: (w) => `Worm ${w}`,
      wormParts: 'lengte dikte rek', urges: 'Paardrang', ended: 'Op een grens',
      notRecord: 'geen record:', minutesChart: 'Minuten van elke wereld, oudste tot nieuwste',
      endsChart: 'Hoe de werelden eindigden: de eigenschap op haar grens', length: 'lengte',
      thickness: 'dikte', stretch: 'rek', wins: 'wint', dies: 'sterft',
      noBound: 'geen (gestopt met Enter)', several: 'meer dan één', of: (w) => `worm ${w}`,
      file: (name) => `het bestand ${name}`, storage: (key) => `${key} van deze browser`,
      more: (n) => `nog ${n}, die worden toegevoegd…`,
    },
  };

  // The record's fields after the date and time, each as wide as its digit positions and
  // followed by a blank: minutes, feed points, worm 1's length, thickness and stretch, worm 2's,
  // the two urges to mate. A value too wide for its field is written whole after a '%'.
  const widths = [3, 6, 2, 2, 2, 2, 2, 2, 2, 2];
  const stamp = /^(\d\d)-(\d\d)-(\d{4}),(\d\d):(\d\d):(\d\d),/;

  // One line of the file as a record, or null when it is not one.
  function parseRecord(line) {
    const head = stamp.exec(line);
    if (!head) return null;
    let at = head[0].length;
    const values = [];
    for (const width of widths) {
      let digits;
      if (line[at] === '%') {
        const wide = /^%(-?\d+) /.exec(line.slice(at));
        if (!wide || wide[1].length <= width) {
          return null;  // a '%' only stands before a value wider than its field
        }
        digits = wide[1];
        at += wide[0].length;
      } else {
        const field = line.slice(at, at + width);
        if (field.length !== width || !/^ *-?\d+$/.test(field) || line[at + width] !== ' ') {
          return null;
        }
        digits = field.trim();
        at += width + 1;
      }
      values.push(Number(digits));
    }
    if (at !== line.length) return null;
    const [month, day, year, hours, minutes, seconds] = head.slice(1).map(Number);
    return {
      date: `${head[3]}-${head[1]}-${head[2]}`, time: `${head[4]}:${head[5]}:${head[6]}`,
      when: Date.UTC(year, month - 1, day, hours, minutes, seconds),
      minutes: values[0], feed: values[1],
      worms: [values.slice(2, 5), values.slice(5, 8)], urges: values.slice(8, 10),
    };
  }

  // The properties' bounds: a world that ended by itself left one of them at 1 ("dies") or at
  // its maximum ("wins"); the record cannot tell a world ended by Enter with a value that a
  // command brought to a bound, so this says what the record shows, no more.
  const properties = [['length', 25], ['thickness', 20], ['stretch', 15]];
  function boundOf(record) {
    const found = [];
    record.worms.forEach((values, worm) => properties.forEach(([name, max], i) => {
      if (values[i] === 1) found.push({ worm: worm + 1, name, verdict: 'dies' });
      if (values[i] === max) found.push({ worm: worm + 1, name, verdict: 'wins' });
    }));
    if (found.length === 0) return 'none';
    if (found.length > 1) return 'several';
    return `${found[0].worm} ${found[0].verdict} ${found[0].name}`;
  }

  // The file's lines, the last one's line end optional: each a record or a line that is not.
  function parseFile(text) {
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    return lines.map((raw, index) => {
      const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
      const record = parseRecord(line);
      return record ? { index, record, bound: boundOf(record) } : { index, line };
    });
  }

  const escape = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;',
                                                              '>': '&gt;', '"': '&quot;' })[c]);

  function boundText(t, bound) {
    if (bound === 'none') return t.noBound;
    if (bound === 'several') return t.several;
    const [worm, verdict, name] = bound.split(' ');
    return `${t.of(worm)} ${t[verdict]}: ${t[name]}`;
  }

  function rowHtml(t, entry) {
    if (!entry.record) {
      return `<tr class="bad"><td>${entry.index + 1}</td><td colspan="7">${t.notRecord} ` +
             `<code>${escape(entry.line)}</code></td></tr>`;
    }
    const r = entry.record;
    return `<tr><td>${entry.index + 1}</td><td>${r.date} ${r.time}</td><td>${r.minutes}</td>` +
           `<td>${r.feed}</td><td>${r.worms[0].join(' ')}</td><td>${r.worms[1].join(' ')}</td>` +
           `<td>${r.urges.join(' ')}</td><td>${escape(boundText(t, entry.bound))}</td></tr>`;
  }

  // A canvas sized to its box in device pixels, with its context in CSS pixels.
  function canvasFor(canvas, height) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, canvas.parentElement.clientWidth);
    canvas.style.height = height + 'px';
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    const context = canvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.font = '12px sans-serif';
    return { context, width, height };
  }

  // The minutes of each world in the order they were written (the file's order is the order
  // of the worlds), one bar each, the tallest world's minutes at the top.
  function drawMinutes(canvas, records) {
    const { context, width, height } = canvasFor(canvas, 140);
    const top = Math.max(1, ...records.map((r) => r.record.minutes));
    const left = 34;
    const bottom = height - 16;
    context.fillStyle = '#aaa';
    context.fillText(String(top), 2, 12);
    context.fillText('0', 2, bottom);
    context.fillStyle = '#55ffff';
    const step = (width - left - 4) / Math.max(1, records.length);
    records.forEach((entry, i) => {
      const h = Math.max(1, Math.max(0, entry.record.minutes) / top * (bottom - 8));
      context.fillRect(left + i * step, bottom - h, Math.max(1, step - (step > 3 ? 1 : 0)), h);
    });
    context.fillStyle = '#aaa';
    if (records.length) {
      context.fillText(records[0].record.date, left, height - 2);
      const last = records[records.length - 1].record.date;
      context.fillText(last, width - 4 - context.measureText(last).width, height - 2);
    }
  }

  // How many worlds ended with each property at its bound, one bar each, most first.
  function drawEnds(t, canvas, records) {
    const counts = new Map();
    for (const { bound } of records) counts.set(bound, (counts.get(bound) || 0) + 1);
    const rows = [...counts].sort((a, b) => b[1] - a[1]);
    const { context, width } = canvasFor(canvas, Math.max(24, rows.length * 20 + 4));
    const labels = rows.map(([bound]) => boundText(t, bound));
    const left = Math.min(width / 2, 8 + Math.max(0, ...labels.map((l) => context.measureText(l).width)));
    const most = Math.max(1, ...rows.map(([, n]) => n));
    rows.forEach(([, n], i) => {
      const y = 4 + i * 20;
      context.fillStyle = '#aaa';
      context.fillText(labels[i], 2, y + 12, left - 6);
      context.fillStyle = '#ffff55';
      const w = Math.max(1, n / most * (width - left - 50));
      context.fillRect(left, y + 2, w, 14);
      context.fillStyle = '#fff';
      context.fillText(String(n), left + w + 4, y + 13);
    });
  }

  // Shows the file's worlds: the charts and the first rows at once, the rest of the table in
  // blocks of rows added after the first paint, each block laid out only when scrolled to.
  let shown = 0;
  function show(t, text, from) {
    const run = ++shown;
    const entries = parseFile(text);
    const records = entries.filter((e) => e.record);
    const summary = document.getElementById('summary');
    summary.textContent = entries.length ? t.read(records.length, entries.length - records.length, from)
      : t.none;
    drawMinutes(document.getElementById('minutes'), records);
    drawEnds(t, document.getElementById('ends'), records);
    const table = document.getElementById('worlds');
    for (const body of table.querySelectorAll('.block')) body.remove();
    const columns = table.querySelector('colgroup').outerHTML;
    const newest = entries.slice().reverse();
    const block = 200;
    const add = (start) => {
      if (run !== shown) return;
      const body = document.createElement('div');
      body.className = 'block';
      body.innerHTML = `<table>${columns}<tbody>` +
        newest.slice(start, start + block).map((e) => rowHtml(t, e)).join('') + '</tbody></table>';
      table.appendChild(body);
      const left = newest.length - start - block;
      document.getElementById('more').textContent = left > 0 ? t.more(left) : '';
      if (left > 0) setTimeout(() => add(start + block), 0);
      else performance.mark('drels-worlds-all');
    };
    add(0);
    requestAnimationFrame(() => setTimeout(() => performance.mark('drels-worlds-painted'), 0));
    window.drelsWorlds.entries = entries;
  }

  // The stored text: the program's bytes are characters 0 to 255.
  function stored(key) {
    try {
      return { text: localStorage.getItem(key) || '' };
    } catch (e) {
      return { error: String((e && e.message) || e) };
    }
  }

  // A file from disk: UTF-8 where it is (the page's download of a text written by something
  // else), else the program's bytes one to a character.
  async function readFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      }
      return text;
    }
  }

  function start() {
    const params = new URLSearchParams(location.search);
    const program = params.get('program') === 'drels2' ? 'drels2' : 'drels_e';
    const lang = params.get('lang') || (program === 'drels2' ? 'nl' : 'en');
    const t = texts[lang] || texts.en;
    document.documentElement.lang = texts[lang] ? lang : 'en';
    document.title = `DRELs: ${t.title}`;
    for (const e of document.querySelectorAll('[data-text]')) {
      const value = t[e.dataset.text];
      e.textContent = typeof value === 'function' ? value(e.dataset.arg) : value;
    }
    document.getElementById('back').href = program === 'drels2' ? 'drels2.html' : 'index.html';
    const choice = document.getElementById('source');
    choice.value = program;
    const showStored = () => {
      const key = `${choice.value}/DRELS.txt`;
      const got = stored(key);
      if (got.error !== undefined) {
        document.getElementById('summary').textContent = t.unreadable + got.error;
        return;
      }
      show(t, got.text, t.storage(key));
    };
    choice.addEventListener('change', showStored);
    const openFile = async (file) => show(t, await readFile(file), t.file(file.name));
    const input = document.getElementById('file');
    input.addEventListener('change', () => { if (input.files[0]) openFile(input.files[0]); });
    addEventListener('dragover', (e) => { e.preventDefault(); });
    addEventListener('drop', (e) => {
      e.preventDefault();
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (file) openFile(file);
    });
    let width = innerWidth;
    addEventListener('resize', () => {
      if (innerWidth === width || !window.drelsWorlds.entries) return;
      width = innerWidth;
      const records = window.drelsWorlds.entries.filter((e) => e.record);
      drawMinutes(document.getElementById('minutes'), records);
      drawEnds(t, document.getElementById('ends'), records);
    });
    showStored();
  }

  window.drelsWorlds = { parseRecord, parseFile, boundOf };
  start();
})();
