// Sorting a long list by a click on its column header, in Chromium against the real program at
// 1366 × 768: the sales register sorted by total orders its amounts as numbers (900 before 1 000
// before 12 000) over every page, the server ordering all the period's rows before paging.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

let navig;
const programmes = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of programmes) await app.arreter();
});

const montant = (texte) => Number(texte.replace(/[^\d-]/g, ''));

test('the sales register sorted by total orders its amounts as numbers across pages', async () => {
  const app = await demarrer();
  programmes.push(app);
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await page.locator('.shell').waitFor();
  const bases = [900, 1000, 12000, 95, 250000];
  for (let i = 0; i < 103; i += 1) {
    const prix = bases[i % bases.length] + i;
    await action(page, 'enregistrerVente', {
      vente: {
        clientId: null,
        lignes: [{ articleId: null, libelle: `Service ${i}`, quantite: 1, prixUnitaire: prix, remise: 0 }],
        remise: 0,
        mode: 'Espèces',
        recu: prix,
        magasinId: 'principal',
      },
    });
  }
  await page.locator('.sidebar [data-module="ventes-achats"]').click();
  await page.locator('.tableVentes tbody tr').first().waitFor();
  const table = page.locator('.tableVentes');
  const totaux = async () => (await table.locator('tbody tr td:nth-child(5)').allInnerTexts()).map(montant);
  const entete = page.locator('.tableVentes th', { has: page.getByRole('button', { name: 'Total', exact: true }) });
  assert.equal(await entete.getAttribute('aria-sort'), 'none');
  const statAvant = await page.getByTestId('stat-ventes').innerText();

  await page.getByRole('button', { name: 'Total', exact: true }).click();
  await page.locator('.tableVentes th[aria-sort="ascending"]').waitFor();
  await page.waitForFunction(() => {
    const premier = document.querySelector('.tableVentes tbody tr td:nth-child(5)');
    return premier && premier.textContent.replace(/[^\d]/g, '') === '98';
  });
  const premiere = await totaux();
  assert.equal(premiere.length, 100);
  await page.screenshot({ path: join(process.env.KELVO_CAPTURES ?? tmpdir(), 'tri-registre-1366.png') });
  const pages = page.getByRole('navigation', { name: 'Ventes et factures' });
  await pages.getByRole('button', { name: 'Page suivante' }).click();
  await pages.getByText('Page 2 sur 2').waitFor();
  const seconde = await totaux();
  assert.equal(seconde.length, 3);
  const tous = [...premiere, ...seconde];
  const attendus = Array.from({ length: 103 }, (_, i) => bases[i % bases.length] + i).sort((a, b) => a - b);
  assert.deepEqual(tous, attendus);
  // Sorting keeps the period's figures, which count every row.
  assert.equal(await page.getByTestId('stat-ventes').innerText(), statAvant);

  // A second click sorts the other way, from the first page again.
  await page.getByRole('button', { name: 'Total', exact: true }).click();
  await page.locator('.tableVentes th[aria-sort="descending"]').waitFor();
  await pages.getByText('Page 1 sur 2').waitFor();
  await page.waitForFunction(() => {
    const premier = document.querySelector('.tableVentes tbody tr td:nth-child(5)');
    return premier && premier.textContent.replace(/[^\d]/g, '') === '250099';
  });
  assert.deepEqual(await totaux(), [...attendus].reverse().slice(0, 100));
  await page.screenshot({ path: join(process.env.KELVO_CAPTURES ?? tmpdir(), 'tri-registre-1366-desc.png') });
});
