// One duel between two signed-in pages, a inviting b; a plays to the best result it can find and
// b makes no move. Returns when both show their result panel, with the time from a's last press
// to b's panel (read in b's page at its frame).
export async function duel(a, b) {
  if (!(await a.active('düelloPanel'))) await a.click('menu/duel');
  await a.waitActive('düelloPanel/düelloDavetMain/onlineListGO[0]', 10000);
  await a.click('düelloPanel/düelloDavetMain/onlineListGO[0]');
  await a.waitActive('düelloPanel/düelloDavetp1');
  await a.click('düelloPanel/düelloDavetp1/card/invite');
  await b.waitActive('düelloKarar', 15000);
  await b.click('düelloKarar/card/accept');
  await a.waitActive('düelloKabulBaşlıyor', 8000);
  await b.waitActive('düelloKabulBaşlıyor', 8000);
  await a.waitInactive('düelloKabulBaşlıyor', 10000);
  await b.waitInactive('düelloKabulBaşlıyor', 10000);
  // b's page notes the moment its result panel shows.
  await b.page.evaluate(() => {
    window.__resultAt = null;
    const watch = () => {
      if (window.tebrun.active('düelloKaybet')) window.__resultAt = Date.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  const r = await a.solve();
  const pressedAt = a.lastPressAt;
  const wait = r.distance === 0 ? 8000 : 75000;
  await a.waitActive('düelloKazan', wait);
  await b.waitActive('düelloKaybet', wait);
  const resultAt = await b.page.evaluate(() => window.__resultAt);
  return { lagMs: r.distance === 0 ? resultAt - pressedAt : null, ending: r.distance === 0 ? 'exact hit' : `closer by ${r.distance}` };
}
