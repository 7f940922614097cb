// Steps several scenarios share, as a player takes them.

// The panels that open by themselves over the game panel (the daily reward, yesterday's winner,
// the rating prompt) cover what a press aims at: a player closes them.
export async function closePopups(p, settle = 800) {
  await p.page.waitForTimeout(settle);
  for (const [panel, button] of [
    ['ödülPanel', 'ödülPanel/card/ok'],
    ['dünTebrik', 'dünTebrik/card/ok'],
    ['puanla', 'puanla/card/later'],
  ])
    if (await p.active(panel)) {
      await p.click(button);
      await p.waitInactive(panel, 5000);
    }
}

// A new account from the start panel; the game panel opens.
export async function signUp(p, name, password = 'gizli-123', { countryClicks = 1 } = {}) {
  await p.click('oyunaGir');
  await p.waitActive('kayıtPanel');
  await p.click('kayıtButon');
  await p.type('userNameInput', name);
  await p.type('passwordInput', password);
  for (let i = 0; i < countryClicks; i++) await p.click('nextCountry');
  await p.click('kayıtButton');
  await p.waitActive('menu', 20000);
  await p.waitText('userName', name);
  await closePopups(p);
}
