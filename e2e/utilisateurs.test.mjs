// Users, roles, sign-in and the lock in Chromium against the real program. Each test starts
// its own program on a fresh data folder, so that sign-in starts inactive every time.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
const programmes = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of programmes) await app.arreter();
});

/** A fresh program whose clock the tests may move forward. */
async function programme() {
  const app = await demarrer({ env: { KELVO_HORLOGE_REGLABLE: '1' } });
  programmes.push(app);
  return app;
}

/** A new browser context on the program; with `horloge`, the page's time is playwright's to move. */
async function nouvellePage(app, { horloge = false } = {}) {
  if (!horloge) {
    const page = await ouvrirPage(navig, app);
    await page.locator('.shell, .connexion').first().waitFor();
    return page;
  }
  const contexte = await navig.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-FR' });
  const page = await contexte.newPage();
  await page.clock.install();
  await page.goto(app.url);
  await page.locator('.shell, .connexion').first().waitFor();
  return page;
}

/** Runs a server action from the page's session; answers the status and the body. */
function action(page, nom, args) {
  return page.evaluate(
    async ([n, a]) => {
      const r = await fetch(`/api/actions/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return { statut: r.status, corps: await r.json() };
    },
    [nom, args],
  );
}

/** Creates a user through the API (set-up of the tests that are not about the form). */
async function creer(page, { prenom, nom = 'Test', identifiant, role, pin = '' }) {
  const r = await action(page, 'enregistrerUtilisateur', {
    utilisateur: { nom, prenom, identifiant, fonction: '', structure: '', role },
    pin,
    confirmation: pin,
  });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps;
}

async function ouvrirUtilisateurs(page) {
  await page.locator('.sidebar [data-module="utilisateurs"]').click();
  await page.locator('.enteteUtilisateurs').waitFor();
}

/** Fills the open user form; PIN fields only when `pin` is given. */
async function remplir(dialogue, { nom, prenom, identifiant, role, pin, libellePin = 'Code PIN (4 à 8 chiffres)' }) {
  const champ = (libelle) => dialogue.getByLabel(libelle, { exact: true });
  if (nom !== undefined) await champ('Nom *').fill(nom);
  if (prenom !== undefined) await champ('Prénom *').fill(prenom);
  if (identifiant !== undefined) await champ('Identifiant *').fill(identifiant);
  if (role !== undefined) await champ('Rôle administratif').selectOption(role);
  if (pin !== undefined) {
    await champ(libellePin).fill(pin);
    await champ('Confirmer le code PIN').fill(pin);
  }
}

const dialogueCreation = (page) => page.getByRole('dialog', { name: 'Créer un utilisateur' });

/** Signs in from the sign-in screen and waits for the working layout. */
async function seConnecter(page, identifiant, prenom, pin) {
  await page.getByTestId(`connexion-${identifiant}`).click();
  await page.getByLabel(`Code PIN de ${prenom}`, { exact: true }).fill(pin);
  await page.getByRole('button', { name: 'Entrer', exact: true }).click();
  await page.locator('.shell').waitFor();
}

/** The sidebar groups as [space, [module ids]]. */
function groupes(page) {
  return page.locator('.sidebar .navEntree').evaluateAll((gs) =>
    gs.map((g) => [
      g.querySelector('.navGroupe').textContent,
      [...g.querySelectorAll('[data-module]')].map((b) => b.dataset.module),
    ]),
  );
}

const message = (page) => page.locator('.connexion .activationError[role="alert"]');
const boutonEntrer = (page) => page.getByRole('button', { name: 'Entrer', exact: true });

test('sign-in stays off until the owner has a PIN; then the code shows once and other browsers must sign in', async () => {
  const app = await programme();
  const page = await nouvellePage(app);
  await ouvrirUtilisateurs(page);
  assert.match(await page.locator('.avisConnexion').innerText(), /^Connexion pas encore activée\./);

  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  let dialogue = dialogueCreation(page);
  // Nobody is owner yet, so the first user is offered as one.
  assert.equal(await dialogue.getByLabel('Rôle administratif', { exact: true }).inputValue(), 'Propriétaire');
  await remplir(dialogue, { nom: 'Diallo', prenom: 'Awa', identifiant: 'awa', role: 'Propriétaire' });
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  assert.equal(await page.locator('tr[data-utilisateur="awa"] .colonnePin').innerText(), '—');

  // A user without a PIN changes nothing: no sign-in screen, every module, nothing to lock.
  const autre = await nouvellePage(app);
  assert.equal(await autre.locator('.connexion').count(), 0);
  assert.equal(await autre.locator('.sidebar [data-module]').count(), 29);
  assert.equal(await autre.getByRole('button', { name: 'Verrouiller' }).count(), 0);
  await autre.context().close();

  await page.locator('tr[data-utilisateur="awa"]').getByRole('button', { name: 'Modifier' }).click();
  dialogue = page.getByRole('dialog', { name: 'Modifier l\'utilisateur' });
  assert.equal(await dialogue.getByLabel('Nom *', { exact: true }).inputValue(), 'Diallo');
  await remplir(dialogue, { pin: '2468', libellePin: 'Nouveau code PIN (laisser vide pour ne pas changer)' });
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();

  const code = page.getByTestId('code-secours');
  await code.waitFor();
  assert.match(await code.innerText(), /^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$/);
  const boite = page.getByRole('alertdialog', { name: 'Notez ce code maintenant' });
  assert.match(await boite.innerText(), /CODE DE SECOURS/);
  await boite.getByRole('button', { name: 'J\'ai noté le code' }).click();
  await boite.waitFor({ state: 'detached' });
  assert.equal(await page.locator('tr[data-utilisateur="awa"] .colonnePin').innerText(), '✓');
  assert.match(await page.locator('.avisConnexion').innerText(), /^Connexion activée\..*après 15 minutes sans activité\.$/s);

  // The person who activated sign-in is not sent away, not even by a reload.
  await page.getByRole('button', { name: 'Verrouiller' }).waitFor();
  await page.reload();
  await page.locator('.shell').waitFor();
  assert.equal(await page.locator('.connexion').count(), 0);

  // A second browser has no session: it must sign in.
  const second = await nouvellePage(app);
  await second.locator('.connexion').waitFor();
  assert.equal(await second.locator('.sidebar').count(), 0);
  assert.equal(await second.getByText('Qui êtes-vous ?').count(), 1);
  assert.equal(
    await second.evaluate(async () => (await fetch('/api/ecrans/utilisateurs')).status),
    401,
  );
  // The only person is chosen already.
  await second.getByLabel('Code PIN de Awa', { exact: true }).fill('2468');
  await boutonEntrer(second).click();
  await second.locator('.shell').waitFor();
  const bloc = second.getByTestId('utilisateur-courant');
  assert.match(await bloc.innerText(), /Awa Diallo[\s\S]*Propriétaire/);
  assert.equal(await second.locator('.topbar h1').innerText(), 'Tableau de bord');

  // "Verrouiller" brings the sign-in screen back, and the next sign-in opens the dashboard.
  await second.locator('.sidebar [data-module="utilisateurs"]').click();
  await bloc.getByRole('button', { name: 'Verrouiller' }).click();
  await second.locator('.connexion').waitFor();
  await seConnecter(second, 'awa', 'Awa', '2468');
  assert.equal(await second.locator('.topbar h1').innerText(), 'Tableau de bord');
  await second.context().close();
  await page.context().close();
});

test('a seller sees only their modules, a manager reaches staff and payroll only once allowed', async () => {
  const app = await programme();
  const proprietaire = await nouvellePage(app);
  await creer(proprietaire, { prenom: 'Awa', identifiant: 'awa', role: 'Propriétaire', pin: '2468' });
  await creer(proprietaire, { prenom: 'Ali', identifiant: 'ali', role: 'Vendeur', pin: '1357' });
  await creer(proprietaire, { prenom: 'Moussa', identifiant: 'moussa', role: 'Gérant', pin: '8642' });

  const vendeur = await nouvellePage(app);
  await seConnecter(vendeur, 'ali', 'Ali', '1357');
  assert.deepEqual(await groupes(vendeur), [
    ['PILOTAGE', ['dashboard', 'alertes']],
    ['VENDRE', ['caisse', 'ventes-achats', 'clients', 'messages']],
    ['STOCKER', ['inventaire']],
    ['ADMINISTRATION', ['apprendre']],
  ]);
  assert.equal(await vendeur.evaluate(async () => (await fetch('/api/ecrans/utilisateurs')).status), 403);
  await vendeur.context().close();

  const gerant = await nouvellePage(app);
  await seConnecter(gerant, 'moussa', 'Moussa', '8642');
  const modulesDe = async () => Object.fromEntries(await groupes(gerant));
  let vus = await modulesDe();
  assert.equal(vus['ÉQUIPE'], undefined);
  assert.deepEqual(vus.ADMINISTRATION, ['apprendre']);

  await ouvrirUtilisateurs(proprietaire);
  const boite = proprietaire.getByLabel('Le gérant peut voir les salaires', { exact: true });
  assert.equal(await boite.isChecked(), false);
  let relu = proprietaire.waitForResponse((r) => r.url().endsWith('/api/ecrans/coquille'));
  await boite.check();
  await relu;
  await gerant.reload();
  await gerant.locator('.shell').waitFor();
  vus = await modulesDe();
  assert.deepEqual(vus['ÉQUIPE'], ['personnel', 'paie']);

  // The setting stays after a reload of the owner's screen, and taking it back closes them again.
  await proprietaire.reload();
  await ouvrirUtilisateurs(proprietaire);
  assert.equal(await boite.isChecked(), true);
  relu = proprietaire.waitForResponse((r) => r.url().endsWith('/api/ecrans/coquille'));
  await boite.uncheck();
  await relu;
  await gerant.reload();
  await gerant.locator('.shell').waitFor();
  assert.equal((await modulesDe())['ÉQUIPE'], undefined);
  await gerant.context().close();
  await proprietaire.context().close();
});

test('five wrong PINs block "Entrer" for 30 seconds; afterwards the count starts again', async () => {
  const app = await programme();
  const proprietaire = await nouvellePage(app);
  await creer(proprietaire, { prenom: 'Awa', identifiant: 'awa', role: 'Propriétaire', pin: '2468' });

  const page = await nouvellePage(app, { horloge: true });
  const champ = page.getByLabel('Code PIN de Awa', { exact: true });
  const essayer = async (pin) => {
    await champ.fill(pin);
    const reponse = page.waitForResponse((r) => r.url().endsWith('/api/actions/connexion'));
    await boutonEntrer(page).click();
    await reponse;
  };
  for (let i = 1; i <= 4; i += 1) {
    await essayer('0000');
    assert.equal(await message(page).innerText(), 'Code PIN incorrect.', `essai ${i}`);
    assert.equal(await champ.inputValue(), '', `essai ${i}`);
  }
  await essayer('0000');
  // The answer is in; the line may still show the previous refusal until the page redraws.
  await message(page).filter({ hasText: 'Trop d\'essais' }).waitFor();
  assert.equal(await message(page).innerText(), 'Trop d\'essais : attendez 30 secondes.');
  await champ.fill('2468');
  assert.equal(await boutonEntrer(page).isDisabled(), true);

  // Well before the end of the wait nothing has changed (the page's time also runs on its own).
  await page.clock.fastForward(25_000);
  assert.equal(await boutonEntrer(page).isDisabled(), true);
  assert.equal(await message(page).innerText(), 'Trop d\'essais : attendez 30 secondes.');

  assert.equal((await action(proprietaire, 'avancerHorloge', { ms: 30_000 })).statut, 200);
  await page.clock.fastForward(5_000);
  await message(page).waitFor({ state: 'detached' });
  assert.equal(await boutonEntrer(page).isDisabled(), false);

  // The sixth attempt counts from one: four more wrong ones are not yet blocked.
  for (let i = 1; i <= 4; i += 1) {
    await essayer('1111');
    assert.equal(await message(page).innerText(), 'Code PIN incorrect.', `après l'attente, essai ${i}`);
  }
  await essayer('2468');
  await page.locator('.shell').waitFor();
  await page.context().close();
  await proprietaire.context().close();
});

test('the recovery code signs the owner in, typed in lower case and without dashes', async () => {
  const app = await programme();
  const proprietaire = await nouvellePage(app);
  const { codeSecours } = await creer(proprietaire, { prenom: 'Awa', nom: 'Diallo', identifiant: 'awa', role: 'Propriétaire', pin: '2468' });
  assert.match(codeSecours, /^\w{4}-\w{4}-\w{4}$/);
  await creer(proprietaire, { prenom: 'Ali', identifiant: 'ali', role: 'Vendeur', pin: '1357' });

  const page = await nouvellePage(app);
  await page.getByRole('button', { name: 'Code PIN oublié ? (propriétaire)' }).click();
  const champ = page.getByLabel('Code de secours du propriétaire', { exact: true });
  assert.equal(await champ.getAttribute('placeholder'), 'XXXX-XXXX-XXXX');
  await champ.fill('AAAA-BBBB-CCCC');
  await boutonEntrer(page).click();
  await message(page).waitFor();
  assert.equal(await message(page).innerText(), 'Code de secours incorrect.');

  // The link leads back to the PIN form.
  await page.getByRole('button', { name: 'Revenir au code PIN' }).click();
  await page.getByTestId('connexion-ali').click();
  await page.getByLabel('Code PIN de Ali', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Code PIN oublié ? (propriétaire)' }).click();

  await champ.fill(codeSecours.toLowerCase().replaceAll('-', ''));
  await boutonEntrer(page).click();
  await page.locator('.shell').waitFor();
  assert.match(await page.getByTestId('utilisateur-courant').innerText(), /Awa Diallo[\s\S]*Propriétaire/);
  await page.context().close();
  await proprietaire.context().close();
});

test('the form refuses a seller PIN before the owner has one and logins that differ only by case; a delay of 0 stores nothing', async () => {
  const app = await programme();
  const page = await nouvellePage(app);
  await ouvrirUtilisateurs(page);
  const erreur = (d) => d.locator('.erreurFormulaire[role="alert"]');

  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  let dialogue = dialogueCreation(page);
  await remplir(dialogue, { nom: 'Sani', prenom: 'Ali', identifiant: 'ali', role: 'Vendeur', pin: '1357' });
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await erreur(dialogue).waitFor();
  assert.equal(
    await erreur(dialogue).innerText(),
    'Donnez d\'abord un code PIN au propriétaire : c\'est lui qui pourra toujours se connecter.',
  );
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  assert.equal(await page.locator('.registreNombre').innerText(), '0 résultat(s)');

  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  dialogue = dialogueCreation(page);
  assert.equal(await erreur(dialogue).count(), 0);
  await remplir(dialogue, { nom: 'Diallo', prenom: 'Awa', identifiant: 'Awa' });
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });

  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  dialogue = dialogueCreation(page);
  await remplir(dialogue, { nom: 'Bello', prenom: 'Aïcha', identifiant: 'awa' });
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await erreur(dialogue).waitFor();
  assert.equal(await erreur(dialogue).innerText(), 'Cet identifiant existe déjà.');
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  assert.equal(await page.locator('.registreNombre').innerText(), '1 résultat(s)');

  // A delay of 0 or an empty field stores nothing; a number of minutes is stored at once.
  const delai = page.getByLabel('Verrouillage automatique après', { exact: true });
  await delai.fill('0');
  await delai.fill('');
  await page.reload();
  await ouvrirUtilisateurs(page);
  assert.equal(await delai.inputValue(), '15');
  const stocke = page.waitForResponse((r) => r.url().endsWith('/api/actions/reglerVerrouillage'));
  await delai.fill('45');
  await stocke;
  await page.reload();
  await ouvrirUtilisateurs(page);
  assert.equal(await delai.inputValue(), '45');
  assert.match(await page.locator('.avisConnexion').innerText(), /^Connexion pas encore activée\./);

  // The server filters the register: by text, then by status.
  await page.getByLabel('Rechercher un utilisateur').fill('DIAL');
  await page.locator('.registreNombre', { hasText: '1 résultat(s)' }).waitFor();
  await page.getByLabel('Filtrer par statut').selectOption('Suspendu');
  await page.locator('.registreNombre', { hasText: '0 résultat(s)' }).waitFor();
  assert.match(await page.locator('.registreVide').innerText(), /^Aucun utilisateur à afficher\./);
  await page.context().close();
});

