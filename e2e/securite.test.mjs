// The local server's defences, seen from outside: the real program with --sans-fenetre, plain HTTP.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { randomBytes } from 'node:crypto';
import { platform, machine } from 'node:os';
import { demarrer } from './lanceur.mjs';

const JETON_HOTE = randomBytes(16).toString('hex');
const SESSION_INCONNUE = "Session inconnue : ouvrez PELTO VUSK depuis l'adresse donnée au démarrage.";
const ORIGINE_REFUSEE = 'Requête refusée : origine non autorisée.';

let app;
let cookie;

before(async () => {
  // Debug level so that every line the server can write is there for the log check at the end.
  app = await demarrer({ env: { KELVO_JETON_HOTE: JETON_HOTE, KELVO_JOURNAL: 'debug' } });
  cookie = await ouvrirSession();
});

after(async () => { await app?.arreter(); });

// The cookie pair ("kelvo_session=…") a visit with the launch address gives.
async function ouvrirSession() {
  const reponse = await fetch(app.url, { redirect: 'manual' });
  assert.equal(reponse.status, 303);
  return reponse.headers.get('set-cookie').split(';')[0];
}

// A POST as the interface sends it; an entry set to null in `entetes` leaves that header out.
function poster(chemin, corps, entetes = {}) {
  const tous = { 'Content-Type': 'application/json', Origin: app.origine, Cookie: cookie, ...entetes };
  for (const [nom, valeur] of Object.entries(tous)) if (valeur === null) delete tous[nom];
  return fetch(app.origine + chemin, {
    method: 'POST',
    headers: tous,
    body: typeof corps === 'string' ? corps : JSON.stringify(corps),
  });
}

async function nomDeLEntreprise() {
  const reponse = await fetch(`${app.origine}/api/ecrans/coquille`, { headers: { Cookie: cookie } });
  assert.equal(reponse.status, 200);
  return (await reponse.json()).structure.nom;
}

// fetch always sends the real Host, so this one goes through node:http.
function obtenirAvecHote(chemin, hote) {
  return new Promise((resoudre, rejeter) => {
    const url = new URL(chemin, app.origine);
    const requete = request(url, { headers: { Host: hote, Cookie: cookie } }, (reponse) => {
      let corps = '';
      reponse.on('data', (d) => { corps += d; });
      reponse.on('end', () => resoudre({ statut: reponse.statusCode, corps }));
    });
    requete.on('error', rejeter);
    requete.end();
  });
}

const ecrireNom = { structure: { nom: 'X' } };

test("l'adresse de démarrage ouvre une session par un cookie protégé, un faux jeton non", async () => {
  const reponse = await fetch(app.url, { redirect: 'manual' });
  assert.equal(reponse.status, 303);
  assert.equal(reponse.headers.get('location'), '/');
  assert.match(reponse.headers.get('set-cookie'),
    /^kelvo_session=[0-9a-f]{64}; HttpOnly; SameSite=Strict; Path=\/$/);

  for (const faux of ['', 'faux', `${app.jeton}0`, app.jeton.slice(1)]) {
    const refus = await fetch(`${app.origine}/?jeton=${faux}`, { redirect: 'manual' });
    assert.equal(refus.status, 401, faux);
    assert.equal(refus.headers.get('set-cookie'), null);
  }
});

test("sans session valide, une écriture est refusée et rien n'est enregistré", async () => {
  for (const sansSession of [null, 'kelvo_session=', `kelvo_session=${'0'.repeat(64)}`]) {
    const reponse = await poster('/api/actions/enregistrerStructure', ecrireNom, { Cookie: sansSession });
    assert.equal(reponse.status, 401, String(sansSession));
    assert.deepEqual(await reponse.json(), { erreur: SESSION_INCONNUE });
  }
  const lecture = await fetch(`${app.origine}/api/ecrans/coquille`);
  assert.equal(lecture.status, 401);
  assert.equal(await nomDeLEntreprise(), '');
});

