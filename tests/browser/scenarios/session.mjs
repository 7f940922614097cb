// Sign up, win level 1 with pointer presses, reload the page: the automatic sign-in finds the
// level open, the lives and the language kept.
import { closePopups, signUp } from '../lib/flows.mjs';
import { expectDrawn } from '../lib/screen.mjs';

// The menu's first entry in each language, as the game writes it.
const levels = { tr: 'Bölümler', en: 'Levels', es: 'Niveles' };

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'tr';
  await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang });
  await signUp(p, `web${lang}`);
  await p.waitText('hakPaneller[0]', '5');
  await p.expectText('menu/levels', levels[lang]);
  await expectDrawn(p, 'the game panel');

  await p.click('menu/levels');
  await p.click('levelButtons[0]');
  await p.click('levelPanel/card/start');
  await p.solve();
  await p.waitActive('tebrikPanel');
  await p.waitText('hakPaneller[0]', '6');
  await p.click('HesapPanel/tebrikPanel/card/map');
  await p.click('levelMap/back');
  await p.waitActive('menu');

  // The reload: a new start of the same game on this device.
  await p.reload();
  await p.click('oyunaGir');
  await p.waitActive('menu', 20000);
  await p.waitText('userName', `web${lang}`);
  await closePopups(p);
  await p.waitText('hakPaneller[0]', '6');
  await p.expectText('menu/levels', levels[lang]);
  await p.click('menu/levels');
  await p.expectActive('kilitler[0]', false);
  await p.expectActive('kilitler[1]', false);
  await p.expectActive('kilitler[2]', true);
  await expectDrawn(p, 'the level map after the reload');
}
