// Is the page showing the game? A screenshot of the page, measured in a blank page of the same
// browser: a blank, single-colour or error screen fails, and so does anything the page reported
// as an error.
export async function pixelStats(context, png) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < d.length; i += 4) {
        const key = ((d[i] >> 3) << 10) | ((d[i + 1] >> 3) << 5) | (d[i + 2] >> 3);
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
      const pixels = d.length / 4;
      return { colours: counts.size, commonest: Math.max(...counts.values()) / pixels, width: c.width, height: c.height };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

// Throws, naming why, unless the player's page draws a screen of the game.
export async function expectDrawn(player, where) {
  player.checkErrors();
  // The page's own failure screen (window.tebrun.failed, #error), or any text of a failure.
  const shown = await player.page.evaluate(() => {
    const e = document.getElementById('error');
    return { failed: window.tebrun?.failed ?? '', error: e && !e.hidden ? e.innerText : '', body: document.body?.innerText ?? '' };
  });
  if (shown.failed || shown.error || /abort|exception|error/i.test(shown.body))
    throw new Error(`${player.name}: the page shows a failure at ${where}: ${(shown.failed || shown.error || shown.body).trim().slice(0, 300)}`);
  const stats = await pixelStats(player.page.context(), await player.page.screenshot());
  // A game screen has its gradient, tiles and text: hundreds of colours, none covering most of it.
  if (stats.colours < 40 || stats.commonest > 0.85)
    throw new Error(`${player.name}: the page looks blank at ${where} (${stats.colours} colours, the commonest on ${Math.round(stats.commonest * 100)}%)`);
  return stats;
}
