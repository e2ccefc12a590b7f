// The loans screen in Chromium against the real program: a loan received now with file fees (its
// preview, its toast, the capital still due and the bank balance on the finances screen), two
// instalments paid, the schedule with its paid rows, its CSV, the screen and its dialogs at the
// small window sizes, and a role without the module refused by the server.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;
/** A shown amount back to its number. */
const nombre = (texte) => Number(texte.replace(/[^\d−-]/g, '').replace('−', '-'));
const MODULE_INTERDIT =
  'Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.';
const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Monday 5 January 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-01-05T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

async function ouvrirModule(page, id, classe) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(`.${classe}`).waitFor();
}

/** Neither the page nor an open dialog runs off the window's sides, and a dialog fits its height. */
async function verifierTaille(page, quoi) {
  const m = await page.evaluate(() => {
    const dialogue = document.querySelector('[role="dialog"]');
    const r = dialogue?.getBoundingClientRect();
    return {
      largeurPage: document.scrollingElement.scrollWidth,
      largeur: innerWidth,
      hauteur: innerHeight,
      dialogue: r ? { gauche: r.left, droite: r.right, haut: r.top, bas: r.bottom } : null,
    };
  });
  assert.ok(m.largeurPage <= m.largeur, `${quoi}: the page scrolls sideways (${m.largeurPage} > ${m.largeur})`);
  if (m.dialogue) {
    assert.ok(m.dialogue.gauche >= 0 && m.dialogue.droite <= m.largeur, `${quoi}: the dialog runs off the sides`);
    assert.ok(m.dialogue.haut >= 0 && m.dialogue.bas <= m.hauteur, `${quoi}: the dialog runs off the window`);
  }
}

