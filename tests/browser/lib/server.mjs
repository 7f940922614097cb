// A real tebrun-server for one test: a free loopback port, its own SQLite file in a temp folder,
// serving the web build. stop() ends it; it is also ended when this process exits.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const running = new Set();
process.on('exit', () => {
  for (const s of running) s.kill('SIGKILL');
});

export async function startServer({ binary, webRoot, args = [], dir = null }) {
  if (!binary || !fs.existsSync(binary)) throw new Error(`no tebrun-server at ${binary}`);
  const home = dir ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tebrun-browser-'));
  const db = path.join(home, 'server.sqlite');
  const logFile = path.join(home, 'server.log');
  const log = fs.openSync(logFile, 'a');
  const child = spawn(
    binary,
    ['--listen', '127.0.0.1:0', '--db', db, '--password-cost', 'min', ...(webRoot ? ['--web-root', webRoot] : []), ...args],
    { stdio: ['ignore', 'pipe', log] },
  );
  running.add(child);
  let out = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start in 30 s\n${tail(logFile)}`)), 30000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/^tebrun-server listening on 127\.0\.0\.1:(\d+)$/m);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`the server exited (${code ?? signal}) before listening\n${tail(logFile)}`));
    });
  });
  child.stdout.resume();
  const stopped = new Promise((resolve) => child.on('exit', resolve));
  return {
    port,
    url: `http://127.0.0.1:${port}/`,
    dir: home,
    db,
    log: () => tail(logFile),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const late = setTimeout(() => child.kill('SIGKILL'), 10000);
        await stopped;
        clearTimeout(late);
      }
      running.delete(child);
      fs.closeSync(log);
    },
  };
}

function tail(file, lines = 30) {
  try {
    return fs.readFileSync(file, 'utf8').split('\n').slice(-lines).join('\n');
  } catch {
    return '';
  }
}
