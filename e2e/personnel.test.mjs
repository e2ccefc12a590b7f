// The staff screen in Chromium against the real program: three employees recorded through the
// form (one of each pay type), attendance noted by clicking and filled, an advance given by
// instalments, task work added and deleted, the task tab gone with the last active task-paid
// employee, and a manager who may not see salaries refused by the server. Each tab and dialog
// is photographed at 1366 × 768 and 1024 × 600.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${Math.abs(n).toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;
const MODULE_INTERDIT =
  'Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Wednesday 18 November 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-11-18T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal((await locator.innerText()).trim(), attendu);
}

async function lireDepuisPage(page, ecran) {
  return page.evaluate(async (nom) => (await fetch(`/api/ecrans/${nom}`)).json(), ecran);
}

async function photographier(page, nom) {
  const taille = page.viewportSize();
  await page.screenshot({ path: `/tmp/personnel-${nom}-${taille.width}.png` });
}

async function ouvrirOnglet(ecran, nom) {
  await ecran.getByRole('tab', { name: nom }).click();
}

async function embaucher(page, ecran, { nom, poste, telephone, paie, montant, unite }) {
  await ecran.getByRole('button', { name: 'Nouvel employé' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Nouvel employé' });
  await dialogue.getByLabel('Nom').fill(nom);
  await dialogue.getByLabel('Poste').fill(poste);
  await dialogue.getByLabel('Téléphone').fill(telephone);
  await dialogue.getByLabel('Comment est-il payé ?').selectOption({ label: paie });
  const libelles = {
    'Salaire mensuel': 'Salaire mensuel brut (FCFA)',
    'Payé à la journée': "Salaire d'une journée (FCFA)",
    'Payé à la tâche': "Prix d'une unité de travail (FCFA)",
  };
  await dialogue.getByLabel(libelles[paie]).fill(String(montant));
  if (unite !== undefined) await dialogue.getByLabel('Unité de travail', { exact: true }).fill(unite);
  assert.equal(await dialogue.getByLabel('Unité de travail', { exact: true }).count(), unite === undefined ? 0 : 1);
  assert.equal(await dialogue.getByLabel("Date d'entrée").inputValue(), '2026-11-18');
  assert.equal(await dialogue.getByLabel("Travaille encore dans l'entreprise").isChecked(), true);
  if (unite !== undefined) await photographier(page, 'dialogue-employe');
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await notice(page, 'Employé enregistré').waitFor();
}

async function cliquerCase(ecran, nom, jour, fois, attendu) {
  const cellule = ecran.getByTestId(`presence-${nom}-${jour}`);
  for (let i = 0; i < fois; i += 1) await cellule.click();
  await attendreTexte(cellule, attendu);
}

test('employees, attendance, an advance and task work through the screen', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await page.locator('.sidebar [data-module="personnel"]').click();
  const ecran = page.locator('.personnel');
  await ecran.getByText('Aucun employé enregistré.').waitFor();
  assert.equal(await ecran.getByRole('tab', { name: 'Travail à la tâche' }).count(), 0);

  // The error stays in the dialog and nothing is saved.
  await ecran.getByRole('button', { name: 'Nouvel employé' }).click();
  const vide = page.getByRole('dialog', { name: 'Nouvel employé' });
  await vide.getByLabel('Nom').fill('   ');
  await vide.getByRole('button', { name: 'Enregistrer' }).click();
  await vide.getByRole('alert').filter({ hasText: "Le nom de l'employé est obligatoire." }).waitFor();
  await vide.getByRole('button', { name: 'Annuler' }).click();

  await embaucher(page, ecran, { nom: 'Awa', poste: 'Vendeuse', telephone: '90 11 22 33', paie: 'Salaire mensuel', montant: 100000 });
  await embaucher(page, ecran, { nom: 'Moussa', poste: 'Manœuvre', telephone: '', paie: 'Payé à la journée', montant: 2500 });
  await embaucher(page, ecran, { nom: 'Issa', poste: 'Porteur', telephone: '', paie: 'Payé à la tâche', montant: 150, unite: 'sacs' });
  const ligne = (nom) => ecran.locator('tbody tr', { hasText: nom });
  await attendreTexte(ligne('Awa').locator('td').nth(3), `${fcfa(100000)} / mois`);
  await attendreTexte(ligne('Moussa').locator('td').nth(3), `${fcfa(2500)} / jour`);
  await attendreTexte(ligne('Issa').locator('td').nth(3), `${fcfa(150)} / sacs`);
  await attendreTexte(ligne('Awa').locator('.detailEmploye'), 'EMP-0001 · 90 11 22 33');
  await attendreTexte(ligne('Moussa').locator('.detailEmploye'), 'EMP-0002');
  await attendreTexte(ecran.getByTestId('reste-avance-Awa'), '—');
  await photographier(page, 'employes');

  // Attendance: clicks go round the marks, four of them back to nothing noted.
  await ouvrirOnglet(ecran, 'Présences');
  await ecran.locator('.moisAffiche', { hasText: 'novembre 2026' }).waitFor();
  await cliquerCase(ecran, 'Awa', '02', 1, 'P');
  await cliquerCase(ecran, 'Awa', '03', 2, 'A');
  await cliquerCase(ecran, 'Moussa', '04', 3, '½');
  await attendreTexte(ecran.getByTestId('total-presence-Moussa'), '0,5 j');
  await cliquerCase(ecran, 'Awa', '03', 2, '');
  await attendreTexte(ecran.getByTestId('total-presence-Awa'), '1 j');
  // The clicks reach the server one after the other; the last one removed the entry.
  let donnees = await lireDepuisPage(page, 'personnel');
  const awa = donnees.employes.find((e) => e.nom === 'Awa');
  const joursDeAwa = (lues) => lues.grille.find((l) => l.employeId === awa.id).jours;
  for (let essai = 0; essai < 50 && JSON.stringify(joursDeAwa(donnees)) !== '{"2":"present"}'; essai += 1) {
    await page.waitForTimeout(100);
    donnees = await lireDepuisPage(page, 'personnel');
  }
  assert.deepEqual(joursDeAwa(donnees), { 2: 'present' });
  await photographier(page, 'presences');

  // The fill marks the past working days not noted; Sundays and the days to come stay empty.
  await ecran.getByRole('button', { name: 'Marquer présents tous les jours ouvrés passés non notés' }).click();
  await attendreTexte(ecran.getByTestId('total-presence-Awa'), '15 j');
  await attendreTexte(ecran.getByTestId('total-presence-Moussa'), '14,5 j');
  await attendreTexte(ecran.getByTestId('total-presence-Issa'), '15 j');
  for (const [jour, attendu] of [['07', 'P'], ['08', ''], ['15', ''], ['18', 'P'], ['19', '']]) {
    await attendreTexte(ecran.getByTestId(`presence-Awa-${jour}`), attendu);
  }
  await attendreTexte(ecran.getByTestId('presence-Moussa-04'), '½');
  await photographier(page, 'presences-remplies');
  // Another month has its own grid.
  await ecran.getByRole('button', { name: 'Mois précédent' }).click();
  await ecran.locator('.moisAffiche', { hasText: 'octobre 2026' }).waitFor();
  await attendreTexte(ecran.getByTestId('total-presence-Awa'), '0 j');
  await ecran.getByRole('button', { name: 'Mois suivant' }).click();
  await attendreTexte(ecran.getByTestId('total-presence-Awa'), '15 j');

  // An advance repaid by instalments, out of the cash box.
  await ouvrirOnglet(ecran, 'Avances');
  await ecran.getByText('Aucune avance.').waitFor();
  await ecran.getByRole('button', { name: 'Donner une avance' }).click();
  const avance = page.getByRole('dialog', { name: 'Donner une avance' });
  assert.equal(await avance.getByLabel('Employé').inputValue(), awa.id);
  await avance.getByLabel('Montant (FCFA)').fill('50000');
  assert.equal(await avance.getByLabel('Retenue à chaque paie (FCFA)').count(), 0);
  await avance.getByLabel('Remboursement').selectOption({ label: 'Par tranches' });
  await avance.getByLabel('Retenue à chaque paie (FCFA)').fill('10000');
  assert.equal(await avance.getByLabel('Payé avec').inputValue(), 'caisse');
  await photographier(page, 'dialogue-avance');
  await avance.getByRole('button', { name: "Enregistrer l'avance" }).click();
  await avance.waitFor({ state: 'detached' });
  await notice(page, 'Avance enregistrée : elle sort de la caisse et sera retenue sur la paie').waitFor();
  const rangee = ecran.locator('tbody tr', { hasText: 'AVA-2026-000001' });
  await attendreTexte(rangee.locator('td').nth(2), 'Awa');
  await attendreTexte(rangee.locator('td').nth(3), fcfa(50000));
  await attendreTexte(rangee.locator('td').nth(4), `${fcfa(10000)} par paie`);
  await photographier(page, 'avances');
  const finances = await lireDepuisPage(page, 'finances');
  assert.equal(finances.comptes.find((c) => c.id === 'caisse').solde, -50000);
  await ouvrirOnglet(ecran, 'Employés');
  await attendreTexte(ecran.getByTestId('reste-avance-Awa'), fcfa(50000));

  // Task work: the form keeps the employee and the date, clears the quantity and the note.
  await ouvrirOnglet(ecran, 'Travail à la tâche');
  const formulaire = ecran.locator('.formulaireTache');
  assert.equal(await formulaire.getByLabel('Date').inputValue(), '2026-11-18');
  await formulaire.getByLabel('Quantité').fill('12.5');
  await formulaire.getByLabel('Note').fill('Dépôt');
  await formulaire.getByRole('button', { name: 'Ajouter' }).click();
  const premiere = ecran.locator('tbody tr', { hasText: 'Dépôt' });
  await attendreTexte(premiere.locator('td').nth(2), '12,5 sacs');
  assert.equal(await formulaire.getByLabel('Quantité').inputValue(), '');
  assert.equal(await formulaire.getByLabel('Note').inputValue(), '');
  await formulaire.getByLabel('Date').fill('2026-11-17');
  await formulaire.getByLabel('Quantité').fill('4');
  await formulaire.getByRole('button', { name: 'Ajouter' }).click();
  await attendreTexte(ecran.locator('tbody tr').nth(0).locator('td').nth(2), '4 sacs');
  assert.equal(await formulaire.getByLabel('Date').inputValue(), '2026-11-17');
  await photographier(page, 'taches');
  await premiere.getByRole('button', { name: 'Supprimer' }).click();
  await premiere.waitFor({ state: 'detached' });
  assert.equal(await ecran.locator('tbody tr').count(), 1);

  // The last active task-paid employee made inactive takes the task tab away; the row is struck.
  await ouvrirOnglet(ecran, 'Employés');
  await ligne('Issa').getByRole('button', { name: 'Modifier' }).click();
  const issa = page.getByRole('dialog', { name: 'Issa' });
  assert.equal(await issa.getByLabel('Unité de travail', { exact: true }).inputValue(), 'sacs');
  await issa.getByLabel("Travaille encore dans l'entreprise").uncheck();
  await issa.getByRole('button', { name: 'Enregistrer' }).click();
  await issa.waitFor({ state: 'detached' });
  await ecran.getByRole('tab', { name: 'Travail à la tâche' }).waitFor({ state: 'detached' });
  assert.equal(await ligne('Issa').evaluate((tr) => tr.classList.contains('inactif')), true);
  const barre = await ligne('Issa').locator('td').first().evaluate((td) => getComputedStyle(td).textDecorationLine);
  assert.equal(barre, 'line-through');
  donnees = await lireDepuisPage(page, 'personnel');
  assert.equal(donnees.grille.some((l) => l.nom === 'Issa'), false);
  await page.close();
});

test('each tab and dialog fits a small window', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1024, hauteur: 600 });
  await page.locator('.sidebar [data-module="personnel"]').click();
  const ecran = page.locator('.personnel');
  await ecran.getByTestId('reste-avance-Awa').waitFor();
  const sansDefilementLateral = async () =>
    assert.equal(await ecran.evaluate((e) => e.scrollWidth > e.clientWidth + 1), false);
  await photographier(page, 'employes');
  await sansDefilementLateral();
  await ecran.getByRole('button', { name: 'Nouvel employé' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Nouvel employé' });
  await dialogue.getByLabel('Comment est-il payé ?').selectOption({ label: 'Payé à la tâche' });
  await photographier(page, 'dialogue-employe');
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await ouvrirOnglet(ecran, 'Présences');
  await ecran.getByTestId('total-presence-Awa').waitFor();
  await photographier(page, 'presences');
  await sansDefilementLateral();
  await ouvrirOnglet(ecran, 'Avances');
  await ecran.getByRole('button', { name: 'Donner une avance' }).click();
  const avance = page.getByRole('dialog', { name: 'Donner une avance' });
  await avance.getByLabel('Remboursement').selectOption({ label: 'Par tranches' });
  await photographier(page, 'dialogue-avance');
  await avance.getByRole('button', { name: 'Annuler' }).click();
  await photographier(page, 'avances');
  await sansDefilementLateral();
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

test('an advance without an account stores nothing, and a manager who may not see salaries is refused', async () => {
  const proprietaire = await session();
  const avant = await appeler(proprietaire, '/api/ecrans/personnel');
  const awa = avant.corps.employes.find((e) => e.nom === 'Awa');
  const sansCompte = await appeler(proprietaire, '/api/actions/donnerAvance', {
    avance: { employeId: awa.id, montant: 1000, mode: 'totalite', compteId: '' },
  });
  assert.equal(sansCompte.statut, 400);
  assert.deepEqual(sansCompte.corps, { erreur: 'Choisissez le compte.' });
  assert.equal((await appeler(proprietaire, '/api/ecrans/personnel')).corps.avances.length, avant.corps.avances.length);

  const utilisateur = (prenom, identifiant, role) => ({ nom: 'Issa', prenom, identifiant, fonction: '', structure: '', role });
  assert.equal((await appeler(proprietaire, '/api/actions/enregistrerUtilisateur',
    { utilisateur: utilisateur('Awa', 'awa', 'Propriétaire'), pin: '2468', confirmation: '2468' })).statut, 200);
  const gerant = await appeler(proprietaire, '/api/actions/enregistrerUtilisateur',
    { utilisateur: utilisateur('Sani', 'sani', 'Gérant'), pin: '9753', confirmation: '9753' });
  assert.equal(gerant.statut, 200);
  const sani = await session();
  assert.equal((await appeler(sani, '/api/actions/connexion', { utilisateurId: gerant.corps.utilisateur.id, pin: '9753' })).statut, 200);

  for (const [chemin, corps] of [
    ['/api/ecrans/personnel', undefined],
    ['/api/actions/enregistrerEmploye', { employe: { nom: 'Intrus', montantBase: 1 } }],
    ['/api/actions/noterPresence', { employeId: awa.id, jour: '2026-11-19', marque: 'absent' }],
    ['/api/actions/remplirPresences', { mois: '2026-12' }],
    ['/api/actions/donnerAvance', { avance: { employeId: awa.id, montant: 1000, compteId: 'caisse' } }],
  ]) {
    const refus = await appeler(sani, chemin, corps);
    assert.equal(refus.statut, 403, chemin);
    assert.deepEqual(refus.corps, { erreur: MODULE_INTERDIT }, chemin);
  }
  // Nothing was written by the refused requests.
  const apres = (await appeler(proprietaire, '/api/ecrans/personnel')).corps;
  assert.deepEqual(apres.employes, avant.corps.employes);
  assert.deepEqual(apres.grille, avant.corps.grille);
  assert.deepEqual(apres.avances, avant.corps.avances);
});
