// Regenerates the PNG logos in web/public from the SVG sources beside this script, with
// Debian's Chromium: node web/logos/generer.mjs
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const ici = dirname(fileURLToPath(import.meta.url));
const publics = join(ici, '..', 'public');

const logos = [
  { source: 'logo-kelvo.svg', cible: 'logo-kelvo.png', taille: 256 },
  { source: 'logo-compact.svg', cible: 'logo-compact.png', taille: 96 },
];

const navigateur = await chromium.launch({
  executablePath: process.env.KELVO_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--disable-gpu'],
});
try {
  const page = await navigateur.newPage({ deviceScaleFactor: 1 });
  for (const { source, cible, taille } of logos) {
    const svg = readFileSync(join(ici, source), 'utf8').replace(/width="\d+" height="\d+"/, `width="${taille}" height="${taille}"`);
    await page.setViewportSize({ width: taille, height: taille });
    await page.setContent(`<!DOCTYPE html><html><body style="margin:0;background:transparent">${svg}</body></html>`);
    await page.locator('svg').screenshot({ path: join(publics, cible), omitBackground: true });
    console.log(`${cible} : ${taille} × ${taille}`);
  }
} finally {
  await navigateur.close();
}
