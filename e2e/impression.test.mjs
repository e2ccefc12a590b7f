// Printed pages in Chromium against the real program: the receipt of a client payment offered by
// the payment dialog; receipts printed on an 80 mm roll as long as themselves from the roll's left
// edge; the financial statements printed on two A4 pages, each headed with the business, the
// period and its number. Each page is printed to PDF as the print dialog would (the page's own
// paper) and kept, with its page and a screenshot at its paper's width, in captures/ to be looked
// at (and printed by other engines).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

const captures = join(dirname(fileURLToPath(import.meta.url)), '..', 'captures');
const nnbsp = '\u202f';
const POINTS_PAR_MM = 72 / 25.4;
const PX_PAR_MM = 96 / 25.4;

let navig;
let app;
let page;
let awa;
let vente;

before(async () => {
  navig = await navigateur();
  // 10 March 2025, noon in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2025-03-10T11:00:00.000Z' } });
  page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await action(page, 'enregistrerStructure', {
    structure: { nom: 'Boutique Kadi & Fils', type: 'SARL', commune: 'Niamey I', region: 'Niamey', responsable: 'Kadi' },
  });
  ({ client: awa } = await action(page, 'enregistrerClient', { client: { nom: 'Awa Diallo', telephone: '' } }));
  ({ vente } = await action(page, 'enregistrerVente', {
    vente: {
      clientId: awa.id,
      lignes: [
        { articleId: null, libelle: 'Réparation du moteur', quantite: 1, prixUnitaire: 8000, remise: 0 },
        { articleId: null, libelle: 'Pièces', quantite: 2, prixUnitaire: 1000, remise: 0 },
      ],
      remise: 0,
      mode: 'Crédit',
      recu: 0,
    },
  }));
  mkdirSync(captures, { recursive: true });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

/** A document route's answer, asked from the page's session. */
async function documentDe(nom, args) {
  const r = await page.evaluate(
    async ([n, a]) => {
      const reponse = await fetch(`/api/documents/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return { statut: reponse.status, corps: await reponse.json() };
    },
    [nom, args],
  );
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps;
}

/** The pages of a PDF as Chromium writes it, in millimetres: one MediaBox per page. */
function pagesDuPdf(octets) {
  const texte = Buffer.from(octets).toString('latin1');
  return [...texte.matchAll(/\/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)].map((m) => ({
    largeur: Number(m[1]) / POINTS_PAR_MM,
    hauteur: Number(m[2]) / POINTS_PAR_MM,
  }));
}

function environ(valeur, attendu, ecart, quoi) {
  assert.ok(Math.abs(valeur - attendu) <= ecart, `${quoi} : ${valeur.toFixed(2)} mm au lieu de ${attendu} mm`);
}

/**
 * Opens a printable page alone, as the desktop browser would, prints it to PDF with its own paper
 * (as the print dialog does), then lays it out for print at its paper's width for the checks and
 * the screenshot. Resolves with the PDF's pages and the open page; the caller closes its context.
 */
async function imprimer(html, { largeurMm, capture, scripts = true }) {
  const contexte = await navig.newContext({
    // As low as can be: the full-page screenshot is then as long as the document.
    viewport: { width: Math.round(largeurMm * PX_PAR_MM), height: 100 },
    javaScriptEnabled: scripts,
  });
  const feuille = await contexte.newPage();
  await feuille.setContent(html, { waitUntil: 'load' });
  const pdf = await feuille.pdf({ preferCSSPageSize: true, printBackground: true });
  await feuille.emulateMedia({ media: 'print' });
  if (capture) {
    writeFileSync(join(captures, capture.replace(/\.png$/, '.html')), html);
    writeFileSync(join(captures, capture.replace(/\.png$/, '.pdf')), pdf);
    await feuille.screenshot({ path: join(captures, capture), fullPage: true });
  }
  const pages = pagesDuPdf(pdf);
  return { pages, feuille, contexte };
}

/** Where the body sits once laid out for print, in millimetres from the page's left edge. */
function corpsSurPapier(feuille) {
  return feuille.evaluate((pxParMm) => {
    const r = document.body.getBoundingClientRect();
    return { gauche: r.left / pxParMm, largeur: r.width / pxParMm, hauteur: r.height / pxParMm, debordement: document.documentElement.scrollWidth / pxParMm };
  }, PX_PAR_MM);
}

test('the payment dialog offers the receipt of the stored payment, and it opens', async () => {
  await page.locator('.sidebar [data-module="clients"]').click();
  const ligne = page.locator('.tableClients tbody tr', { has: page.getByTestId('du-Awa Diallo') });
  await ligne.getByRole('button', { name: 'Encaisser' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Awa Diallo' });
  await dialogue.getByTestId('montant-encaisse').fill('4000');
  await dialogue.getByLabel('Mode', { exact: true }).selectOption('Mobile money');
  await dialogue.getByRole('button', { name: 'Enregistrer le paiement' }).click();

  // The dialog stays, says what was stored, and its receipt is the next step.
  const annonce = `Paiement ENC-2025-000001 enregistré : 4${nnbsp}000 FCFA`;
  await dialogue.getByRole('status').filter({ hasText: annonce }).waitFor();
  assert.equal(await dialogue.getByTestId('montant-encaisse').count(), 0);
  const bouton = dialogue.getByRole('button', { name: 'Imprimer le reçu' });
  assert.equal(await bouton.evaluate((b) => b === document.activeElement), true);
  // The list behind already owes the rest.
  await page.getByTestId('du-Awa Diallo').filter({ hasText: `6${nnbsp}000 FCFA` }).waitFor();

  const [recu, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/recuEncaissement'),
    bouton.click(),
  ]);
  const piece = await reponse.json();
  assert.equal(piece.reference, 'ENC-2025-000001');
  assert.equal(piece.kind, 'Reçu');
  await recu.waitForLoadState();
  assert.equal(await recu.title(), 'Reçu de paiement ENC-2025-000001');
  const texte = await recu.locator('body').innerText();
  let depuis = 0;
  for (const attendu of ['Boutique Kadi & Fils', 'Reçu de paiement', 'Reçu n° ENC-2025-000001', '10/03/2025 12:00',
    'Client : Awa Diallo · CLI-0001', 'Payé (Mobile money)', `4${nnbsp}000 FCFA`, 'Reste dû', `6${nnbsp}000 FCFA`,
    'Merci et à bientôt', 'PELTO VUSK']) {
    const ici = texte.indexOf(attendu, depuis);
    assert.ok(ici >= 0, `${attendu} dans\n${texte}`);
    depuis = ici;
  }
  await recu.close();

  await dialogue.getByRole('button', { name: 'Fermer' }).click();
  await dialogue.waitFor({ state: 'detached' });
});

test('a receipt prints on an 80 mm roll, as long as itself, from the roll\'s left edge', async () => {
  const { encaissement } = await action(page, 'enregistrerEncaissement', { clientId: awa.id, montant: 1500, mode: 'Espèces' });
  const recus = [
    { nom: 'recu-vente.png', html: (await documentDe('recu', { venteId: vente.id })).html },
    { nom: 'recu-paiement.png', html: (await documentDe('recuEncaissement', { encaissementId: encaissement.id })).html },
  ];
  for (const { nom, html } of recus) {
    const { pages, feuille, contexte } = await imprimer(html, { largeurMm: 80, capture: nom });
    const corps = await corpsSurPapier(feuille);
    assert.equal(pages.length, 1, `${nom} : ${JSON.stringify(pages)}`);
    environ(pages[0].largeur, 80, 0.5, `${nom} : largeur de la page`);
    // The receipt's own length and the 2 mm kept against rounding, not a sheet's.
    assert.ok(pages[0].hauteur >= corps.hauteur, `${nom} : ${pages[0].hauteur} mm pour ${corps.hauteur} mm`);
    environ(pages[0].hauteur, corps.hauteur + 2, 1.5, `${nom} : longueur de la page`);
    // On paper the 76 mm body, its 4 mm inner margin included, starts at the roll's edge.
    environ(corps.gauche, 0, 0.1, `${nom} : bord gauche`);
    environ(corps.largeur, 76, 0.1, `${nom} : largeur du reçu`);
    assert.ok(corps.debordement <= 80.1, `${nom} : ${corps.debordement} mm de large`);
    // Neither the print button nor its paragraph is on paper.
    assert.equal(await feuille.locator('.imprimer').evaluate((p) => getComputedStyle(p).display), 'none');
    await contexte.close();
  }

  // Without scripts the roll still holds the receipt, on a page of A4's length.
  const { pages, contexte } = await imprimer(recus[1].html, { largeurMm: 80, scripts: false });
  assert.equal(pages.length, 1);
  environ(pages[0].largeur, 80, 0.5, 'largeur sans script');
  environ(pages[0].hauteur, 297, 0.5, 'longueur sans script');
  await contexte.close();
});

test('the statements print on two A4 pages, each headed with the business, the period and its number', async () => {
  const { html } = await documentDe('etatsFinanciers', { periode: 'annee' });
  const { pages, feuille, contexte } = await imprimer(html, { largeurMm: 210, capture: 'etats-financiers.png' });
  assert.equal(pages.length, 2, JSON.stringify(pages));
  for (const p of pages) {
    environ(p.largeur, 210, 0.5, 'largeur A4');
    environ(p.hauteur, 297, 0.5, 'hauteur A4');
  }
  const feuilles = await feuille.locator('.feuille').evaluateAll((liste, pxParMm) => liste.map((f) => ({
    entete: f.querySelector('header').innerText,
    titres: [...f.querySelectorAll('h2')].map((h) => h.innerText),
    hauteur: f.getBoundingClientRect().height / pxParMm,
  })), PX_PAR_MM);
  assert.equal(feuilles.length, 2);
  feuilles.forEach((f, i) => {
    for (const attendu of ['Boutique Kadi & Fils', 'ÉTATS FINANCIERS', 'Du 01/01/2025 au 31/12/2025', `Page ${i + 1} sur 2`]) {
      assert.ok(f.entete.includes(attendu), `page ${i + 1} : ${attendu} dans ${f.entete}`);
    }
    // Each page's content fits within A4's 273 mm between the margins, on Letter's 255 mm too.
    assert.ok(f.hauteur < 255, `page ${i + 1} : ${f.hauteur} mm`);
  });
  assert.deepEqual(feuilles[0].titres, ['Compte de résultat']);
  assert.deepEqual(feuilles[1].titres, ['Bilan au 31/12/2025', 'Fonds de roulement et trésorerie', 'Flux de trésorerie']);
  // The assets and the liabilities stand side by side on the same page.
  const [actif, passif] = await feuille.locator('.feuille').nth(1).locator('section').first().locator('table')
    .evaluateAll((tables) => tables.map((t) => t.getBoundingClientRect().toJSON()));
  assert.ok(passif.left > actif.right, `actif ${JSON.stringify(actif)}, passif ${JSON.stringify(passif)}`);
  assert.equal(Math.round(passif.top), Math.round(actif.top));
  // On paper the page's margins are the inner margin.
  environ((await corpsSurPapier(feuille)).gauche, 0, 0.1, 'bord gauche de la zone imprimée');
  await contexte.close();
});
