// The analyses screen in Chromium against the real program: two articles with their opening
// stock, a service and a client recorded through the API, a cash sale with an overall discount
// and a credit sale to the client; the four figures, the twelve-month histogram and its tooltip,
// the margins with "—" for the service, the best client, the weekday bars, the margins' CSV, the
// stock that no longer sells once the clock has moved 61 days on, and the screen at the small
// window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const JOUR_MS = 86_400_000;
const nnbsp = '\u202f';
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;
const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Tuesday 10 March 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-10T10:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function capturer(page, nom) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const largeurPage = await page.evaluate(() => document.scrollingElement.scrollWidth);
    assert.ok(largeurPage <= taille.largeur, `${nom} ${taille.largeur}: the page scrolls sideways (${largeurPage})`);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.locator('.analyses .barreOutils').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(dossier, `analyses-${nom}-${taille.largeur}x${taille.hauteur}.png`) });
      await page.locator('.analyses .grilleEtats').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(dossier, `analyses-${nom}-bas-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  if (dossier) {
    // As printed: the charts keep their colours, the toolbar and buttons are left out.
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.emulateMedia({ media: 'print' });
    await page.locator('.analyses .histogramme').scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(dossier, `analyses-${nom}-impression.png`) });
    await page.emulateMedia({ media: 'screen' });
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

async function ouvrirAnalyses(page) {
  await page.locator('.sidebar [data-module="analyses"]').click();
  await page.locator('.analyses .statsLigne').waitFor();
}

async function figure(page, libelle) {
  const stat = page.locator('.analyses .stat').filter({ has: page.locator('.statLibelle', { hasText: libelle }) });
  return { valeur: await stat.locator('.statValeur').innerText(), ligne: await stat.locator('.statDetail').innerText() };
}

function ligneDe(l) {
  return { articleId: l.articleId ?? null, libelle: l.libelle, quantite: l.quantite, prixUnitaire: l.prixUnitaire, remise: 0 };
}

test('the figures, the charts, the margins and their CSV of a month with a discount, a service and a credit sale', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirAnalyses(page);
  const ecran = page.locator('.analyses');
  assert.equal(await ecran.locator('.tableDonnees').count(), 0);
  await ecran.getByText('Aucune vente sur la période.').waitFor();
  await ecran.getByText('Aucune vente à un client nommé sur la période.').waitFor();
  assert.equal((await figure(page, 'Rotation du stock')).ligne, 'pas de vente sur la période');

  const article = async (nom, prixVente, prixAchat, stockDepart) =>
    (
      await actionDepuisPage(page, 'enregistrerArticle', {
        article: { nom, type: 'article', prixVente, prixAchat, unite: 'sac' },
        stockDepart,
        magasinId: 'principal',
      })
    ).article;
  const riz = await article('Riz 5 kg', 6000, 4000, 10);
  const huile = await article('Huile 1 L', 3000, 1200, 20);
  await article('Savon', 500, 300, 5);
  const { article: livraison } = await actionDepuisPage(page, 'enregistrerArticle', {
    article: { nom: 'Livraison', type: 'service', prixVente: 2000, prixAchat: 0 },
  });
  const { client: awa } = await actionDepuisPage(page, 'enregistrerClient', {
    client: { nom: 'Awa Diallo', telephone: '', adresse: '', plafond: 0, note: '' },
  });
  // Gross 12 000 less 2 000: 5 000 to each article.
  await actionDepuisPage(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [
        ligneDe({ articleId: riz.id, libelle: riz.nom, quantite: 1, prixUnitaire: 6000 }),
        ligneDe({ articleId: huile.id, libelle: huile.nom, quantite: 2, prixUnitaire: 3000 }),
      ],
      remise: 2000,
      mode: 'Espèces',
      recu: 10000,
    },
  });
  await actionDepuisPage(page, 'enregistrerVente', {
    vente: {
      clientId: awa.id,
      lignes: [
        ligneDe({ articleId: livraison.id, libelle: livraison.nom, quantite: 1, prixUnitaire: 2000 }),
        ligneDe({ articleId: riz.id, libelle: riz.nom, quantite: 1, prixUnitaire: 6000 }),
      ],
      remise: 0,
      mode: 'Crédit',
      recu: 0,
    },
  });

  await page.locator('.sidebar [data-module="dashboard"]').click();
  await ouvrirAnalyses(page);
  const barre = ecran.locator('.barreOutils');
  assert.equal(await barre.getByRole('button', { name: 'Ce mois' }).getAttribute('class'), 'bouton');
  assert.equal(await barre.getByRole('button', { name: 'Cette année' }).getAttribute('class'), 'bouton secondary');
  await ecran.locator('.tableDonnees').first().waitFor();

  // Sales 18 000 for a cost of 8 000 + 2 400; 9 days elapsed; Awa owes 8 000.
  assert.deepEqual(await figure(page, 'Ventes'), { valeur: fcfa(18000), ligne: `2 vente(s) · panier moyen ${fcfa(9000)}` });
  assert.equal(await ecran.getByTestId('marge-brute').locator('.statValeur').innerText(), fcfa(7600));
  assert.equal(await ecran.getByTestId('marge-brute').locator('.statDetail').innerText(), '42 % des ventes');
  // No stock on the 1st; 8 sacks of rice, 18 of oil and 5 of soap at the end: 55 100, so a
  // rotation of 10 400 / 27 550 and 55 100 / 10 400 × 9 days of stock.
  assert.deepEqual(await figure(page, 'Rotation du stock'), { valeur: '0,4', ligne: '48 jours de stock au rythme actuel' });
  assert.deepEqual(await figure(page, 'Délai de paiement des clients'), { valeur: '4 jours', ligne: `${fcfa(8000)} à recevoir` });

  // Twelve columns, the last one (March) the tallest, with its tooltip; the others flat.
  const colonnes = ecran.locator('.histogramme .colonne');
  assert.equal(await colonnes.count(), 12);
  assert.equal(await colonnes.first().getAttribute('data-mois'), '2025-04');
  assert.equal(await colonnes.last().locator('title').textContent(), `2026-03 : ${fcfa(18000)}`);
  assert.equal(await colonnes.nth(5).locator('title').textContent(), `2025-09 : ${fcfa(0)}`);
  const hauteurs = await colonnes.evaluateAll((liste) => liste.map((g) => Number(g.querySelector('.barre').getAttribute('height'))));
  assert.ok(hauteurs[11] > 100, String(hauteurs));
  assert.deepEqual(hauteurs.slice(0, 11), Array(11).fill(0));

  // Margins, largest first; the service shows "—" and its sales count whole in the margin.
  const marges = ecran.locator('.tableDonnees').first();
  const lignes = await marges.locator('tbody tr').evaluateAll((trs) =>
    trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.innerText.replace(/\s+/g, ' ').trim())),
  );
  assert.deepEqual(lignes, [
    [`Riz 5 kg 2 vendu(s)`, fcfa(11000).replace(/\s/g, ' '), fcfa(3000).replace(/\s/g, ' '), '27'],
    [`Huile 1 L 2 vendu(s)`, fcfa(5000).replace(/\s/g, ' '), fcfa(2600).replace(/\s/g, ' '), '52'],
    [`Livraison 1 vendu(s)`, fcfa(2000).replace(/\s/g, ' '), '—', '—'],
  ]);
  await ecran.getByText("Les ventes sans détail et les services n'ont pas de coût d'achat connu : leur coût est dans vos dépenses.").waitFor();

  // The best client, and the weekday bars: every sale on a Tuesday.
  const clients = ecran.locator('.grilleEtats .panel').nth(1);
  assert.equal(
    (await clients.locator('tbody tr').innerText()).replace(/\s+/g, ' ').trim(),
    `Awa Diallo 1 vente(s) ${fcfa(8000)} ${fcfa(8000)}`.replace(/\s+/g, ' '),
  );
  const jours = clients.locator('.barresJours .barreTop');
  assert.equal(await jours.count(), 7);
  assert.equal(await jours.nth(0).locator('.barreLibelle').innerText(), 'lun.');
  assert.equal(await jours.nth(1).locator('.barreMontant').innerText(), fcfa(18000));
  const largeurs = await jours.evaluateAll((liste) => liste.map((b) => b.querySelector('.barreRemplie').style.width));
  assert.deepEqual(largeurs, ['2%', '100%', '2%', '2%', '2%', '2%', '2%']);

  await ecran.getByText('Tout le stock tourne.').waitFor();
  await capturer(page, 'mois');

  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    ecran.getByRole('button', { name: 'Exporter (CSV)' }).click(),
  ]);
  assert.equal(telechargement.suggestedFilename(), 'marges-2026-03-01.csv');
  const csv = readFileSync(await telechargement.path(), 'utf8').replace(/^\uFEFF/, '').split('\r\n');
  assert.deepEqual(csv, [
    '"Article";"Quantité";"Ventes";"Coût";"Marge";"Taux de marge (%)"',
    '"Riz 5 kg";"2";"11000";"8000";"3000";"27"',
    '"Huile 1 L";"2";"5000";"2400";"2600";"52"',
    '"Livraison";"1";"2000";"0";"2000";"100"',
  ]);

  // 61 days later nothing was sold since: the three stocked articles no longer sell.
  await actionDepuisPage(page, 'avancerHorloge', { ms: 61 * JOUR_MS });
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await ouvrirAnalyses(page);
  const dormants = ecran.locator('.listeDormants li');
  await dormants.first().waitFor();
  assert.deepEqual(
    await dormants.evaluateAll((liste) => liste.map((li) => li.innerText.replace(/\s+/g, ' ').trim())),
    // In the catalogue's stored order, the newest article first.
    ['Savon 5 sac jamais vendu', 'Huile 1 L 18 sac dernière vente le 10/03/2026', 'Riz 5 kg 8 sac dernière vente le 10/03/2026'],
  );
  // The year still holds March.
  await barre.getByRole('button', { name: 'Cette année' }).click();
  await page.waitForFunction(() => document.querySelector('.barreOutils [aria-pressed="true"]')?.textContent === 'Cette année');
  await page.getByTestId('marge-brute').getByText(fcfa(7600)).waitFor();
  await capturer(page, 'dormants');
  await page.context().close();
});
