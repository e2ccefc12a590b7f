// The legal-documents screen in Chromium against the real program, without the desktop host (the
// files are kept by the program): a paper added with a file and its expiry state, a file of a
// refused kind, the file replaced (the old one gone), the paper removed by the owner with its
// file; a sheet opened; a letter model printed with a blank left empty. Each view at the small
// window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { repondreBoite, surveillerBoitesNatives } from './boites.mjs';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Sunday 1 March 2026, 10:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-01T09:00:00.000Z' } });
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
    assert.ok(largeurPage <= taille.largeur, `${nom} ${taille.largeur}: the page scrolls sideways`);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `juridique-${nom}-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

/** The stored file of that name, as the program keeps it without the host, or its refusal. */
function fichierStocke(page, nom) {
  return page.evaluate(async (n) => {
    const r = await fetch('/api/documents/fichierCoffre', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ nom: n }),
    });
    return { statut: r.status, corps: await r.json() };
  }, nom);
}

async function piecesLues(page) {
  return page.evaluate(async () => (await (await fetch('/api/ecrans/juridique')).json()).pieces);
}

const fichier = (name, texte) => ({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(texte) });

test('a paper with its file: added, refused kind, replaced, removed; a sheet and a model', async () => {
  const page = await ouvrirPage(navig, app);
  const natives = surveillerBoitesNatives(page);
  await page.locator('.sidebar [data-module="juridique"]').click();
  const ecran = page.locator('.ecranJuridique');
  await ecran.getByText('Le coffre-fort est vide.').waitFor();
  await capturer(page, 'coffre-vide');

  // The form starts on the trade register; choosing the lease brings its label as title.
  await ecran.getByRole('button', { name: '+ Ajouter un document' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Ajouter un document' });
  assert.equal(await dialogue.getByLabel('Titre', { exact: true }).inputValue(), 'Registre du commerce (RCCM)');
  await dialogue.getByLabel('Type').selectOption('bail');
  assert.equal(await dialogue.getByLabel('Titre', { exact: true }).inputValue(), 'Bail du local');
  await dialogue.getByLabel('Numéro', { exact: true }).fill('B-2024-07');
  await dialogue.getByLabel('Fin de validité (si le document expire)').fill('2026-03-20');

  // A file of a kind the vault refuses: the error stays in the dialog and nothing is written.
  await dialogue.getByTestId('fichier-document').setInputFiles(fichier('scan.tiff', 'II*'));
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.getByRole('alert').filter({ hasText: 'Type de fichier non accepté : PDF, image, Word ou texte.' }).waitFor();
  assert.deepEqual(await piecesLues(page), []);

  await dialogue.getByTestId('fichier-document').setInputFiles(fichier('bail.PDF', '%PDF-1.4 bail'));
  await capturer(page, 'formulaire');
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await page.getByText('Document rangé dans le coffre-fort').waitFor();
  await dialogue.waitFor({ state: 'detached' });
  const ligne = ecran.getByTestId('doc-Bail du local');
  await ligne.getByText('Expire dans 19 jour(s)').waitFor();
  assert.match(await ligne.innerText(), /B-2024-07/);
  assert.match(await ligne.innerText(), /20\/03\/2026/);
  await ligne.getByRole('button', { name: 'Ouvrir' }).waitFor();
  const [premiere] = await piecesLues(page);
  assert.match(premiere.fichier, /^DOC-[0-9a-f]{24}-\d+\.pdf$/);
  const stocke = await fichierStocke(page, premiere.fichier);
  assert.equal(Buffer.from(stocke.corps.base64, 'base64').toString(), '%PDF-1.4 bail');
  await capturer(page, 'coffre');

  // Replacing the file: the form remembers the one attached; the old file is gone afterwards.
  await ligne.getByRole('button', { name: 'Modifier' }).click();
  const edition = page.getByRole('dialog', { name: 'Bail du local' });
  await edition.getByText('Un fichier est déjà joint.').waitFor();
  await edition.getByLabel('Fin de validité (si le document expire)').fill('2026-02-27');
  await edition.getByTestId('fichier-document').setInputFiles(fichier('bail-signé.txt', 'bail signé'));
  await edition.getByRole('button', { name: 'Enregistrer' }).click();
  await edition.waitFor({ state: 'detached' });
  await ligne.getByText('Expiré depuis 2 jour(s)').waitFor();
  const [apres] = await piecesLues(page);
  assert.equal(apres.id, premiere.id);
  assert.match(apres.fichier, /\.txt$/);
  assert.equal((await fichierStocke(page, premiere.fichier)).statut, 400);
  assert.equal(Buffer.from((await fichierStocke(page, apres.fichier)).corps.base64, 'base64').toString(), 'bail signé');

  // The owner removes it after the confirmation; its file goes with it.
  await ligne.getByRole('button', { name: 'Retirer' }).click();
  assert.equal(await repondreBoite(page, 'OK'), 'Retirer « Bail du local » du coffre-fort ?');
  await ecran.getByText('Le coffre-fort est vide.').waitFor();
  assert.equal((await fichierStocke(page, apres.fichier)).statut, 400);

  // A sheet, with its source box.
  await ecran.getByRole('tab', { name: 'Fiches pratiques' }).click();
  await capturer(page, 'fiches');
  await ecran.getByTestId('fiche-bail').click();
  await ecran.getByRole('heading', { name: 'Le bail commercial' }).waitFor();
  await ecran.getByTestId('encadre-source').waitFor();
  await capturer(page, 'fiche');
  await ecran.getByRole('button', { name: '← Toutes les fiches' }).click();
  await ecran.getByTestId('fiche-entreprenant').waitFor();

  // A model printed with the debtor named and the other blanks left empty.
  await ecran.getByRole('tab', { name: 'Modèles de documents' }).click();
  await ecran.getByTestId('modele-reconnaissance-dette').click();
  const modele = page.getByRole('dialog', { name: 'Reconnaissance de dette' });
  await modele.getByLabel('Nom du client').fill('Moussa <Ali>');
  await modele.getByLabel('Montant dû (FCFA)').fill('25000');
  await capturer(page, 'modele');
  const [imprime, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/modeleJuridique'),
    modele.getByRole('button', { name: 'Imprimer le document' }).click(),
  ]);
  const document = await reponse.json();
  assert.equal(document.reference, 'MOD-reconnaissancedette');
  assert.equal(document.kind, 'Modèle');
  await imprime.waitForLoadState();
  assert.equal(await imprime.title(), 'Reconnaissance de dette');
  const texte = await imprime.locator('body').innerText();
  assert.match(texte, /RECONNAISSANCE DE DETTE/);
  assert.match(texte, /Je soussigné\(e\) Moussa <Ali>, pièce d'identité n° ……………, reconnais devoir à … la somme de 25000 FCFA\./);
  assert.match(texte, /Fait à …, le 01\/03\/2026, en deux exemplaires\./);
  assert.equal(await imprime.locator('strong', { hasText: '……………' }).count(), 3);
  if (process.env.KELVO_CAPTURES) {
    await imprime.setViewportSize({ width: 1024, height: 768 });
    await imprime.screenshot({ path: join(process.env.KELVO_CAPTURES, 'juridique-modele-imprime.png') });
  }
  await imprime.close();
  assert.deepEqual(natives, []);
});
