// Users, roles, PIN sign-in and lock through the API of the real program (--sans-fenetre),
// with plain fetch and several browser sessions. The tests run in order and share one program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { demarrer } from './lanceur.mjs';

const CONNEXION_REQUISE = 'Connectez-vous avec votre code PIN pour continuer.';
const MODULE_INTERDIT =
  'Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.';
const PIN_INCORRECT = 'Code PIN incorrect.';
const TROP_D_ESSAIS = "Trop d'essais : attendez 30 secondes.";
const MODULES_VENDEUR = ['dashboard', 'alertes', 'caisse', 'ventes-achats', 'clients', 'messages',
  'inventaire', 'apprendre'];

let app;
let a; // the session that gives the owner a PIN
const ids = {};
let codeSecours;
let dossierGarde; // the data folder kept across the restart of the last test

before(async () => {
  app = await demarrer({ env: { KELVO_HORLOGE_REGLABLE: '1' } });
  a = await ouvrirSession();
});

after(async () => {
  await app?.arreter();
  if (dossierGarde) rmSync(dossierGarde, { recursive: true, force: true });
});

// The cookie pair ("kelvo_session=…") a visit with the launch address gives.
async function ouvrirSession(programme = app) {
  const reponse = await fetch(programme.url, { redirect: 'manual' });
  assert.equal(reponse.status, 303);
  return reponse.headers.get('set-cookie').split(';')[0];
}

async function lire(session, ecran, programme = app) {
  const reponse = await fetch(`${programme.origine}/api/ecrans/${ecran}`, { headers: { Cookie: session } });
  return { statut: reponse.status, corps: await reponse.json() };
}

