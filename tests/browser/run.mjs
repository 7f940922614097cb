// node run.mjs SCENARIO [ARG]: runs tests/browser/scenarios/SCENARIO.mjs against the web build.
// TEBRUN_SERVER is the tebrun-server binary, TEBRUN_WEB_ROOT the web build's folder (the server's
// --web-root); TEBRUN_BROWSER_SHOTS=DIR keeps each page's last screenshot. Every server and browser
// the scenario starts is stopped at the end, whether it held or not.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumPath, chromiumVersion, launch } from './lib/browser.mjs';
import { Player } from './lib/game.mjs';
import { startServer } from './lib/server.mjs';

const [name, ...args] = process.argv.slice(2);
if (!name) {
  console.error('usage: node run.mjs SCENARIO [ARG...]');
  process.exit(2);
}
const webRoot = process.env.TEBRUN_WEB_ROOT;
const serverBinary = process.env.TEBRUN_SERVER;
// Without a web build or a Chromium a developer's run skips (77); CI sets TEBRUN_REQUIRE_WEB.
const missing = (why) => {
  console.error(why);
  process.exit(process.env.TEBRUN_REQUIRE_WEB ? 1 : 77);
};
if (!serverBinary || !fs.existsSync(serverBinary)) missing(`TEBRUN_SERVER=${serverBinary ?? ''}: no tebrun-server`);
if (!webRoot || !fs.existsSync(path.join(webRoot, 'index.html')))
  missing(`no web build in ${webRoot ?? '(TEBRUN_WEB_ROOT unset)'}: cmake --preset web && cmake --build --preset web`);
try {
  chromiumPath();
} catch (e) {
  missing(e.message);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), `tebrun-browser-${name}-`));
const servers = [];
const players = [];
let browser;
const locales = { tr: 'tr-TR', en: 'en-US', es: 'es-ES' };

const ctx = {
  args,
  dir,
  webRoot,
  log: (...m) => console.log(`[${name}]`, ...m),
  async startServer(extra = [], root = webRoot) {
    const s = await startServer({ binary: serverBinary, webRoot: root, args: extra, dir: fs.mkdtempSync(path.join(dir, 'server-')) });
    servers.push(s);
    return s;
  },
  // A player of its own: a browser context is one device (its own storage), in the language
  // given as the system's.
  async newPlayer(label, { lang = 'tr', url, viewport = { width: 450, height: 800 }, touch = false, open = true } = {}) {
    browser ??= await launch();
    const context = await browser.newContext({
      locale: locales[lang] ?? lang,
      viewport,
      deviceScaleFactor: 1,
      hasTouch: touch,
      isMobile: touch,
    });
    const page = await context.newPage();
    const p = new Player(page, label);
    p.context = context;
    players.push(p);
    if (open) await p.goto(url ?? servers[0].url);
    return p;
  },
  browser: async () => (browser ??= await launch()),
};

let status = 0;
const deadline = Number(process.env.TEBRUN_BROWSER_TIMEOUT ?? 240) * 1000;
try {
  const scenario = await import(`./scenarios/${name}.mjs`);
  let timer;
  await Promise.race([
    scenario.default(ctx),
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`the scenario ran past ${deadline / 1000} s`)), deadline);
    }),
  ]).finally(() => clearTimeout(timer));
  for (const p of players) p.checkErrors();
  console.log(`browser ${[name, ...args].join(' ')}: held (${chromiumVersion()})`);
} catch (e) {
  status = 1;
  console.error(`browser ${[name, ...args].join(' ')}: FAILED\n${e.stack ?? e}`);
  for (const p of players) {
    console.error(`--- ${p.name}'s last steps: ${(p.steps ?? []).join(' | ')}; then ${p.step ?? ''}`);
    if (p.errors.length) console.error(`--- ${p.name}'s page:\n${p.errors.join('\n')}`);
    try {
      const seen = await Promise.race([Promise.all([p.screen(), p.dump()]), p.page.waitForTimeout(5000).then(() => ['?', '(the page did not answer)'])]);
      console.error(`--- ${p.name} on screen ${JSON.stringify(seen[0])}:\n${String(seen[1]).split("\n").filter((l) => !/\[inactive/.test(l)).join("\n").slice(0, 8000)}`);
    } catch {}
  }
  for (const s of servers) console.error(`--- server log (${s.dir}):\n${s.log()}`);
} finally {
  const shots = process.env.TEBRUN_BROWSER_SHOTS ?? (status ? dir : null);
  if (shots) fs.mkdirSync(shots, { recursive: true });
  for (const p of players) {
    if (shots) await p.page.screenshot({ path: path.join(shots, `${name}-${p.name}.png`) }).catch(() => {});
  }
  if (shots && status) console.error(`screenshots in ${shots}`);
  if (browser) await browser.close().catch(() => {});
  for (const s of servers) await s.stop().catch(() => {});
  if (!status) fs.rmSync(dir, { recursive: true, force: true });
}
process.exit(status);
