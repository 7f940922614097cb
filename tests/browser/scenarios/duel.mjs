// Two pages, two devices, one server: the second player goes online, the first invites them from
// the duel list, the invitation is accepted, and the first wins with an exact hit (or, when the
// drawn numbers cannot reach the target, the closer result at the time-up); both sides reach
// their result panel. Prints how long the result took from the winning press to the other page.
import { expectDrawn } from '../lib/screen.mjs';
import { signUp } from '../lib/flows.mjs';
import { duel } from '../lib/duel.mjs';

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'tr';
  await ctx.startServer();
  const b = await ctx.newPlayer('b', { lang });
  await signUp(b, 'bora', 'gizli-234', { countryClicks: 3 });
  const a = await ctx.newPlayer('a', { lang });
  await signUp(a, 'ayse', 'gizli-123', { countryClicks: 1 });
  const r = await duel(a, b);
  ctx.log(`the result reached the other page ${r.lagMs} ms after the winning press (${r.ending})`);
  await expectDrawn(a, 'the winner panel');
  await expectDrawn(b, 'the loser panel');
  await a.click('HesapPanel/düelloKazan/card/done');
  await b.click('HesapPanel/düelloKaybet/card/done');
  await a.waitActive('düelloPanel');
  await b.waitActive('düelloPanel');
  const [pa, pb] = [Number(await a.text('dpText')), Number(await b.text('dpText'))];
  if (!(pa > 0)) throw new Error(`the winner has ${pa} duel points`);
  if (pb !== 0) throw new Error(`the loser has ${pb} duel points`);
}