async function agir(session, action, corps = {}, programme = app) {
  const reponse = await fetch(`${programme.origine}/api/actions/${action}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Origin: programme.origine, Cookie: session },
    body: JSON.stringify(corps),
  });
  return { statut: reponse.status, corps: await reponse.json() };
}

function fiche(prenom, identifiant, role, id) {
  return { ...(id ? { id } : {}), nom: 'Issa', prenom, identifiant, fonction: '', structure: '', role };
}

const enregistrer = (session, utilisateur, pin = '', confirmation = pin) =>
  agir(session, 'enregistrerUtilisateur', { utilisateur, pin, confirmation });

const seConnecter = (session, utilisateurId, pin) => agir(session, 'connexion', { utilisateurId, pin });

const ouvrables = (coquille) => coquille.modules.filter((m) => m.ouvrable).map((m) => m.id);

test('sans PIN du propriétaire, personne ne se connecte et tout est ouvert', async () => {
  const { statut, corps } = await lire(a, 'coquille');
  assert.equal(statut, 200);
  assert.equal(corps.utilisateur, null);
  assert.equal(corps.proprietaireAvecPin, false);
  assert.equal(corps.connexionRequise, false);
  assert.equal(corps.role, 'Propriétaire');
  assert.deepEqual(corps.peut, { annuler: true, voirMarges: true, voirSalaires: true, superviser: true });
  assert.equal(ouvrables(corps).length, 29);
  assert.equal(corps.verrouillageMinutes, 15);
  const ecran = await lire(a, 'utilisateurs');
  assert.equal(ecran.statut, 200);
  assert.equal(ecran.corps.connexionActive, false);
  assert.deepEqual(ecran.corps.compteurs, { enregistres: 0, actifs: 0, administrateurs: 0 });
  assert.equal(ecran.corps.roles.length, 5);
});

test('chaque contrôle du formulaire refuse avec son message et sans rien enregistrer', async () => {
  const cas = [
    [fiche('', 'ali', 'Vendeur'), '', 'Nom, prénom et identifiant sont obligatoires.'],
    [fiche('Ali', '  ', 'Vendeur'), '', 'Nom, prénom et identifiant sont obligatoires.'],
    [fiche('Ali', 'ali', 'Vendeur'), '12', 'Le code PIN doit contenir 4 à 8 chiffres.'],
    [fiche('Ali', 'ali', 'Vendeur'), '123456789', 'Le code PIN doit contenir 4 à 8 chiffres.'],
    [fiche('Ali', 'ali', 'Vendeur'), '1357',
      "Donnez d'abord un code PIN au propriétaire : c'est lui qui pourra toujours se connecter."],
  ];
  for (const [utilisateur, pin, message] of cas) {
    const { statut, corps } = await enregistrer(a, utilisateur, pin);
    assert.equal(statut, 400, message);
    assert.deepEqual(corps, { erreur: message });
  }
  const differents = await enregistrer(a, fiche('Awa', 'awa', 'Propriétaire'), '2468', '2469');
  assert.deepEqual(differents.corps, { erreur: 'Les deux codes PIN sont différents.' });
  assert.equal((await lire(a, 'utilisateurs')).corps.compteurs.enregistres, 0);
});

test('le premier PIN du propriétaire active la connexion : cette session continue, une nouvelle doit se connecter', async () => {
  const { statut, corps } = await enregistrer(a, fiche('Awa', 'Awa', 'Propriétaire'), '2468');
  assert.equal(statut, 200);
  assert.match(corps.codeSecours, /^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$/);
  assert.equal(corps.utilisateur.aPin, true);
  assert.equal(corps.utilisateur.statut, 'Actif');
  assert.equal(corps.utilisateur.pinEmpreinte, undefined);
  ids.awa = corps.utilisateur.id;
  codeSecours = corps.codeSecours;

  const coquilleA = (await lire(a, 'coquille')).corps;
  assert.deepEqual(coquilleA.utilisateur,
    { id: ids.awa, prenom: 'Awa', nom: 'Issa', identifiant: 'Awa', role: 'Propriétaire' });
  assert.equal(coquilleA.proprietaireAvecPin, true);
  assert.equal(coquilleA.connexionRequise, false);

  const b = await ouvrirSession();
  const coquilleB = await lire(b, 'coquille');
  assert.equal(coquilleB.statut, 200);
  assert.equal(coquilleB.corps.connexionRequise, true);
  assert.equal(coquilleB.corps.utilisateur, null);
  const ecranConnexion = await lire(b, 'connexion');
  assert.deepEqual(ecranConnexion.corps, { titre: 'PELTO VUSK', utilisateurs: [coquilleA.utilisateur] });

  for (const [action, arguments_] of [
    ['enregistrerStructure', { structure: { nom: 'Pirate' } }],
    ['enregistrerUtilisateur', { utilisateur: fiche('X', 'x', 'Propriétaire'), pin: '0000', confirmation: '0000' }],
    ['reglerVerrouillage', { minutes: 1 }],
  ]) {
    const refus = await agir(b, action, arguments_);
    assert.equal(refus.statut, 401, action);
    assert.deepEqual(refus.corps, { erreur: CONNEXION_REQUISE });
  }
  assert.equal((await lire(b, 'utilisateurs')).statut, 401);
  const vu = (await lire(a, 'coquille')).corps;
  assert.equal(vu.structure.nom, '');
  assert.equal(vu.verrouillageMinutes, 15);
  assert.equal((await lire(a, 'utilisateurs')).corps.compteurs.enregistres, 1);
});

test('Awa et awa ne peuvent coexister', async () => {
  const { statut, corps } = await enregistrer(a, fiche('Awa', ' awa ', 'Vendeur'));
  assert.equal(statut, 400);
  assert.deepEqual(corps, { erreur: 'Cet identifiant existe déjà.' });
});

test("le vendeur voit ses modules seulement et le serveur lui refuse le reste", async () => {
  const vendeur = await enregistrer(a, fiche('Moussa', 'moussa', 'Vendeur'), '1357');
  assert.equal(vendeur.statut, 200);
  assert.equal(vendeur.corps.codeSecours, undefined);
  ids.moussa = vendeur.corps.utilisateur.id;

  const v = await ouvrirSession();
  const connexion = await seConnecter(v, ids.moussa, '1357');
  assert.equal(connexion.statut, 200);
  assert.equal(connexion.corps.utilisateur.role, 'Vendeur');
  const coquille = (await lire(v, 'coquille')).corps;
  assert.equal(coquille.role, 'Vendeur');
  assert.deepEqual(coquille.peut, { annuler: false, voirMarges: false, voirSalaires: false, superviser: false });
  assert.deepEqual(ouvrables(coquille), MODULES_VENDEUR);

  assert.deepEqual(await lire(v, 'utilisateurs'), { statut: 403, corps: { erreur: MODULE_INTERDIT } });
  assert.deepEqual(await agir(v, 'reglerGerantVoitSalaires', { valeur: true }),
    { statut: 403, corps: { erreur: MODULE_INTERDIT } });
  assert.equal((await lire(a, 'utilisateurs')).corps.gerantVoitSalaires, false);
});

test("le gérant n'ouvre le personnel et la paie qu'une fois la case cochée", async () => {
  const gerant = await enregistrer(a, fiche('Sani', 'sani', 'Gérant'), '9753');
  ids.sani = gerant.corps.utilisateur.id;
  const g = await ouvrirSession();
  assert.equal((await seConnecter(g, ids.sani, '9753')).statut, 200);
  let coquille = (await lire(g, 'coquille')).corps;
  const personnelEtPaie = () => coquille.modules.filter((m) => ['personnel', 'paie'].includes(m.id))
    .map((m) => m.ouvrable);
  assert.deepEqual(personnelEtPaie(), [false, false]);
  assert.equal(coquille.peut.voirSalaires, false);
  assert.equal(ouvrables(coquille).includes('utilisateurs'), false);

  const reglage = await agir(a, 'reglerGerantVoitSalaires', { valeur: true });
  assert.deepEqual(reglage, { statut: 200, corps: { gerantVoitSalaires: true, verrouillageMinutes: 15 } });
  coquille = (await lire(g, 'coquille')).corps;
  assert.deepEqual(personnelEtPaie(), [true, true]);
  assert.equal(coquille.peut.voirSalaires, true);
  assert.equal(ouvrables(coquille).includes('parametres'), false);
});

test("l'écran des utilisateurs cherche, filtre et ne montre ni sel ni empreinte", async () => {
  const { statut, corps } = await lire(a, 'utilisateurs?recherche=MOUSSA&statut=Tous');
  assert.equal(statut, 200);
  assert.deepEqual(corps.utilisateurs.map((u) => u.identifiant), ['moussa']);
  const tous = await fetch(`${app.origine}/api/ecrans/utilisateurs`, { headers: { Cookie: a } });
  const texte = await tous.text();
  assert.equal(texte.includes('pinSel'), false);
  assert.equal(texte.includes('pinEmpreinte'), false);
  const ecran = JSON.parse(texte);
  assert.deepEqual(ecran.utilisateurs.map((u) => u.prenom), ['Sani', 'Moussa', 'Awa']);
  assert.deepEqual(ecran.compteurs, { enregistres: 3, actifs: 3, administrateurs: 1 });
  assert.equal(ecran.connexionActive, true);
  assert.equal(ecran.utilisateurCourantId, ids.awa);
});

test('un compte suspendu perd sa session et ne la retrouve pas en étant réactivé', async () => {
  assert.deepEqual(await agir(a, 'changerStatutUtilisateur', { id: ids.awa }),
    { statut: 400, corps: { erreur: 'Vous ne pouvez pas suspendre votre propre compte.' } });
  const v = await ouvrirSession();
  assert.equal((await seConnecter(v, ids.moussa, '1357')).statut, 200);

  const suspendu = await agir(a, 'changerStatutUtilisateur', { id: ids.moussa });
  assert.equal(suspendu.corps.utilisateur.statut, 'Suspendu');
  let coquille = (await lire(v, 'coquille')).corps;
  assert.equal(coquille.utilisateur, null);
  assert.equal(coquille.connexionRequise, true);
  assert.deepEqual((await lire(v, 'connexion')).corps.utilisateurs.map((u) => u.prenom), ['Sani', 'Awa']);
  assert.deepEqual(await seConnecter(v, ids.moussa, '1357'), { statut: 400, corps: { erreur: PIN_INCORRECT } });

  assert.equal((await agir(a, 'changerStatutUtilisateur', { id: ids.moussa })).corps.utilisateur.statut, 'Actif');
  coquille = (await lire(v, 'coquille')).corps;
  assert.equal(coquille.connexionRequise, true, 'réactivé, il doit se reconnecter');
});

test('cinq PIN faux de suite bloquent 30 secondes pour tous les navigateurs, puis le compte repart de 1', async () => {
  const d = await ouvrirSession();
  const e = await ouvrirSession();
  for (let i = 0; i < 4; i += 1) {
    assert.deepEqual(await seConnecter(i % 2 ? d : e, ids.sani, '0000'),
      { statut: 400, corps: { erreur: PIN_INCORRECT } }, `essai ${i + 1}`);
  }
  const bloque = { statut: 400, corps: { erreur: TROP_D_ESSAIS, attente: 30 } };
  assert.deepEqual(await seConnecter(d, ids.sani, '0000'), bloque);
  assert.deepEqual(await seConnecter(e, ids.sani, '9753'), bloque, 'même le bon PIN attend');
  assert.equal((await lire(e, 'coquille')).corps.connexionRequise, true);
  assert.equal((await seConnecter(e, ids.awa, '2468')).statut, 200, "l'attente ne vise que cet utilisateur");
  await agir(e, 'verrouiller');

  const avance = await agir(e, 'avancerHorloge', { ms: 30000 });
  assert.equal(avance.statut, 200);
  assert.deepEqual(await seConnecter(e, ids.sani, '0000'), { statut: 400, corps: { erreur: PIN_INCORRECT } });
  for (let i = 0; i < 3; i += 1) {
    assert.equal((await seConnecter(d, ids.sani, '0000')).corps.erreur, PIN_INCORRECT);
  }
  assert.deepEqual(await seConnecter(d, ids.sani, '0000'), bloque, 'le cinquième de la nouvelle série');
  await agir(d, 'avancerHorloge', { ms: 30000 });
  assert.equal((await seConnecter(d, ids.sani, '9753')).statut, 200);
});

test('le code de secours connecte le propriétaire, en minuscules et sans tirets', async () => {
  const f = await ouvrirSession();
  assert.deepEqual(await agir(f, 'connexionSecours', { code: 'AAAA-AAAA-AAAA' }),
    { statut: 400, corps: { erreur: 'Code de secours incorrect.' } });
  const { statut, corps } = await agir(f, 'connexionSecours', { code: codeSecours.replaceAll('-', '').toLowerCase() });
  assert.equal(statut, 200);
  assert.equal(corps.utilisateur.id, ids.awa);
  assert.equal((await lire(f, 'utilisateurs')).statut, 200);

  assert.deepEqual(await agir(f, 'verrouiller'), { statut: 200, corps: { ok: true } });
  assert.deepEqual(await lire(f, 'utilisateurs'), { statut: 401, corps: { erreur: CONNEXION_REQUISE } });
  assert.equal((await lire(a, 'utilisateurs')).statut, 200, 'verrouiller ne touche que sa session');
});

test('le délai de verrouillage refuse 0 et ce qui n\'est pas un nombre, arrondit le reste', async () => {
  for (const minutes of [0, -5, 'abc', '', null]) {
    assert.deepEqual(await agir(a, 'reglerVerrouillage', { minutes }),
      { statut: 400, corps: { erreur: "Le délai doit être d'au moins 1 minute." } }, String(minutes));
  }
  assert.equal((await lire(a, 'coquille')).corps.verrouillageMinutes, 15);
  assert.deepEqual(await agir(a, 'reglerVerrouillage', { minutes: 7.6 }),
    { statut: 200, corps: { gerantVoitSalaires: true, verrouillageMinutes: 8 } });
  assert.equal((await lire(a, 'coquille')).corps.verrouillageMinutes, 8);
});

test('sans KELVO_HORLOGE_REGLABLE, avancerHorloge n\'existe pas', async () => {
  const autre = await demarrer();
  try {
    const session = await ouvrirSession(autre);
    assert.deepEqual(await agir(session, 'avancerHorloge', { ms: 30000 }, autre),
      { statut: 404, corps: { erreur: 'Fonction inconnue : avancerHorloge.' } });
  } finally {
    await autre.arreter();
  }
});

test('la session survit au rechargement, pas à la fin du programme', async () => {
  assert.equal((await lire(a, 'coquille')).corps.utilisateur.id, ids.awa);
  assert.equal((await lire(a, 'coquille')).corps.utilisateur.id, ids.awa, 'une seconde lecture, même cookie');
  dossierGarde = app.donnees;
  await app.arreter({ garder: true });
  app = await demarrer({ donnees: dossierGarde, env: { KELVO_HORLOGE_REGLABLE: '1' } });
  const ancienne = await lire(a, 'coquille');
  assert.equal(ancienne.statut, 401);
  const nouvelle = await ouvrirSession();
  const coquille = (await lire(nouvelle, 'coquille')).corps;
  assert.equal(coquille.connexionRequise, true);
  assert.equal(coquille.utilisateur, null);
  assert.equal((await seConnecter(nouvelle, ids.awa, '2468')).statut, 200);
});
