// node bench/web/figures.mjs [--server BIN] [--web-root DIR] [--duels N] [--play-seconds S]:
// the web player's figures in Debian's headless Chromium against a real tebrun-server on
// loopback, each printed with its goal: the compressed download of a first visit, page open to
// the start panel, a steady board frame's script time, the page's memory after a minute of play,
// and a duel result to the other page's result panel. A runner, not a test: it fails nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromiumVersion, launch } from '../../tests/browser/lib/browser.mjs';
import { duel } from '../../tests/browser/lib/duel.mjs';
import { closePopups, signUp } from '../../tests/browser/lib/flows.mjs';
import { Player } from '../../tests/browser/lib/game.mjs';
import { startServer } from '../../tests/browser/lib/server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const opt = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const serverBinary = opt('server', path.join(root, 'build/release/app/tebrun-server/tebrun-server'));
const webRoot = opt('web-root', path.join(root, 'build/web/app/tebrun-web/site'));
const duels = Number(opt('duels', 20));
const playSeconds = Number(opt('play-seconds', 60));
const opens = Number(opt('opens', 7));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tebrun-web-figures-'));
const server = await startServer({ binary: serverBinary, webRoot, dir });
const browser = await launch();
const newPlayer = async (name, lang = 'en') => {
  const context = await browser.newContext({ locale: lang === 'en' ? 'en-US' : lang, viewport: { width: 450, height: 800 } });
  // Times every animation-frame callback (the game's frame among them) with performance.now().
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.__frames = [];
    window.__timeFrames = false;
    window.requestAnimationFrame = (cb) =>
      raf((t) => {
        if (!window.__timeFrames) return cb(t);
        const s = performance.now();
        try {
          return cb(t);
        } finally {
          window.__frames.push(performance.now() - s);
        }
      });
    // The moment the start panel is first on screen, seen from the page's own frames.
    const watch = () => {
      if (window.tebrun?.ready && window.tebrun.active('oyunaGir')) window.__startPanelAt = performance.now();
      else raf(watch);
    };
    raf(watch);
  });
  const page = await context.newPage();
  return new Player(page, name);
};
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)];
  return { n: s.length, mean: s.reduce((a, b) => a + b, 0) / s.length, p50: q(0.5), p99: q(0.99), max: s[s.length - 1] };
};
const ms = (x) => `${x.toFixed(1)} ms`;
const figures = [];
const report = (what, goal, measured, ok) => {
  figures.push({ what, goal, measured, ok });
  console.log(`${ok ? 'meets' : 'MISSES'}  ${what}: ${measured} (goal ${goal})`);
};