async function capturer(page, nom) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const quoi = `${nom} ${taille.largeur}×${taille.hauteur}`;
    await verifierTaille(page, quoi);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `banque-${nom}-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

test('a loan received with fees, two instalments paid, its schedule and its CSV', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirModule(page, 'finances', 'finances');
  await attendreTexte(page.getByTestId('solde-Banque'), fcfa(0));

  await ouvrirModule(page, 'banque', 'banque');
  const ecran = page.locator('.banque');
  await ecran.getByText('Aucun prêt enregistré.').waitFor();
  await attendreTexte(ecran.getByTestId('restant-du'), fcfa(0));
  await capturer(page, 'vide');

  await ecran.getByRole('button', { name: 'Nouveau prêt' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Nouveau prêt' });
  await dialogue.getByText('PRÊT', { exact: true }).waitFor();
  assert.equal(await dialogue.getByLabel('Durée (mois)').inputValue(), '12');
  assert.equal(await dialogue.getByLabel('Première échéance').inputValue(), '2026-02-05');
  assert.equal(await dialogue.getByLabel("L'argent du prêt est arrivé sur ce compte (l'enregistrer maintenant)").isChecked(), true);
  await dialogue.getByLabel('Banque ou prêteur').fill('BOA');
  await dialogue.getByLabel('Montant emprunté (FCFA)').fill('1000000');
  await dialogue.getByLabel("Taux d'intérêt annuel (%)").fill('12');
  await dialogue.getByLabel('Frais de dossier (FCFA)').fill('25000');
  const apercu = dialogue.getByTestId('apercu-pret');
  await apercu.filter({ hasText: `Échéance : ${fcfa(88849)} par mois` }).waitFor();
  // The line follows the typing: it ends with the fees in the cost.
  const figuresApercu = async () => (await apercu.innerText()).split('·').map((p) => nombre(p.split(':')[1]));
  await page.waitForFunction(
    (frais) => {
      const parts = document.querySelector('[data-testid="apercu-pret"]')?.textContent?.split('·') ?? [];
      const n = (p) => Number((p?.split(':')[1] ?? '').replace(/\D/g, ''));
      return parts.length === 3 && n(parts[2]) === n(parts[1]) + frais;
    },
    25000,
  );
  const [, interetsApercu, coutApercu] = await figuresApercu();
  assert.ok(interetsApercu > 0);
  await capturer(page, 'nouveau-pret');
  await dialogue.getByRole('button', { name: 'Enregistrer le prêt' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await notice(page, 'Prêt PRT-2026-000001 enregistré').waitFor();
  await attendreTexte(ecran.getByTestId('restant-du'), fcfa(1000000));
  const ligne = ecran.getByTestId('restant-BOA');
  await ligne.getByText('(n° 1 sur 12)').waitFor();
  assert.equal(nombre(await ligne.locator('td').nth(5).innerText()), coutApercu);

  // The money arrived on the bank, less the file fees; the screen offers to cancel neither.
  await ouvrirModule(page, 'finances', 'finances');
  await attendreTexte(page.getByTestId('solde-Banque'), fcfa(975000));
  const lignesPret = page.locator('.tableFlux tbody tr', { hasText: 'PRT-2026-000001' });
  assert.equal(await lignesPret.count(), 2);
  assert.equal(await lignesPret.getByRole('button', { name: 'Annuler' }).count(), 0);

  await ouvrirModule(page, 'banque', 'banque');
  for (const rang of [2, 3]) {
    await ligne.getByRole('button', { name: "Payer l'échéance" }).click();
    await ligne.getByText(`(n° ${rang} sur 12)`).waitFor();
  }
  await notice(page, 'Échéance payée').first().waitFor();
  await capturer(page, 'prets');

  await ligne.getByRole('button', { name: 'Échéancier' }).click();
  const echeancier = page.getByRole('dialog', { name: 'PRT-2026-000001 · BOA' });
  await echeancier.getByText('ÉCHÉANCIER', { exact: true }).waitFor();
  const rangees = echeancier.locator('tbody tr');
  await rangees.nth(11).waitFor();
  assert.equal(await rangees.count(), 12);
  assert.equal(await echeancier.getByText('Payée', { exact: true }).count(), 2);
  assert.equal(await rangees.nth(0).getByText('Payée').count(), 1);
  assert.equal(await rangees.nth(1).getByText('Payée').count(), 1);
  assert.equal(await rangees.nth(0).locator('td').nth(1).innerText(), '05/02/2026');
  // What the screen says is still due is what the schedule leaves after the second row; the
  // preview's interest is the schedule's.
  const cellules = async (r) => (await rangees.nth(r).locator('td').allInnerTexts()).map(nombre);
  const deuxieme = await cellules(1);
  assert.equal(nombre(await ecran.getByTestId('restant-du').innerText()), deuxieme[5]);
  let interets = 0;
  for (let r = 0; r < 12; r += 1) interets += (await cellules(r))[3];
  assert.equal(interets, interetsApercu);
  await capturer(page, 'echeancier');

  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    echeancier.getByRole('button', { name: 'Exporter (CSV)' }).click(),
  ]);
  assert.equal(telechargement.suggestedFilename(), 'echeancier-prt-2026-000001.csv');
  const lignes = readFileSync(await telechargement.path(), 'utf8').replace(/^\uFEFF/, '').split('\r\n');
  assert.equal(lignes.length, 13);
  assert.equal(lignes[0], '"N°";"Date";"Capital";"Intérêts";"Échéance";"Restant dû après"');
  assert.equal(lignes[1], '"1";"2026-02-05";"78849";"10000";"88849";"921151"');
  assert.match(lignes[12], /^"12";"2027-01-05";"\d+";"\d+";"\d+";"0"$/);
  await notice(page, 'CSV enregistré : Téléchargements du navigateur / echeancier-prt-2026-000001.csv').waitFor();
  await echeancier.getByRole('button', { name: 'Fermer', exact: true }).first().click();
  await echeancier.waitFor({ state: 'detached' });

  // Two instalments left the bank.
  await ouvrirModule(page, 'finances', 'finances');
  await attendreTexte(page.getByTestId('solde-Banque'), fcfa(975000 - 2 * 88849));
  await page.context().close();
});

test('a role without the module is refused every route of the screen', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar').waitFor();
  const proprietaire = await actionDepuisPage(page, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Issa', prenom: 'Awa', identifiant: 'awa', fonction: '', structure: '', role: 'Propriétaire' },
    pin: '2468',
    confirmation: '2468',
  });
  assert.ok(proprietaire.utilisateur.id);
  const vendeur = await actionDepuisPage(page, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Issa', prenom: 'Ali', identifiant: 'ali', fonction: '', structure: '', role: 'Vendeur' },
    pin: '1357',
    confirmation: '1357',
  });
  const pretId = await page.evaluate(async () => (await (await fetch('/api/ecrans/banque')).json()).prets[0].id);

  const visite = await fetch(app.url, { redirect: 'manual' });
  const session = visite.headers.get('set-cookie').split(';')[0];
  const envoyer = (chemin, corps) =>
    fetch(`${app.origine}${chemin}`, {
      method: corps === undefined ? 'GET' : 'POST',
      headers: { 'Content-Type': 'application/json', Origin: app.origine, Cookie: session },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    }).then(async (r) => ({ statut: r.status, corps: await r.json() }));
  assert.equal((await envoyer('/api/actions/connexion', { utilisateurId: vendeur.utilisateur.id, pin: '1357' })).statut, 200);
  for (const [chemin, corps] of [
    ['/api/ecrans/banque', undefined],
    ['/api/actions/payerEcheance', { pretId }],
    ['/api/actions/enregistrerPret', { preteur: 'X', montant: 1000, dureeMois: 1, premiereEcheance: '2026-02-05' }],
    ['/api/calculs/echeancier', { montant: 1000, dureeMois: 1, premiereEcheance: '2026-02-05' }],
    ['/api/calculs/echeancierPret', { pretId }],
    ['/api/documents/echeancierCsv', { pretId }],
  ]) {
    assert.deepEqual(await envoyer(chemin, corps), { statut: 403, corps: { erreur: MODULE_INTERDIT } }, chemin);
  }
  // Nothing was paid nor recorded.
  const ecran = await page.evaluate(async () => (await fetch('/api/ecrans/banque')).json());
  assert.equal(ecran.prets.length, 1);
  assert.equal(ecran.prets[0].nombrePayees, 2);
  await page.context().close();
});
