// Debian's Chromium, headless, driven by playwright-core; never a browser of playwright's own.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

export function chromiumPath() {
  const set = process.env.TEBRUN_CHROMIUM;
  if (set) {
    if (!fs.existsSync(set)) throw new Error(`TEBRUN_CHROMIUM=${set}: no such file`);
    return set;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set TEBRUN_CHROMIUM)');
}

export function chromiumVersion() {
  try {
    return execFileSync(chromiumPath(), ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return 'unknown';
  }
}

// The flags keep a closed network quiet (no background fetches, updates or sync); playwright adds
// --no-sandbox itself.
export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--enable-precise-memory-info',
    ],
  });
}
