// Every panel a tour reaches, in one language: the page's label check (each label measured as the
// page draws it: a text wider or taller than its rectangle, or meeting a label beside it) holds
// at each stop, and the page is drawn there.
import { closePopups } from '../lib/flows.mjs';
import { expectDrawn } from '../lib/screen.mjs';

export default async function (ctx) {
  const lang = ctx.args[0] ?? 'tr';
  await ctx.startServer();
  const p = await ctx.newPlayer('player', { lang });
  let stops = 0;
  const stop = async (where, settle = 600) => {
    await p.page.waitForTimeout(settle);
    await p.labelFaults(where);
    stops++;
  };
  await stop('the start panel');
  await expectDrawn(p, 'the start panel');
  await p.click('oyunaGir');
  await stop('the start buttons');
  await p.click('kayıtButon');
  await stop('the sign-up form');
  // A name too long: the warning.
  await p.type('userNameInput', 'çokuzunbirkullanıcı');
  await p.click('kayıtButton');
  await p.waitActive('uyarı');
  await stop('the name warning');
  await p.click('uyarı/card/close');
  await p.waitInactive('uyarı');
  await p.click('mainPanel/kayıtPanel/kayıt/back');
  await p.click('oyunaGir');
  await p.click('girişButon');
  await stop('the sign-in form');
  await p.type('userNameInput2', 'kimseyok');
  await p.type('passwordInput2', 'yanlış');
  await p.click('İlkGiriş');
  await p.waitActive('uyarı');
  await stop('the sign-in warning');
  await p.click('uyarı/card/close');
  await p.waitInactive('uyarı');
  await p.click('mainPanel/kayıtPanel/giriş/back');
  await p.click('oyunaGir');
  await p.click('cButton');
  await stop('the offline choice');
  await p.click('mainPanel/kayıtPanel/çevrimdışı/back');
  await p.click('oyunaGir');
  await p.click('kayıtButon');
  // The name field holds the long name: clear it as a player would.
  await p.click('userNameInput');
  await p.page.keyboard.press('Control+A');
  await p.page.keyboard.press('Backspace');
  await p.type('userNameInput', 'oyuncu');
  await p.type('passwordInput', 'gizli-123');
  await p.click('nextCountry');
  await stop('the sign-up form filled');
  await p.click('kayıtButton');
  await p.waitActive('menu', 20000);
  await p.waitActive('ödülPanel', 5000);
  await stop('the daily reward');
  await closePopups(p);
  await stop('the game panel');
  await p.click('profil');
  await stop('the profile');
  await p.click('profilPanel/card/close');
  await p.click('menu/openSettings');
  await stop('the settings');
  await p.click('settings/card/bKapat');
  await p.waitActive('settings/card/bAç');
  await stop('the settings, invitations off');
  await p.click('settings/card/bAç');
  await p.waitActive('settings/card/bKapat');
  await p.click('settings/card/close');
  await p.click('menu/levels');
  await stop('the level map');
  for (let page = 2; page <= 5; page++) {
    await p.click('levelMap/next');
    await stop(`the level map, page ${page}`);
  }
  for (let page = 4; page >= 1; page--) await p.click('levelMap/prev');
  await p.click('levelButtons[0]');
  await stop('the level panel', 900);
  await p.click('levelPanel/card/back');
  await p.page.waitForTimeout(600);
  await p.click('levelMap/back');
  await p.click('menu/practice');
  await stop('the practice panel');
  await p.click('çdPanel/kolay');
  await stop('the practice start strip');
  await p.boardReady();
  await stop('the practice board');
  await p.click('hintButton');
  await stop('the hint');
  await p.click('çözümButton');
  await stop('the solution');
  await p.click('HesapPanel/çözümPanel/card/close');
  await p.click('soundButton');
  await stop('the sound card');
  await p.click('HesapPanel/boardSound/card/close');
  await p.click('temizleButton');
  await p.solve();
  await p.waitActive('HesapPanel/çdSonPanel');
  await stop('the practice won panel');
  await expectDrawn(p, 'the practice won panel');
  await p.click('HesapPanel/çdSonPanel/card/toMenu');
  await p.waitActive('menu');
  await p.click('menu/fiveSeries');
  await p.until('the series board', () => p.active('numaralar[0]'), 20000);
  await stop('the five-puzzle series board');
  ctx.log(`${stops} stops, every label fits`);
}
