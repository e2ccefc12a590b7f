// The main flows in WebKitGTK, the engine of the desktop window, against the real program: the
// shell, the company form, a sale at the register from the keyboard, the label sheet, a finances
// dialog, the SYSCOHADA statements and the switch to English. MiniBrowser is driven through
// WebKitWebDriver; run by e2e/webkit/lancer.sh, which gives it a display of its own.
// (Named *.webkit.mjs so that the Chromium run of e2e/ does not pick it up.)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { demarrer } from '../lanceur.mjs';
import { attendre, demarrerPilote, Session, TOUCHES } from './webdriver.mjs';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const captures = join(racine, 'captures');
// MiniBrowser saves what it downloads in its home folder, a temporary one under lancer.sh.
const telechargements = process.env.HOME;
const anglais = JSON.parse(readFileSync(join(racine, 'web', 'i18n', 'en.json'), 'utf8'));

let app;
let pilote;
let s;

before(async () => {
  app = await demarrer();
  pilote = await demarrerPilote();
  s = await Session.ouvrir(pilote);
  await s.taillePage(1440, 900);
  // The launch address signs the session in and sends it on to the page.
  await s.aller(app.url);
  await s.attendreElement('.shell');
});

after(async () => {
  try {
    await s?.fermer();
  } finally {
    await pilote?.arreter();
    await app?.arreter();
  }
});

/** Back to a freshly loaded page at the dashboard, as after a start. */
async function accueil() {
  await s.aller(`${app.origine}/`);
  await s.attendreElement('.shell');
}

async function ouvrirModule(id, racineEcran) {
  await (await s.attendreElement(`.sidebar [data-module="${id}"]`)).cliquer();
  return s.attendreElement(racineEcran);
}

/** Waits until the element's text is exactly `attendu`, and fails with what it was otherwise. */
async function attendreTexte(css, attendu) {
  let vu;
  try {
    await attendre(async () => {
      vu = await (await s.trouver(css))?.texte();
      return vu === attendu;
    }, `${css} = « ${attendu} »`);
  } catch (e) {
    assert.equal(vu, attendu, e.message);
  }
}

