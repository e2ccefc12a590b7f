// The payroll screen in Chromium against the real program: employees recorded through the API,
// the month's live pay following a bonus and the scale as typed, paying one salary, its printed
// payslip, cancelling it as the owner (the money comes back and the month can be paid again),
// and a manager who may not see salaries refused by the server.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${n < 0 ? '−' : ''}${Math.abs(n).toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;
const MODULE_INTERDIT =
  'Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Wednesday 2 December 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-12-02T10:00:00.000Z' } });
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

async function lireDepuisPage(page, ecran) {
  return page.evaluate(async (nom) => (await fetch(`/api/ecrans/${nom}`)).json(), ecran);
}

async function soldeCaisse(page) {
  const finances = await lireDepuisPage(page, 'finances');
  return finances.comptes.find((c) => c.id === 'caisse').solde;
}

async function embaucher(page, nom, typePaie, montantBase) {
  const r = await actionDepuisPage(page, 'enregistrerEmploye', {
    employe: { nom, poste: 'Vendeuse', typePaie, montantBase, dateEntree: '2025-03-01', actif: true },
  });
  return r.employe.id;
}

test('the month is paid, its payslip printed and cancelled as the owner', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await embaucher(page, 'Awa', 'mensuel', 100000);
  const ibrahimId = await embaucher(page, 'Ibrahim', 'mensuel', 52000);
  for (const [jour, marque] of [['2026-11-03', 'absent'], ['2026-11-04', 'absent'], ['2026-11-05', 'demi']]) {
    await actionDepuisPage(page, 'noterPresence', { employeId: ibrahimId, jour, marque });
  }
  const avant = await soldeCaisse(page);

  await page.locator('.sidebar [data-module="paie"]').click();
  const ecran = page.locator('.paie');
  await ecran.getByRole('button', { name: 'Mois précédent' }).click();
  await ecran.locator('.moisAffiche', { hasText: 'novembre 2026' }).waitFor();
  await attendreTexte(ecran.getByTestId('net-Awa'), fcfa(86729));
  await attendreTexte(ecran.getByTestId('net-Ibrahim'), fcfa(47897));

  // The absences are deducted only once the box is ticked; a bonus typed is computed at once.
  const ibrahim = ecran.getByTestId('paie-Ibrahim');
  await ibrahim.getByLabel('retenir les absences').check();
  await attendreTexte(ibrahim.locator('td').nth(1), fcfa(47000));
  await ibrahim.getByText("mensuel − 2.5 j d'absence").waitFor();
  await ibrahim.getByLabel('retenir les absences').uncheck();
  await attendreTexte(ibrahim.locator('td').nth(1), fcfa(52000));
  await ecran.getByLabel('Primes de Ibrahim').fill('8000');
  await attendreTexte(ibrahim.locator('td').nth(3), fcfa(60000));

  // The scale shown applies at once, saved or not; put back, the pay is as before.
  await ecran.getByRole('button', { name: 'Voir le barème' }).click();
  const bareme = ecran.locator('.panneauBareme');
  await bareme.getByLabel('Cotisation sociale salarié (%)').fill('10');
  await attendreTexte(ecran.getByTestId('net-Awa'), fcfa(100000 - 10000 - 6833));
  await bareme.getByLabel('Cotisation sociale salarié (%)').fill('5.25');
  await attendreTexte(ecran.getByTestId('net-Awa'), fcfa(86729));
  // Saved, the scale is dated today; the working days change no row without absences.
  await bareme.getByLabel('Jours de travail par mois').fill('24');
  await bareme.getByRole('button', { name: 'Enregistrer le barème' }).click();
  await notice(page, 'Barème enregistré').waitFor();
  await bareme.getByText('Mise à jour : 02/12/2026').waitFor();
  assert.equal((await lireDepuisPage(page, 'paie')).bareme.joursOuvres, 24);
  await page.screenshot({ path: '/tmp/paie-e2e-bareme-1366.png' });
  await ecran.getByRole('button', { name: 'Voir le barème' }).click();

  const awa = ecran.getByTestId('paie-Awa');
  await awa.getByRole('button', { name: 'Payer' }).click();
  await notice(page, `Salaire de Awa payé : ${fcfa(86729)}`).waitFor();
  await awa.getByText('Payé', { exact: true }).waitFor();
  await attendreTexte(ecran.getByTestId('masse-salariale'), fcfa(100000));
  await attendreTexte(ecran.getByTestId('cout-total-paie'), fcfa(116400));
  await attendreTexte(ecran.getByTestId('a-reverser'), fcfa(5250 + 8021 + 16400));
  assert.equal(await soldeCaisse(page), avant - 86729);
  // The bonus typed for another employee stays typed.
  assert.equal(await ecran.getByLabel('Primes de Ibrahim').inputValue(), '8000');
  await page.screenshot({ path: '/tmp/paie-e2e-1366.png' });

  // The printed payslip opens in a new window with every line.
  const [fenetre] = await Promise.all([
    page.waitForEvent('popup'),
    awa.getByRole('button', { name: 'Bulletin' }).click(),
  ]);
  await fenetre.waitForLoadState();
  const texte = (await fenetre.locator('body').innerText()).replace(/\s+/g, ' ');
  for (const ligne of [
    'BULLETIN DE PAIE',
    'BUL-2026-000001',
    'novembre 2026',
    'Bulletin simplifié, indicatif : barème non validé par un professionnel.',
    'Awa · Vendeuse · Entré(e) le 01/03/2025',
    `Salaire de base (mensuel) ${fcfa(100000)}`,
    `Salaire brut ${fcfa(100000)}`,
    `Cotisation sociale salarié (5,25 %) ${fcfa(-5250)}`,
    `Impôt sur salaire ${fcfa(-8021)}`,
    `Net à payer ${fcfa(86729)}`,
    `Cotisations sociales employeur (16,4 %) ${fcfa(16400)}`,
    `Coût total pour l'entreprise ${fcfa(116400)}`,
    'Jours présents : 0 · demi-journées : 0 · absences : 0',
    'Barème : Niger, 02/12/2026.',
    "Signature de l'employeur",
    "Signature de l'employé(e)",
  ]) {
    assert.ok(texte.includes(ligne.replace(/\s+/g, ' ')), `${ligne}\n${texte}`);
  }
  await fenetre.close();

  // Cancelled by the owner: the money comes back and the month can be paid again.
  await awa.getByRole('button', { name: 'Annuler' }).click();
  const dialogue = page.getByRole('dialog', { name: "Motif de l'annulation" });
  await dialogue.getByLabel("Motif de l'annulation").fill('Payé deux fois');
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await awa.getByRole('button', { name: 'Payer' }).waitFor();
  await attendreTexte(ecran.getByTestId('masse-salariale'), fcfa(0));
  assert.equal(await soldeCaisse(page), avant);
  await awa.getByRole('button', { name: 'Payer' }).click();
  await notice(page, `Salaire de Awa payé : ${fcfa(86729)}`).waitFor();
  await attendreTexte(ecran.getByTestId('masse-salariale'), fcfa(100000));
  await page.close();
});

