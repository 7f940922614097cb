// The page opens on its start panel and draws it: not blank, no error screen. Then the same check
// on a build whose .wasm is broken must say so, so a page that fails to start cannot pass.
import fs from 'node:fs';
import path from 'node:path';
import { expectDrawn } from '../lib/screen.mjs';

export default async function (ctx) {
  await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang: 'en' });
  await p.waitActive('oyunaGir');
  const stats = await expectDrawn(p, 'the start panel');
  ctx.log(`start panel: ${stats.colours} colours, the commonest on ${Math.round(stats.commonest * 100)}%`);

  // A copy of the build with every .wasm cut short.
  const broken = path.join(ctx.dir, 'broken');
  fs.cpSync(ctx.webRoot, broken, { recursive: true, dereference: true });
  let cut = 0;
  for (const f of fs.readdirSync(broken, { recursive: true }))
    if (/\.wasm(\.gz|\.br)?$/.test(f)) {
      fs.truncateSync(path.join(broken, f), 64);
      cut++;
    }
  if (!cut) throw new Error('no .wasm in the web build');
  const server = await ctx.startServer([], broken);
  const q = await ctx.newPlayer('broken', { lang: 'en', open: false });
  await q.page.goto(server.url);
  let caught = null;
  try {
    await q.ready(8000);
    await expectDrawn(q, 'the broken build');
  } catch (e) {
    caught = e;
  }
  if (!caught) throw new Error('a build with a broken .wasm passed the check');
  ctx.log(`the broken build is caught: ${caught.message.split('\n')[0]}`);
  q.errors.length = 0;
}