test('un Host qui ne nomme pas le serveur est refusé, même pour les fichiers', async () => {
  const port = new URL(app.origine).port;
  for (const hote of [`evil.example:${port}`, `localhost.evil.example:${port}`, '127.0.0.1']) {
    for (const chemin of ['/', '/api/ecrans/coquille']) {
      const { statut, corps } = await obtenirAvecHote(chemin, hote);
      assert.equal(statut, 403, `${hote} ${chemin}`);
      assert.deepEqual(JSON.parse(corps), { erreur: 'Adresse refusée.' });
    }
  }
  assert.equal((await obtenirAvecHote('/', `localhost:${port}`)).statut, 200);
});

test("une écriture d'une autre origine, sans origine ou pas en JSON est refusée", async () => {
  const cas = [
    { Origin: 'http://evil.example' },
    { Origin: `http://127.0.0.1:${Number(new URL(app.origine).port) + 1}` },
    { Origin: null },
    { 'Content-Type': 'text/plain' },
    { 'Content-Type': 'application/x-www-form-urlencoded' },
  ];
  for (const entetes of cas) {
    const reponse = await poster('/api/actions/enregistrerStructure', ecrireNom, entetes);
    assert.equal(reponse.status, 403, JSON.stringify(entetes));
    assert.deepEqual(await reponse.json(), { erreur: ORIGINE_REFUSEE });
  }
  assert.equal(await nomDeLEntreprise(), '');
});

test('un corps qui n\'est pas un objet JSON est illisible', async () => {
  for (const corps of ['{"structure":', '[1]', '']) {
    const reponse = await poster('/api/actions/enregistrerStructure', corps);
    assert.equal(reponse.status, 400, corps);
    assert.deepEqual(await reponse.json(),
      { erreur: "La requête est illisible : le corps n'est pas un objet JSON valide." });
  }
  assert.equal(await nomDeLEntreprise(), '');
});

test('la même écriture, faite dans les règles, est enregistrée', async () => {
  const reponse = await poster('/api/actions/enregistrerStructure', ecrireNom);
  assert.equal(reponse.status, 200);
  assert.equal(reponse.headers.get('content-type'), 'application/json; charset=utf-8');
  assert.equal(reponse.headers.get('cache-control'), 'no-store');
  assert.equal(await nomDeLEntreprise(), 'X');
});

test('les commandes hôte exigent le jeton de la fenêtre', async () => {
  for (const jeton of [null, '', 'faux', `${JETON_HOTE}0`]) {
    const reponse = await poster('/hote/platform_name', {}, { 'X-Kelvo-Hote': jeton });
    assert.equal(reponse.status, 403, String(jeton));
    assert.deepEqual(await reponse.json(), { erreur: 'Commande réservée à la fenêtre PELTO VUSK.' });
  }
  const reponse = await poster('/hote/platform_name', {}, { 'X-Kelvo-Hote': JETON_HOTE });
  assert.equal(reponse.status, 200);
  assert.deepEqual(await reponse.json(), { resultat: `${platform()} / ${machine()}` });
});

test('les journaux ne contiennent aucun secret, hors la ligne de démarrage', async () => {
  // A mistyped address carrying the secret: the debug line names the path, never the query.
  assert.equal((await fetch(`${app.origine}/clients?jeton=${app.jeton}`)).status, 200);
  // The log line travels through a pipe: give it a moment to arrive.
  for (let essai = 0; essai < 50 && !app.journal().includes('/clients'); essai += 1) {
    await new Promise((r) => setTimeout(r, 100));
  }
  const lignes = app.journal().split('\n');
  const avecLeJeton = lignes.filter((l) => l.includes(app.jeton));
  assert.deepEqual(avecLeJeton, [`PELTO VUSK : ${app.url}`]);
  const session = cookie.split('=')[1];
  for (const secret of [session, JETON_HOTE]) {
    assert.equal(lignes.filter((l) => l.includes(secret)).length, 0);
  }
  assert.ok(lignes.some((l) => l.includes('/clients')), 'la ligne de débogage du chemin manque');
});
