// The quick-sale register in Chromium against the real program, used by a signed-in seller:
// repeated scans, the refusals of credit, a new client from the register, a part payment on
// credit, the notice and the focus back on the scan field, and both printouts of the sale.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function nouvellePage() {
  const page = await ouvrirPage(navig, app);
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

async function reussir(page, nom, args) {
  const r = await action(page, nom, args);
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps;
}

async function seConnecter(page, identifiant, prenom, pin) {
  await page.getByTestId(`connexion-${identifiant}`).click();
  await page.getByLabel(`Code PIN de ${prenom}`, { exact: true }).fill(pin);
  await page.getByRole('button', { name: 'Entrer', exact: true }).click();
  await page.locator('.shell').waitFor();
}

const utilisateur = (prenom, nom, identifiant, role) => ({ nom, prenom, identifiant, fonction: '', structure: '', role });
/** French money text, with the narrow no-break space between groups. */
const f = (texte) => `${texte.replace(/ /g, '\u202f')} FCFA`;
/** Waits until the element of that test id holds the focus. */
const focusSur = (page, id) => page.waitForFunction((i) => document.activeElement?.getAttribute('data-testid') === i, id);

/** Owner with a PIN, a seller, a stocked article with a barcode and a client with a ceiling. */
async function installer() {
  const page = await nouvellePage();
  await reussir(page, 'enregistrerArticle', {
    article: { nom: 'Huile 1 L', type: 'article', categorie: '', unite: 'pièce', prixVente: 1500, prixAchat: 1000, codeBarres: '6001234', stockMin: 0, stockMax: 0 },
    stockDepart: 10,
    magasinId: '',
  });
  await reussir(page, 'enregistrerClient', { client: { nom: 'Kadi', telephone: '', adresse: '', plafond: 4000, note: '' } });
  await reussir(page, 'enregistrerUtilisateur', { utilisateur: utilisateur('Awa', 'Diallo', 'awa', 'Propriétaire'), pin: '2468', confirmation: '2468' });
  await page.context().close();
  const proprietaire = await nouvellePage();
  await seConnecter(proprietaire, 'awa', 'Awa', '2468');
  await reussir(proprietaire, 'enregistrerUtilisateur', { utilisateur: utilisateur('Musa', 'Sani', 'musa', 'Vendeur'), pin: '1357', confirmation: '1357' });
  await proprietaire.context().close();
}

async function scanner(page, code) {
  const champ = page.getByTestId('scan');
  await champ.fill(code);
  await champ.press('Enter');
  assert.equal(await champ.inputValue(), '');
}

async function refusAffiche(page, message) {
  await page.getByTestId('valider').click();
  await page.locator('.panneauPanier [role="alert"]').filter({ hasText: message }).waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0, 'no confirmation after a refusal');
}

test('a seller scans, sells on credit to a new client, and prints the receipt and the invoice', async () => {
  await installer();
  const page = await nouvellePage();
  await seConnecter(page, 'musa', 'Musa', '1357');
  await page.locator('.sidebar [data-module="caisse"]').click();
  await page.locator('section.caisse').waitFor();
  await page.getByTestId('article-ART-0001').filter({ hasText: 'stock 10' }).waitFor();
  await focusSur(page, 'scan');

  // Three scans of the same barcode make one line of 3.
  for (let i = 0; i < 3; i++) await scanner(page, '6001234');
  await page.getByTestId('total').filter({ hasText: f('4 500') }).waitFor();
  assert.equal(await page.locator('.lignePanier').count(), 1);
  assert.equal(await page.getByLabel('Quantité', { exact: true }).inputValue(), '3');

  // Part payment without a client, then a client whose ceiling is too low.
  await page.getByTestId('recu').fill('2000');
  await page.locator('.resteCredit').filter({ hasText: f('2 500') }).waitFor();
  await refusAffiche(page, `Il reste ${f('2 500')} à payer : choisissez le client qui doit cette somme.`);
  await page.getByTestId('client').selectOption({ label: 'Kadi' });
  await page.getByRole('button', { name: 'Crédit', exact: true }).click();
  assert.equal(await page.getByLabel('Déjà payé (FCFA)', { exact: true }).inputValue(), '0');
  await refusAffiche(page, `Ce crédit dépasse le plafond accordé à ce client (${f('4 000')}) : il peut encore prendre ${f('4 000')} à crédit.`);

  // A new client from the "+", selected at once; 2 000 paid now, the rest on credit.
  await page.getByRole('button', { name: 'Nouveau client', exact: true }).click();
  const dialogue = page.getByRole('dialog', { name: 'Nouveau client' });
  await dialogue.getByLabel('Nom', { exact: true }).fill('Moussa');
  await dialogue.getByLabel('Téléphone', { exact: true }).fill('90 11 22 33');
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.querySelector('[data-testid="client"]')?.selectedOptions[0]?.textContent === 'Moussa');
  await page.getByTestId('recu').fill('2000');
  await page.locator('.resteCredit').filter({ hasText: `${f('2 500')} (Moussa)` }).waitFor();
  await page.getByTestId('valider').click();
  const confirmation = page.getByRole('dialog', { name: 'Je valide cette vente ?' });
  await confirmation.waitFor();
  await focusSur(page, 'confirmer');
  assert.match(await confirmation.innerText(), new RegExp(`3 × Huile 1 L : ${f('4 500')}`));
  assert.match(await confirmation.innerText(), new RegExp(`Total ${f('4 500')} · Payé ${f('2 000')} · Crédit ${f('2 500')} \\(Moussa\\)`));
  await page.getByTestId('confirmer').click();

  const notice = page.getByRole('status').filter({ hasText: /Vente REC-\d{4}-\d{6} enregistrée/ });
  await notice.waitFor();
  const numero = (await notice.innerText()).match(/REC-\d{4}-\d{6}/)[0];
  await focusSur(page, 'scan');
  await page.getByText('Le panier est vide.').waitFor();
  assert.equal(await page.getByTestId('client').inputValue(), '');
  await page.getByTestId('article-ART-0001').filter({ hasText: 'stock 7' }).waitFor();
  await page.locator('[data-testid="client"] option', { hasText: `Moussa · doit ${f('2 500')}` }).waitFor({ state: 'attached' });
  await page.locator('.derniereVente').filter({ hasText: numero }).waitFor();

  // Both printouts of the sale, each asked by its number and opened in a new window.
  for (const [bouton, nom, titre] of [['Imprimer le reçu', 'recu', 'Reçu'], ['Facture A4', 'facture', 'Facture']]) {
    const reponse = page.waitForResponse((r) => r.url().endsWith(`/api/documents/${nom}`));
    const fenetre = page.context().waitForEvent('page');
    await page.getByRole('button', { name: bouton }).click();
    const document = await (await reponse).json();
    assert.equal(document.reference, numero);
    assert.equal(document.kind, titre);
    const ouverte = await fenetre;
    await ouverte.waitForLoadState();
    assert.equal(await ouverte.title(), `${titre} ${numero}`);
    if (nom === 'recu') {
      assert.match(document.html, /Payé \(Espèces\)/);
      assert.match(document.html, /Merci et à bientôt · Musa Sani/);
      assert.match(document.html, /Client : Moussa/);
    } else {
      assert.match(document.html, /Moussa · 90 11 22 33/);
    }
    await ouverte.close();
  }
  await page.context().close();
});
