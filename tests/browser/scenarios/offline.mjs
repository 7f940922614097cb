// Offline practice with the service stopped: the page was opened, then the server went away; the
// offline choice plays a practice puzzle to its win, with taps on a touch screen.
import { expectDrawn } from '../lib/screen.mjs';

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'en';
  const server = await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang, touch: true });
  await p.waitActive('oyunaGir');
  await server.stop();
  // The page goes on without its server: its refused connections are what it logs as errors.
  p.expected.push(/WebSocket connection to .* failed/);
  await p.click('oyunaGir', { touch: true });
  await p.click('cButton', { touch: true });
  await p.waitActive('çevrimdışı');
  await p.click('çdBaşla', { touch: true });
  await p.click('çdPanel/kolay', { touch: true });
  await p.solve({ touch: true });
  await p.waitActive('çdKazan');
  // The hit's slot plays its clip first.
  await p.page.waitForTimeout(1200);
  await expectDrawn(p, 'the practice won panel');
}
