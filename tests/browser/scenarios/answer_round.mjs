// The answer round to its second chance: a wrong answer, the offer, a house advert watched to its
// end, the second chance given, the round going on with the next question.
import { expectDrawn } from '../lib/screen.mjs';
import { signUp } from '../lib/flows.mjs';

const close = { tr: 'Kapat', en: 'Close', es: 'Cerrar' };

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'es';
  await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang });
  await signUp(p, 'cevap');
  await p.click('menu/practice');
  await p.click('çdPanel/answerRound');
  await p.waitActive('tebrikPanel');
  await p.click('tebrikPanel/play');
  await p.click('JawabanSalah1');
  await p.waitActive('yanlış');
  await p.expectActive('doğru', false);
  await p.waitActive('ikinciŞansPanel', 8000);
  await expectDrawn(p, 'the second-chance offer');
  await p.click('ikinciŞansPanel/card/use');
  await p.waitActive('houseAdvert');
  // The advert runs five seconds of real time; then its button closes it.
  await p.waitText('houseAdvert/skip/caption', close[lang], 10000);
  await p.click('houseAdvert/skip');
  await p.waitActive('ikinciŞansPanel1', 5000);
  await p.expectActive('ikinciŞansPanel', false);
  await p.waitText('ikinciŞansText', '1');
  await p.click('ikinciŞansPanel1/card/carryOn');
  await p.waitInactive('yanlış', 5000);
  await p.waitActive('JawabanSalah2');
}
