// The alerts in Chromium against the real program: nothing to report on a new business, then a
// credit sale left unpaid, an article below its minimum, a loan whose first instalment falls due
// and a ticked tax, forty days later: the list in the order of the rules, each line with its
// level and its button to the module, and the sidebar's badge; paying the instalment from the
// bank screen and the late tax removes their alerts from the badge and the list. The screen at
// the small window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const JOUR_MS = 86_400_000;
const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Sunday 1 March 2026, 10:00 in Niamey; the clock can be moved forward.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-01T09:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function ouvrirModule(page, id) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(`.sidebar [data-module="${id}"].active`).waitFor();
}

/** Opens the alerts afresh (through another module) and waits for the list or the empty line. */
async function ouvrirAlertes(page) {
  await ouvrirModule(page, 'dashboard');
  await ouvrirModule(page, 'alertes');
  await page.locator('.ecranAlertes .listeAlertes, .ecranAlertes [data-testid="rien-a-signaler"]').first().waitFor();
}

/** The lines shown: "class | mark | text". */
async function lignes(page) {
  return page.locator('.ecranAlertes .listeAlertes li').evaluateAll((lis) =>
    lis.map((li) => `${li.className} | ${li.querySelector('.marqueAlerte').textContent} | ${li.querySelector('.texteAlerte').textContent}`),
  );
}

const badge = (page) => page.locator('.sidebar [data-module="alertes"] .navBadge');

async function capturer(page, nom) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const largeurPage = await page.evaluate(() => document.scrollingElement.scrollWidth);
    assert.ok(largeurPage <= taille.largeur, `${nom} ${taille.largeur}: the page scrolls sideways`);
    // Every line's button stays inside the panel.
    const debordements = await page.locator('.ecranAlertes').evaluate((panneau) => {
      const droite = panneau.getBoundingClientRect().right;
      return [...panneau.querySelectorAll('button')].filter((b) => b.getBoundingClientRect().right > droite + 0.5).length;
    });
    assert.equal(debordements, 0, `${nom} ${taille.largeur}: a button runs out of the panel`);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `alertes-${nom}-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

test('the alerts list, its buttons and the badge follow the records', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar').waitFor();

  // A new business: nothing to report and no badge.
  await ouvrirAlertes(page);
  assert.equal(
    await page.getByTestId('rien-a-signaler').innerText(),
    '✅ Rien à signaler : aucun crédit en retard, aucune rupture de stock, aucune échéance proche, aucun document qui expire.',
  );
  assert.equal(await badge(page).count(), 0);
  await capturer(page, 'vide');

  const { client } = await actionDepuisPage(page, 'enregistrerClient', { client: { nom: 'Awa Diallo', telephone: '' } });
  await actionDepuisPage(page, 'enregistrerVente', {
    vente: {
      clientId: client.id,
      lignes: [{ articleId: null, libelle: 'Réparation', quantite: 1, prixUnitaire: 10000, remise: 0 }],
      remise: 0,
      mode: 'Crédit',
      recu: 0,
    },
  });
  await actionDepuisPage(page, 'enregistrerArticle', {
    article: { nom: 'Riz 25 kg', type: 'article', prixVente: 18500, prixAchat: 16000, stockMin: 5, stockMax: 20 },
    stockDepart: 3,
    magasinId: '',
  });
  await actionDepuisPage(page, 'enregistrerPret', {
    preteur: 'BOA',
    compteId: 'banque',
    montant: 120000,
    tauxAnnuel: 0,
    dureeMois: 12,
    premiereEcheance: '2026-04-10',
    methode: 'annuites',
    frais: 0,
    note: '',
    argentRecu: true,
  });
  await actionDepuisPage(page, 'enregistrerObligations', {
    obligations: [{ id: 'tva', actif: true, frequence: 'mensuelle', jour: 15, base: 'fixe', montantFixe: 5000, depuis: '2026-02-01' }],
  });

  // Forty days later, Friday 10 April: the sale is 33 days late, the instalment due today,
  // February's VAT late and March's due in five days.
  await actionDepuisPage(page, 'avancerHorloge', { ms: 40 * JOUR_MS });
  await ouvrirAlertes(page);
  assert.deepEqual(await lignes(page), [
    `urgent | 🔴 | Awa Diallo doit 10${nnbsp}000 FCFA, en retard de 33 jours`,
    'attention | 🟠 | Riz 25 kg : plus que 3 en stock, commander 17',
    `attention | 🟠 | Échéance de prêt dans 0 jour(s) : 10${nnbsp}000 FCFA à BOA`,
    'urgent | 🔴 | TVA (régime du réel) (2026-02) : date limite dépassée depuis le 15/03/2026',
    'attention | 🟠 | TVA (régime du réel) (2026-03) à payer avant le 15/04/2026',
  ]);
  await page.waitForFunction(() => document.querySelector('.sidebar [data-module="alertes"] .navBadge')?.textContent === '5');
  assert.equal(await badge(page).getAttribute('aria-label'), '5 alerte(s) à suivre');
  const boutons = page.locator('.ecranAlertes .listeAlertes li button.secondary');
  assert.deepEqual(await boutons.allInnerTexts(), ['Voir', 'Voir', 'Voir', 'Voir', 'Voir']);
  await capturer(page, 'liste');

  // "Voir" opens the module that deals with the alert.
  await page.locator('[data-testid^="alerte-pret-"]').getByRole('button', { name: 'Voir' }).click();
  await page.locator('.sidebar [data-module="banque"].active').waitFor();
  assert.equal(await page.locator('.topbar h1').innerText(), 'Banque & prêts');

  // Paying the instalment on that screen counts the alerts again at once, without leaving it.
  const pret = page.getByTestId('restant-BOA');
  await pret.getByRole('button', { name: "Payer l'échéance" }).click();
  await pret.getByText('(n° 2 sur 12)').waitFor();
  await page.waitForFunction(() => document.querySelector('.sidebar [data-module="alertes"] .navBadge')?.textContent === '4');

  // Paying February's VAT, here through the server alone, settles its alert: the list and the
  // badge lose it once the screen is opened again.
  await actionDepuisPage(page, 'payerImpot', { obligationId: 'tva', periode: '2026-02', montant: 5000, compteId: 'banque' });
  await ouvrirAlertes(page);
  assert.deepEqual((await lignes(page)).map((l) => l.split(' | ')[2]), [
    `Awa Diallo doit 10${nnbsp}000 FCFA, en retard de 33 jours`,
    'Riz 25 kg : plus que 3 en stock, commander 17',
    'TVA (régime du réel) (2026-03) à payer avant le 15/04/2026',
  ]);
  await page.waitForFunction(() => document.querySelector('.sidebar [data-module="alertes"] .navBadge')?.textContent === '3');

  await page.context().close();
});
