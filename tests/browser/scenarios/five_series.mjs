// A whole five-puzzle series, each puzzle played to the solver's best (exact where there is a way): the odd ones with the mouse, the even ones
// from the keyboard; the end panel adds up the points.
import { expectDrawn } from '../lib/screen.mjs';
import { signUp } from '../lib/flows.mjs';

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'en';
  await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang });
  await signUp(p, 'beşli');
  await p.click('menu/fiveSeries');
  let target = null;
  for (let i = 1; i <= 5; i++) {
    // The series draws its puzzles: one the solver finds no exact way for is played to its
    // closest result and waits for its time-up.
    let distance;
    ({ target, distance } = await p.solve({ keys: i % 2 === 0, notTarget: target }));
    if (i < 5) {
      await p.waitActive('beşSoruDevam', distance ? 35000 : 8000);
      const points = Number(await p.text('beşSoruTexts[0]'));
      if (!distance && !(points > 0)) throw new Error(`puzzle ${i} won exactly scored ${points}`);
      await p.waitInactive('beşSoruDevam', 10000);
    }
  }
  await p.waitActive('beşSoruSon', 35000);
  const total = Number(await p.text('beşSoruTexts[4]'));
  if (!(total > 0)) throw new Error(`the series' total is ${total}`);
  ctx.log(`five puzzles won, total ${total}`);
  await expectDrawn(p, 'the series end panel');
}