/** French money text, with the narrow no-break space between groups. */
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, '\u202f')} FCFA`;

const article = (nom, prixVente, codeBarres) => ({
  article: { nom, type: 'article', categorie: '', unite: 'pièce', prixVente, prixAchat: 1000, codeBarres, stockMin: 0, stockMax: 0 },
  stockDepart: 10,
  magasinId: '',
});

test('the shell opens on the dashboard', async () => {
  await accueil();
  await attendreTexte('.topbar h1', 'Tableau de bord');
  await s.attendreElement('.tableauDeBord .grilleModules .carteEspace');
  assert.equal(await (await s.trouver('html')).attribut('lang'), 'fr');
  assert.equal(await s.titre(), 'PELTO VUSK');
  // The sidebar holds every module the server lists.
  const { modules } = await s.api('/api/ecrans/coquille');
  assert.equal((await s.tous('.sidebar [data-module]')).length, modules.length);
});

test('the company form opens, is filled, saved and shown', async () => {
  await accueil();
  await (await s.attendreBouton('Configurer mon entreprise')).cliquer();
  const dialogue = '[role="dialog"]';
  assert.equal(await (await s.attendreElement(dialogue)).nomAccessible(), 'Votre entreprise');
  // The first field has the focus, so that typing starts at once.
  const nom = await s.attendreChamp("Nom de l'entreprise", { dans: dialogue });
  assert.equal((await s.actif()).id, nom.id);
  await nom.taper('Boutique Kadi & Fils');
  await (await s.trouver(`${dialogue} select option[value="SARL"]`)).cliquer();
  await (await s.attendreChamp('Région', { dans: dialogue })).remplir('Tillabéri');
  await (await s.attendreChamp('Commune', { dans: dialogue })).remplir('Téra');
  await (await s.attendreChamp('Responsable', { dans: dialogue })).remplir('Kadi Moussa');
  await (await s.attendreBouton('Enregistrer', { dans: dialogue })).cliquer();

  await s.attendreElement('.toast[role="status"]', { texte: '✓ Entreprise enregistrée' });
  await s.attendreAbsence(dialogue);
  await attendreTexte('.espaceEntreprise strong', 'Boutique Kadi & Fils');

  // Stored by the server, not only drawn: a new load shows it and the settings list it.
  await accueil();
  await attendreTexte('.espaceEntreprise strong', 'Boutique Kadi & Fils');
  await ouvrirModule('parametres', '.parametres');
  const tuiles = await s.executer(`return Object.fromEntries([...document.querySelectorAll('.tuile')]
    .map((t) => [t.querySelector('dt').textContent, t.querySelector('dd').firstChild.textContent]));`);
  assert.deepEqual(
    [tuiles["Nom de l'entreprise"], tuiles['Forme / statut'], tuiles['Région'], tuiles['Commune'], tuiles['Responsable principal']],
    ['Boutique Kadi & Fils', 'SARL', 'Tillabéri', 'Téra', 'Kadi Moussa'],
  );
});

test('a sale at the register: a scan, a tile, Enter and Enter, recorded by the server', async () => {
  const { article: huile } = await s.api('/api/actions/enregistrerArticle', article('Huile 1 L', 1500, '6001234'));
  await accueil();
  await ouvrirModule('caisse', 'section.caisse');
  await s.attendreElement(`[data-testid="article-${huile.code}"]`, { texte: 'stock 10' });
  // The scan field has the focus when the register opens, as a barcode scanner needs.
  const scan = await s.attendreElement('[data-testid="scan"]');
  await attendre(async () => (await s.actif()).id === scan.id, 'le focus sur le champ de scan');

  await scan.taper(`6001234${TOUCHES.entree}`);
  await s.attendreElement('.lignePanier');
  assert.equal(await scan.propriete('value'), '');
  await (await s.trouver(`[data-testid="article-${huile.code}"]`)).cliquer();
  await attendreTexte('[data-testid="total"]', fcfa(3000));
  assert.equal((await s.tous('.lignePanier')).length, 1);
  assert.equal(await (await s.attendreChamp('Quantité', { dans: '.lignePanier' })).propriete('value'), '2');

  await s.taillePage(1366, 768);
  mkdirSync(captures, { recursive: true });
  writeFileSync(join(captures, 'webkit-caisse-1366x768.png'), await s.capture());
  await s.taillePage(1440, 900);

  // Enter in the received field asks for the confirmation, whose button has the focus: a second
  // Enter records the sale.
  await (await s.trouver('[data-testid="recu"]')).taper(TOUCHES.entree);
  const confirmation = await s.attendreElement('[role="dialog"]');
  assert.equal(await confirmation.nomAccessible(), 'Je valide cette vente ?');
  assert.match(await confirmation.texte(), /2 × Huile 1 L/);
  await attendre(async () => (await (await s.actif()).attribut('data-testid')) === 'confirmer', 'le focus sur « Oui, valider »');
  await s.touche(TOUCHES.entree);

  const notice = await s.attendreElement('[role="status"]', { texte: 'enregistrée' });
  const numero = (await notice.texte()).match(/Vente (REC-\d{4}-\d{6}) enregistrée/)?.[1];
  assert.ok(numero, await notice.texte());
  await s.attendreAbsence('.lignePanier');
  await s.attendreElement(`[data-testid="article-${huile.code}"]`, { texte: 'stock 8' });
  await attendre(async () => (await (await s.actif()).attribut('data-testid')) === 'scan', 'le focus revenu sur le scan');

  const { ventes } = await s.api('/api/ecrans/ventes?periode=jour');
  const vente = ventes.find((v) => v.numero === numero);
  assert.ok(vente, `${numero} absent de ${JSON.stringify(ventes)}`);
  // Paid in full in cash: the amount received left empty counts as the total.
  assert.deepEqual(
    { lignes: vente.lignes, total: vente.total, paye: vente.paye, reste: vente.reste, mode: vente.mode },
    { lignes: [{ quantite: 2, libelle: 'Huile 1 L', montant: 3000 }], total: 3000, paye: 3000, reste: 0, mode: 'Espèces' },
  );
});

// WebKit, unlike Chromium, once counted the main area's end padding past the full-width top bar
// of the register and scrolled it sideways by 32 px.
test('the register fits 1366 × 768 without scrolling sideways', async () => {
  await accueil();
  await s.taillePage(1366, 768);
  try {
    await ouvrirModule('caisse', 'section.caisse');
    await s.attendreElement('[data-testid="scan"]');
    await s.peinte();
    const [large, vue] = await s.executer(
      "const z = document.querySelector('.zonePrincipale'); return [z.scrollWidth, z.clientWidth];",
    );
    assert.ok(large <= vue, `zone principale : ${large} px de contenu pour ${vue} px de large`);
  } finally {
    await s.taillePage(1440, 900);
  }
});

/** The pages in the download folder, with when each was last written. */
const fichiersHtml = () =>
  new Map(readdirSync(telechargements).filter((f) => f.endsWith('.html')).map((f) => [f, statSync(join(telechargements, f)).mtimeMs]));

test('the catalogue hands out its label sheet, in a window or as a file', async (t) => {
  const { article: riz } = await s.api('/api/actions/enregistrerArticle', article('Riz 25 kg', 18500, ''));
  await accueil();
  await ouvrirModule('catalogue', '.catalogue');
  const fenetres = await s.fenetres();
  const principale = fenetres[0];
  const fichiers = fichiersHtml();
  const ligne = `.catalogue tr[data-article="${riz.code}"]`;
  await (await s.attendreChamp('Nombre d\'étiquettes : Riz 25 kg', { dans: ligne })).remplir('2');
  await (await s.attendreBouton('🏷️ Imprimer les étiquettes')).cliquer();

  // The page asks the server for the sheet before it opens a window for it. After that wait WebKit
  // no longer counts the click as the user's and refuses the window, so the page falls back to
  // downloading the sheet (the desktop window hands it to the program instead). Both ends are
  // accepted; the sheet is read either way.
  const issue = await attendre(async () => {
    const fenetre = (await s.fenetres()).find((h) => !fenetres.includes(h));
    if (fenetre) return { fenetre };
    const fichier = [...fichiersHtml()].find(([f, date]) => fichiers.get(f) !== date)?.[0];
    if (fichier && readFileSync(join(telechargements, fichier), 'utf8').includes('</html>')) return { fichier };
    return null;
  }, 'la feuille d\'étiquettes, dans une fenêtre ou téléchargée');
  t.diagnostic(issue.fenetre ? 'feuille ouverte dans une fenêtre' : `feuille téléchargée : ${issue.fichier}`);
  try {
    if (issue.fenetre) {
      await s.allerFenetre(issue.fenetre);
    } else {
      await s.allerFenetre(await s.nouvelleFenetre());
      await s.aller(pathToFileURL(join(telechargements, issue.fichier)).href);
    }
    await attendre(async () => (await s.titre()) === 'Étiquettes', 'le titre « Étiquettes »');
    const etiquettes = await s.tous('.etiquette');
    assert.equal(etiquettes.length, 2);
    for (const etiquette of etiquettes) {
      assert.equal(await (await etiquette.trouver('.code')).texte(), `KD${riz.code.replace('-', '')}`);
      assert.equal(await (await etiquette.trouver('.nom')).texte(), 'Riz 25 kg');
      assert.ok(await etiquette.trouver('svg rect'), 'a barcode drawing');
    }
    assert.equal(await (await s.attendreBouton('Imprimer')).nomAccessible(), 'Imprimer');
  } finally {
    if ((await s.fenetres()).length > 1) await s.fermerFenetre();
    await s.allerFenetre(principale);
    if (issue.fichier) rmSync(join(telechargements, issue.fichier), { force: true });
  }
  // Back in the program's window, which kept its screen.
  await s.attendreElement(ligne);
});

test('a finances dialog opens from the toolbar and Escape closes it', async () => {
  await accueil();
  await ouvrirModule('finances', '.finances');
  await s.attendreElement('[data-testid="solde-Caisse"]');
  const avant = (await s.api('/api/ecrans/finances?periode=mois')).nombreFlux;
  assert.equal(typeof avant, 'number');
  await (await s.attendreBouton('Dépense', { dans: '.barreFinances' })).cliquer();
  const dialogue = await s.attendreElement('[role="dialog"]');
  assert.equal(await dialogue.nomAccessible(), 'Nouvelle dépense');
  const montant = await s.attendreChamp('Montant (FCFA)', { dans: '[role="dialog"]' });
  await montant.taper('500');
  await s.touche(TOUCHES.echap);
  await s.attendreAbsence('[role="dialog"]');
  // Closed without saving: no expense reached the server.
  assert.equal((await s.api('/api/ecrans/finances?periode=mois')).nombreFlux, avant);
});

test('the statements screen opens with the figures of the year', async () => {
  const { article: mil } = await s.api('/api/actions/enregistrerArticle', article('Mil', 2500, ''));
  await s.api('/api/actions/enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: mil.id, libelle: 'Mil', quantite: 4, prixUnitaire: 2500, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: 10000,
      magasinId: null,
    },
  });
  const { chiffres } = await s.api('/api/ecrans/syscohada?periode=annee');
  await accueil();
  await ouvrirModule('syscohada', '.syscohada');
  const cetteAnnee = await s.attendreBouton('Cette année', { dans: '.syscohada' });
  assert.equal(await cetteAnnee.attribut('aria-pressed'), 'true');
  await attendreTexte('.syscohada [data-testid="bilan-equilibre"]', 'Bilan équilibré : actif = passif');
  assert.notEqual(chiffres.resultatNet, 0, 'the sales of the year make a result');
  const attendus = {
    'resultat-net': chiffres.resultatNet,
    fr: chiffres.fondsRoulement,
    bfr: chiffres.besoinFondsRoulement,
    'tresorerie-nette': chiffres.tresorerieNette,
  };
  for (const [id, valeur] of Object.entries(attendus)) {
    assert.equal(typeof valeur, 'number', id);
    await attendreTexte(`.syscohada [data-testid="${id}"]`, valeur < 0 ? `−${fcfa(-valeur)}` : fcfa(valeur));
  }
  assert.ok((await s.tous('.syscohada .compteDeResultat tbody tr')).length > 0);
});

test('the language switch draws the shell again in English', async () => {
  await accueil();
  try {
    await ouvrirModule('parametres', '.parametres .choixLangue');
    await (await s.attendreBouton('English', { dans: '.choixLangue' })).cliquer();
    // The page reloads in the new language and starts again at the dashboard.
    await attendre(async () => (await (await s.trouver('html'))?.attribut('lang')) === 'en', 'la page en anglais');
    await s.attendreElement('.shell');
    assert.notEqual(anglais['Tableau de bord'], 'Tableau de bord');
    await attendreTexte('.topbar h1', anglais['Tableau de bord']);
    await ouvrirModule('parametres', '.parametres .choixLangue');
    await attendreTexte('.topbar h1', anglais['Paramètres']);
    const groupe = await s.attendreElement('.choixLangue');
    assert.equal(await groupe.nomAccessible(), anglais["Langue de l'interface"]);
    assert.equal(await (await s.attendreBouton('English', { dans: '.choixLangue' })).attribut('aria-pressed'), 'true');
  } finally {
    await s.api('/api/actions/choisirLangue', { code: 'fr' });
  }
});