try {
  console.log(`${chromiumVersion()}; tebrun-server ${serverBinary}; web build ${webRoot}; ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}`);

  // 1, 2: a first visit, nothing cached: the bytes on the wire and the time to the start panel.
  const opened = [];
  let bytes = 0;
  let files = [];
  for (let i = 0; i < opens; i++) {
    const p = await newPlayer(`open${i}`);
    const responses = [];
    p.page.on('requestfinished', (r) => responses.push(r));
    await p.page.goto(server.url);
    await p.page.waitForFunction(() => window.__startPanelAt !== undefined, null, { timeout: 30000 });
    opened.push(await p.page.evaluate(() => window.__startPanelAt));
    if (i === 0) {
      for (const r of responses) {
        const s = await r.sizes();
        const res = await r.response();
        files.push({ url: new URL(r.url()).pathname, body: s.responseBodySize, enc: (await res?.headerValue('content-encoding')) ?? '' });
        bytes += s.responseBodySize + s.responseHeadersSize;
      }
    }
    await p.page.context().close();
  }
  for (const f of files.sort((a, b) => b.body - a.body)) console.log(`  ${f.url} ${(f.body / 1024).toFixed(1)} KiB ${f.enc}`);
  report('web build, compressed download of a first visit', '< 3 MB', `${(bytes / 1e6).toFixed(2)} MB in ${files.length} files`, bytes < 3e6);
  const o = stats(opened);
  report(`page open to the start panel, loopback (${o.n} fresh visits)`, '< 1.5 s', `p50 ${ms(o.p50)}, max ${ms(o.max)}`, o.p50 < 1500);

  // 3, 4: practice boards played one after another for a minute; frames timed on a steady board.
  const p = await newPlayer('play');
  await p.page.goto(server.url);
  await p.ready();
  await p.click('oyunaGir');
  await p.click('cButton');
  await p.click('çdBaşla');
  await p.click('çdPanel/kolay');
  await p.boardReady();
  await p.page.waitForTimeout(1000);
  await p.page.evaluate(() => {
    window.__frames = [];
    window.__timeFrames = true;
  });
  await p.page.waitForTimeout(5000);
  const frames = await p.page.evaluate(() => {
    window.__timeFrames = false;
    return window.__frames;
  });
  const f = stats(frames);
  // The page's own count (window.tebrun.figures(): the game's frame alone) beside the wrapped one.
  const own = await p.page.evaluate(() => window.tebrun.figures?.() ?? {});
  report(
    `a steady board frame's script time (${f.n} animation frames in 5 s, each timed with performance.now())`,
    '< 4 ms mean',
    `mean ${ms(f.mean)}, p99 ${ms(f.p99)}` + (own.frameMsMean !== undefined ? `; the page's own mean over ${own.frames} frames ${ms(own.frameMsMean)}` : ''),
    f.mean < 4,
  );

  const end = Date.now() + playSeconds * 1000;
  let boards = 0;
  while (Date.now() < end) {
    await p.solve();
    await p.waitActive('çdKazan');
    boards++;
    await closePopups(p, 300);
    await p.click('HesapPanel/çdSonPanel/card/again');
  }
  const cdp = await p.page.context().newCDPSession(p.page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const wasm = await p.page.evaluate(() => (typeof Module !== 'undefined' && Module.HEAP8 ? Module.HEAP8.length : 0));
  const rss = rendererRss();
  const heap = metrics.JSHeapTotalSize;
  const total = heap + wasm;
  report(
    `the page's memory after ${playSeconds} s of play (${boards} boards won)`,
    '< 150 MB',
    `JS heap ${(heap / 1e6).toFixed(1)} MB + wasm memory ${(wasm / 1e6).toFixed(1)} MB = ${(total / 1e6).toFixed(1)} MB` +
      (rss ? `; renderer process RSS ${(rss / 1e6).toFixed(0)} MB` : ''),
    total < 150e6,
  );
  await p.page.context().close();

  // 5: duels between two pages, one server: the winner's last press to the loser's panel.
  const b = await newPlayer('b');
  await b.page.goto(server.url);
  await b.ready();
  await signUp(b, 'figb', 'gizli-234', { countryClicks: 2 });
  const a = await newPlayer('a');
  await a.page.goto(server.url);
  await a.ready();
  await signUp(a, 'figa', 'gizli-123', { countryClicks: 1 });
  const lags = [];
  for (let i = 0; i < duels; i++) {
    const r = await duel(a, b);
    if (r.lagMs !== null) lags.push(r.lagMs);
    await a.click('HesapPanel/düelloKazan/card/done');
    await b.click('HesapPanel/düelloKaybet/card/done');
    await closePopups(a, 300);
    await closePopups(b, 0);
  }
  const d = stats(lags);
  report(`a duel result to the other page's result panel, through the server (${d.n} duels)`, 'p99 < 50 ms', `p50 ${ms(d.p50)}, p99 ${ms(d.p99)}`, d.p99 < 50);
} finally {
  await browser.close().catch(() => {});
  await server.stop();
  fs.rmSync(dir, { recursive: true, force: true });
}

// The resident memory of Chromium's renderer processes (one page open at the time of asking).
function rendererRss() {
  try {
    const out = execFileSync('ps', ['-eo', 'rss=,args='], { encoding: 'utf8' });
    const rows = out.split('\n').filter((l) => /chrom/.test(l) && /--type=renderer/.test(l) && !/--extension-process/.test(l));
    return rows.reduce((sum, l) => sum + Number(l.trim().split(/\s+/)[0]) * 1024, 0);
  } catch {
    return 0;
  }
}