test('the screen fits a small window', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1024, hauteur: 600 });
  await page.locator('.sidebar [data-module="paie"]').click();
  const ecran = page.locator('.paie');
  await ecran.getByRole('button', { name: 'Mois précédent' }).click();
  await ecran.getByTestId('paie-Awa').getByText('Payé', { exact: true }).waitFor();
  await page.screenshot({ path: '/tmp/paie-e2e-1024.png' });
  // Neither the screen nor the table scrolls sideways.
  for (const zone of [ecran, ecran.locator('.tableDefilante')]) {
    assert.equal(await zone.evaluate((e) => e.scrollWidth > e.clientWidth + 1), false);
  }
  await page.close();
});

async function session() {
  const reponse = await fetch(app.url, { redirect: 'manual' });
  return reponse.headers.get('set-cookie').split(';')[0];
}

async function appeler(cookie, chemin, corps) {
  const reponse = await fetch(`${app.origine}${chemin}`, {
    method: corps === undefined ? 'GET' : 'POST',
    headers: { 'Content-Type': 'application/json', Origin: app.origine, Cookie: cookie },
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  return { statut: reponse.status, corps: await reponse.json() };
}

test('a manager who may not see salaries is refused by the server', async () => {
  const proprietaire = await session();
  const utilisateur = (prenom, identifiant, role) =>
    ({ nom: 'Issa', prenom, identifiant, fonction: '', structure: '', role });
  const pin = await appeler(proprietaire, '/api/actions/enregistrerUtilisateur',
    { utilisateur: utilisateur('Awa', 'awa', 'Propriétaire'), pin: '2468', confirmation: '2468' });
  assert.equal(pin.statut, 200);
  const gerant = await appeler(proprietaire, '/api/actions/enregistrerUtilisateur',
    { utilisateur: utilisateur('Sani', 'sani', 'Gérant'), pin: '9753', confirmation: '9753' });
  assert.equal(gerant.statut, 200);
  const sani = await session();
  const connexion = await appeler(sani, '/api/actions/connexion', { utilisateurId: gerant.corps.utilisateur.id, pin: '9753' });
  assert.equal(connexion.statut, 200);

  const ecranOwner = await appeler(proprietaire, '/api/ecrans/paie?mois=2026-11');
  const awa = ecranOwner.corps.lignes.find((l) => l.nom === 'Awa');
  for (const [chemin, corps] of [
    ['/api/ecrans/paie', undefined],
    ['/api/calculs/paie', { mois: '2026-11' }],
    ['/api/actions/payerSalaire', { employeId: awa.employeId, mois: '2026-10', compteId: 'caisse' }],
    ['/api/actions/annulerBulletin', { id: awa.bulletinId, motif: 'Essai' }],
    ['/api/actions/enregistrerBareme', { bareme: { cnssSalarie: 1 } }],
    ['/api/documents/bulletin', { id: awa.bulletinId }],
  ]) {
    const refus = await appeler(sani, chemin, corps);
    assert.equal(refus.statut, 403, chemin);
    assert.deepEqual(refus.corps, { erreur: MODULE_INTERDIT }, chemin);
  }
  // Nothing was paid, cancelled or saved by the refused requests.
  const apres = await appeler(proprietaire, '/api/ecrans/paie?mois=2026-10');
  assert.equal(apres.corps.totaux.nombre, 0);
  assert.equal(apres.corps.bareme.cnssSalarie, 5.25);
  assert.equal((await appeler(proprietaire, '/api/ecrans/paie?mois=2026-11')).corps.totaux.nombre, 1);
});
