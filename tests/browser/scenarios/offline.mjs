// Offline practice with the service stopped: the page was opened, then the server went away; the
// offline choice plays a practice puzzle to its win, with taps on a touch screen.
import { expectDrawn } from '../lib/screen.mjs';

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'en';
  const server = await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang, touch: true });
  await p.waitActive('oyunaGir');
  await server.stop();
  await p.click('oyunaGir', { touch: true });
  await p.click('cButton', { touch: true });
  await p.waitActive('çevrimdışı');
  await p.labelFaults('the offline choice');
  await p.click('çdBaşla', { touch: true });
  await p.click('çdPanel/kolay', { touch: true });
  await p.solve({ touch: true });
  await p.waitActive('çdKazan');
  // The hit's slot plays its clip first.
  await p.page.waitForTimeout(1200);
  await p.labelFaults('the practice won panel');
  await expectDrawn(p, 'the practice won panel');
  // The page went on without its server: what it logged as errors are the refused connections.
  p.errors = p.errors.filter((e) => !/WebSocket|ERR_CONNECTION_REFUSED|net::/i.test(e));
}
