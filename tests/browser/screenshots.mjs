// node tests/browser/screenshots.mjs [OUT]: the web player's side of the README screenshots
// (docs/screenshots/web_*.png): the panels scripts/screens/*.tbs take in the desktop player, in
// headless Chromium at the desktop's 450 x 800 and twice its pixel density, against a
// tebrun-server serving the web build (TEBRUN_SERVER, TEBRUN_WEB_ROOT; release builds by default).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './lib/browser.mjs';
import { closePopups, signUp } from './lib/flows.mjs';
import { Player } from './lib/game.mjs';
import { startServer } from './lib/server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const out = path.resolve(process.argv[2] ?? path.join(root, 'docs/screenshots'));
const server = await startServer({
  binary: process.env.TEBRUN_SERVER ?? path.join(root, 'build/release/app/tebrun-server/tebrun-server'),
  webRoot: process.env.TEBRUN_WEB_ROOT ?? path.join(root, 'build/web/app/tebrun-web/site'),
  dir: fs.mkdtempSync(path.join(os.tmpdir(), 'tebrun-web-shots-')),
});
const browser = await launch();
fs.mkdirSync(out, { recursive: true });
const fresh = async () => {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 450, height: 800 }, deviceScaleFactor: 2 });
  const p = new Player(await context.newPage(), 'shots');
  await p.goto(server.url);
  return p;
};
const shot = async (p, name) => {
  await p.page.waitForTimeout(700);
  await p.page.screenshot({ path: path.join(out, `web_${name}.png`) });
  console.log(`web_${name}.png`);
};
try {
  let p = await fresh();
  await p.waitActive('oyunaGir');
  await shot(p, 'start');
  await signUp(p, 'Ayşe', 'gizli-123', { countryClicks: 1 });
  await closePopups(p);
  await shot(p, 'menu');
  await p.click('menu/levels');
  await shot(p, 'level_map');
  await p.click('levelButtons[0]');
  await shot(p, 'level_panel');
  await p.page.context().close();

  // The board in the middle of a practice puzzle: one move made, the next begun.
  p = await fresh();
  await p.click('oyunaGir');
  await p.click('cButton');
  await p.click('çdBaşla');
  await p.click('çdPanel/normal');
  await p.boardReady();
  // The practice board's start strip takes presses for its first seconds.
  await p.page.waitForTimeout(6500);
  await p.click('numaralar[5]');
  await p.click('işlemButonları[1]');
  await p.click('numaralar[0]');
  await p.page.waitForTimeout(700);
  await p.click('yedekNumaralar[0]');
  await p.click('işlemButonları[0]');
  await shot(p, 'board');
} finally {
  await browser.close();
  await server.stop();
}
