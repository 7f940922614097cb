// Steps several scenarios share, as a player takes them.

// A new account from the start panel; the game panel opens.
export async function signUp(p, name, password = 'gizli-1', { countryClicks = 0 } = {}) {
  await p.click('oyunaGir');
  await p.waitActive('kayıtPanel');
  await p.click('kayıtButon');
  await p.type('userNameInput', name);
  await p.type('passwordInput', password);
  for (let i = 0; i < countryClicks; i++) await p.click('nextCountry');
  await p.click('kayıtButton');
  await p.waitActive('menu', 20000);
  await p.waitText('userName', name);
}
