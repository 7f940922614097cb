// One player's page: the game's test hook (window.tebrun) to find what is on screen, and real
// pointer and keyboard events to play it, as a person would.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { solveNumbers } from './solver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const assetsDir = process.env.TEBRUN_ASSETS ?? path.resolve(here, '../../../assets');

export class Player {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.errors = [];
    // Console errors a scenario expects (a stopped server's refused connections).
    this.expected = [];
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      // The browser asks for /favicon.ico by itself; whether a build ships one is no fault.
      if (m.type() === 'error' && !/\/favicon\.ico$/.test(m.location()?.url ?? '') && !this.expected.some((re) => re.test(m.text())))
        this.errors.push(`console error: ${m.text()} (${m.location()?.url ?? ''})`);
      if (process.env.TEBRUN_BROWSER_VERBOSE) console.log(`[${name}] ${m.text()}`);
    });
    page.on('crash', () => this.errors.push('the page crashed'));
  }

  static async open(context, url, name = 'player', { lang } = {}) {
    const page = await context.newPage();
    const p = new Player(page, name);
    await p.goto(url, lang);
    return p;
  }

  async goto(url, lang) {
    this.url = url;
    await this.page.goto(lang ? `${url}?lang=${lang}` : url, { waitUntil: 'commit' });
    await this.ready();
  }

  async reload() {
    await this.page.reload({ waitUntil: 'commit' });
    await this.ready();
  }

  async ready(timeout = 30000) {
    await this.page.waitForFunction(() => window.tebrun && window.tebrun.ready === true, null, { timeout });
  }

  // The steps taken, for the report of a failure.
  trace(step) {
    this.steps = (this.steps ?? []).concat(step).slice(-12);
    if (process.env.TEBRUN_BROWSER_VERBOSE) console.log(`[${this.name}] ${step}`);
  }

  hook(fn, ...args) {
    return this.page.evaluate(([f, a]) => window.tebrun[f](...a), [fn, args]);
  }
  rect(p) {
    return this.hook('rect', p);
  }
  text(p) {
    return this.hook('text', p);
  }
  active(p) {
    return this.hook('active', p);
  }
  dump(p) {
    return this.hook('dump', ...(p ? [p] : []));
  }
  screen() {
    return this.hook('screen');
  }

  // Polls cond() every frame or so until it holds; the failure names what was awaited.
  async until(what, cond, timeout = 15000) {
    this.step = `waiting for ${what}`;
    const end = Date.now() + timeout;
    let last;
    for (;;) {
      last = await cond();
      if (last) return last;
      if (Date.now() > end) throw new Error(`${this.name}: ${what} did not happen within ${timeout / 1000} s`);
      await this.page.waitForTimeout(50);
    }
  }

  async waitActive(p, timeout) {
    await this.until(`${p} shown`, () => this.active(p), timeout);
  }
  async waitInactive(p, timeout) {
    await this.until(`${p} hidden`, async () => !(await this.active(p)), timeout);
  }
  async waitText(p, want, timeout) {
    let seen;
    try {
      await this.until(`${p} showing "${want}"`, async () => {
        seen = await this.text(p);
        return seen !== null && (seen === want || stripTags(seen) === want);
      }, timeout);
    } catch (e) {
      throw new Error(`${e.message} (it shows ${JSON.stringify(seen)})`);
    }
  }
  async expectText(p, want) {
    const seen = await this.text(p);
    if (seen !== want && stripTags(seen ?? '') !== want)
      throw new Error(`${this.name}: ${p} shows ${JSON.stringify(seen)}, not ${JSON.stringify(want)}`);
  }
  async expectActive(p, want = true) {
    const seen = await this.active(p);
    if (seen !== want) throw new Error(`${this.name}: ${p} is ${seen ? 'shown' : 'hidden'}, not ${want ? 'shown' : 'hidden'}`);
  }

  // A press at the centre of the object on screen: the mouse, or a tap when touch is on.
  async click(p, { timeout = 15000, touch = false } = {}) {
    this.trace(`click ${p}`);
    await this.waitActive(p, timeout);
    const r = await this.until(`${p} on screen`, () => this.rect(p), timeout);
    const x = r.x + r.w / 2;
    const y = r.y + r.h / 2;
    this.lastPressAt = Date.now();
    if (touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
    // One frame for the game to take the press.
    await this.frame();
  }

  async type(p, text) {
    this.trace(`type ${p} ${text}`);
    await this.click(p);
    await this.page.keyboard.type(text);
    await this.frame();
  }

  async key(name) {
    this.trace(`key ${name}`);
    this.lastPressAt = Date.now();
    await this.page.keyboard.press(name);
    await this.frame();
  }

  frame() {
    return this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }

  async labelFaults(where) {
    const faults = await this.hook('labelFaults');
    if (faults && faults.length) throw new Error(`${this.name}: labels at ${where}:\n  ${faults.join('\n  ')}`);
  }

  checkErrors() {
    if (this.errors.length) throw new Error(`${this.name}: ${this.errors.join('\n')}`);
  }

  // Plays the board's puzzle to its exact solution: the puzzle is looked up in the shipped puzzle
  // files by its numbers and target, and its "s1".."s5" moves are clicked as a player would: each
  // number on a tile showing it (the six numbers, then the rows' results), then the operation.
  async solve({ touch = false, keys = false, notTarget = null } = {}) {
    await this.boardReady(20000, notTarget);
    const shown = [];
    for (let i = 0; i < 6; i++) shown.push(Number(stripTags((await this.text(`numaralar[${i}]`)) ?? '')));
    const target = Number(stripTags((await this.text('mainNumber')) ?? ''));
    const entry = findPuzzle(shown, target);
    let moves;
    let distance = 0;
    if (entry) {
      moves = ['s1', 's2', 's3', 's4', 's5'].map((k) => entry[k]).filter(Boolean).map((line) => {
        const m = line.match(/^(\d+) ([-+x*/]) (\d+) = (\d+)$/);
        if (!m) throw new Error(`unreadable solution line "${line}"`);
        return [Number(m[1]), m[2], Number(m[3])];
      });
    } else {
      // A drawn puzzle (a duel's): solved here.
      ({ moves, distance } = solveNumbers(shown, target));
    }
    const ops = { '+': 0, '-': 1, x: 2, '*': 2, '/': 3 };
    // Tiles taken so far: a used number may still be fading out when the next is picked.
    const used = new Set();
    // Each press is awaited on the row it fills (a press while the board still animates the last
    // one is not taken, as a quick finger's would not be): number, operation, number.
    for (let k = 0; k < moves.length; k++) {
      const [a, op, b] = moves[k];
      const cell = (c) => `satırlar[${k}][${c}]`;
      const filled = (c, want) => async () => {
        const t = stripTags((await this.text(cell(c))) ?? '');
        return (await this.active(cell(c))) && (want === undefined ? t !== '' : Number(t) === want);
      };
      await this.press(`move ${k + 1}: ${a}`, filled(0, a), (again) => this.repick(again, a, used, { touch, keys }), k === 0 ? 10 : 1);
      await this.press(`move ${k + 1}: ${op}`, filled(1), () =>
        keys ? this.key(['+', '-', '*', '/'][ops[op]]) : this.click(`işlemButonları[${ops[op]}]`, { touch }));
      await this.press(`move ${k + 1}: ${b}`, filled(2, b), (again) => this.repick(again, b, used, { touch, keys }));
    }
    return { distance, target, numbers: shown };
  }

  // One press, awaited by what it shows. Only the first press of a board is made again when it
  // was not taken (the board's start strip takes presses away); any other is awaited longer, as a
  // second press that lands after a slow first would play a move of its own.
  async press(what, shows, act, attempts = 1) {
    for (let attempt = 0; ; attempt++) {
      await act(attempt);
      try {
        await this.until(`${what} on the board`, shows, attempts > 1 ? 800 : 5000);
        return;
      } catch (e) {
        if (attempt >= attempts - 1) throw e;
      }
    }
  }

  // The board takes presses once its start strip is gone: the numbers are dealt and the countdown
  // runs.
  async boardReady(timeout = 20000, notTarget = null) {
    const numeric = async (p) => /^\d+$/.test(stripTags((await this.text(p)) ?? ''));
    const fresh = async () => notTarget === null || Number(stripTags(await this.text('mainNumber'))) !== notTarget;
    await this.until('the numbers dealt', async () => (await this.active('numaralar[5]')) && (await numeric('numaralar[5]')) && (await numeric('mainNumber')) && (await fresh()), timeout);
    const first = await this.text('timer');
    await this.until('the countdown running', async () => (await this.text('timer')) !== first, 5000);
    await this.page.waitForTimeout(200);
  }

  repick(again, value, used, how) {
    if (again) used.delete(this.lastPick);
    return this.pickNumber(value, used, how);
  }

  async pickNumber(value, used, { touch, keys }) {
    const tiles = [...Array(6).keys()].map((i) => `numaralar[${i}]`).concat([...Array(5).keys()].map((i) => `yedekNumaralar[${i}]`));
    const keyOf = (i) => (i < 6 ? String(i + 1) : ['7', '8', '9', '0'][i - 6]);
    const found = await this.until(`a tile showing ${value}`, async () => {
      for (let i = 0; i < tiles.length; i++) {
        if (used.has(i) || !(await this.active(tiles[i]))) continue;
        if (Number(stripTags((await this.text(tiles[i])) ?? '')) === value) return i + 1;
      }
      return 0;
    }, 5000);
    used.add(found - 1);
    this.lastPick = found - 1;
    if (keys && found <= 10) await this.key(keyOf(found - 1));
    else await this.click(tiles[found - 1], { touch });
  }
}

export function stripTags(s) {
  return (s ?? '').replace(/<[^>]*>/g, '');
}

let puzzles;
function findPuzzle(numbers, target) {
  if (!puzzles) {
    puzzles = [];
    const dir = path.join(assetsDir, 'text');
    for (const f of fs.readdirSync(dir)) if (f.endsWith('.json')) puzzles.push(...JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8')).data);
  }
  const want = [...numbers].sort((a, b) => a - b).join(',');
  return puzzles.find((e) => e.rMain === target && [e.r1, e.r2, e.r3, e.r4, e.r5, e.r6].sort((a, b) => a - b).join(',') === want);
}