test('the lock comes after the delay without activity, while mouse movement alone keeps the session open', async () => {
  const app = await programme();
  const proprietaire = await nouvellePage(app);
  await creer(proprietaire, { prenom: 'Awa', identifiant: 'awa', role: 'Propriétaire', pin: '2468' });

  const page = await nouvellePage(app, { horloge: true });
  await seConnecter(page, 'awa', 'Awa', '2468');
  await page.locator('.sidebar [data-module="utilisateurs"]').click();

  const verrous = [];
  page.on('request', (r) => {
    if (r.url().endsWith('/api/actions/verrouiller')) verrous.push(r);
  });
  // A lock the page has started shows in `verrous` before this round trip ends.
  const aucunVerrou = async (quand) => {
    const coquille = await page.evaluate(async () => (await fetch('/api/ecrans/coquille')).json());
    assert.equal(verrous.length, 0, quand);
    assert.notEqual(coquille.utilisateur, null, quand);
    assert.equal(await page.locator('.connexion').count(), 0, quand);
  };

  // Forty minutes in ten-minute steps, the mouse moving at each: never locked.
  for (let i = 0; i < 4; i += 1) {
    await page.clock.fastForward('10:00');
    await aucunVerrou(`après ${10 * (i + 1)} minutes`);
    await page.mouse.move(200 + i * 40, 300);
  }
  assert.equal(await page.locator('.topbar h1').innerText(), 'Utilisateurs & rôles');

  // Then no activity at all: still open just before the delay, locked at the next check after it.
  await page.clock.fastForward('14:30');
  await aucunVerrou('14 min 30 sans activité');
  await page.clock.fastForward('01:00');
  await page.locator('.connexion').waitFor();
  assert.equal(verrous.length, 1);
  await seConnecter(page, 'awa', 'Awa', '2468');
  assert.equal(await page.locator('.topbar h1').innerText(), 'Tableau de bord');
  await page.context().close();
  await proprietaire.context().close();
});
