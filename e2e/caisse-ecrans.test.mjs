// The register on the small screens of a shop's till and the cart a seller never loses, in
// Chromium against the real program: at 1366 × 768 and 1024 × 600, eight lines with long names
// and a ten-digit total keep the total, the payment choice, the amount received and "Valider la
// vente" in view with nothing sideways; the cart outlives a visit to another module and a lock,
// belongs to the seller who filled it, loses a line or everything only when asked; and the credit
// a client may still take is shown before the sale and named in the refusal.
// With KELVO_CAPTURES set to a folder, the register is photographed there at each size.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
let app;
/** the articles of the eight lines, in the order they are added */
const articles = [];

/** French money text, with the narrow no-break space between groups. */
const f = (texte) => `${texte.replace(/ /g, '\u202f')} FCFA`;
const utilisateur = (prenom, nom, identifiant, role) => ({ nom, prenom, identifiant, fonction: '', structure: '', role });

const NOMS_LONGS = [
  "Huile d'arachide raffinée en bidon de vingt-cinq litres, qualité supérieure",
  'Riz parfumé long grain, sac de 50 kg',
  'Savon de Marseille',
  'Lait concentré sucré, boîte de 397 g (carton de 48)',
  'Sucre en morceaux',
  'Thé vert de Chine Gunpowder 25 g',
  'Pâtes alimentaires spaghetti numéro 5, paquet de 500 g',
  'Sel iodé',
];

async function nouvellePage(taille) {
  const page = await ouvrirPage(navig, app, taille);
  await page.locator('.shell, .connexion').first().waitFor();
  return page;
}

async function seConnecter(page, identifiant, prenom, pin) {
  await page.getByTestId(`connexion-${identifiant}`).click();
  await page.getByLabel(`Code PIN de ${prenom}`, { exact: true }).fill(pin);
  await page.getByRole('button', { name: 'Entrer', exact: true }).click();
  await page.locator('.shell').waitFor();
}

async function ouvrirCaisse(page) {
  await page.locator('.sidebar [data-module="caisse"]').click();
  await page.locator('section.caisse').waitFor();
}

const VENDEURS = { musa: ['Musa', '1357'], zara: ['Zara', '8642'] };

/** A new page of that size, the seller signed in and the register open. */
async function caisseDe(identifiant, taille) {
  const page = await nouvellePage(taille);
  await seConnecter(page, identifiant, ...VENDEURS[identifiant]);
  await ouvrirCaisse(page);
  return page;
}

async function scanner(page, code) {
  const champ = page.getByTestId('scan');
  await champ.fill(code);
  await champ.press('Enter');
}

const lignes = (page) => page.locator('.lignePanier .libellePanier').allInnerTexts();
const totalAffiche = (page, texte) => page.getByTestId('total').filter({ hasText: f(texte) }).waitFor();

function article(nom, prixVente, codeBarres) {
  return { nom, type: 'article', categorie: '', unite: 'pièce', prixVente, prixAchat: 0, codeBarres, stockMin: 0, stockMax: 0 };
}

/**
 * Eight articles whose prices add up to 9 999 999 999, two small ones with a barcode, clients
 * with and without a ceiling (one with a long name), an owner with a PIN and two sellers.
 */
before(async () => {
  navig = await navigateur();
  app = await demarrer();
  const page = await nouvellePage();
  for (const [i, nom] of NOMS_LONGS.entries()) {
    const { article: a } = await actionDepuisPage(page, 'enregistrerArticle', {
      article: article(nom, i === 7 ? 1_249_999_999 : 1_250_000_000, ''),
      stockDepart: 0,
      magasinId: '',
    });
    articles.push(a);
  }
  await actionDepuisPage(page, 'enregistrerArticle', { article: article('Bonbons', 500, '111'), stockDepart: 0, magasinId: '' });
  await actionDepuisPage(page, 'enregistrerArticle', { article: article('Biscuits', 1500, '222'), stockDepart: 0, magasinId: '' });
  await actionDepuisPage(page, 'enregistrerClient', {
    client: { nom: 'Aïchatou Abdourahamane Mahamadou', telephone: '', adresse: '', plafond: 50000, note: '' },
  });
  await actionDepuisPage(page, 'enregistrerClient', { client: { nom: 'Ali', telephone: '', adresse: '', plafond: 0, note: '' } });
  const { client: kadi } = await actionDepuisPage(page, 'enregistrerClient', {
    client: { nom: 'Kadi', telephone: '', adresse: '', plafond: 10000, note: '' },
  });
  // Kadi already owes 4 000 when the register opens.
  await actionDepuisPage(page, 'enregistrerVente', {
    vente: { lignes: [{ articleId: null, libelle: 'Ancienne dette', quantite: 1, prixUnitaire: 4000 }], remise: 0, mode: 'Crédit', recu: null, clientId: kadi.id, magasinId: '' },
  });
  await actionDepuisPage(page, 'enregistrerUtilisateur', { utilisateur: utilisateur('Awa', 'Diallo', 'awa', 'Propriétaire'), pin: '2468', confirmation: '2468' });
  await page.context().close();
  const proprietaire = await nouvellePage();
  await seConnecter(proprietaire, 'awa', 'Awa', '2468');
  for (const [nom, identifiant] of [['Sani', 'musa'], ['Issa', 'zara']]) {
    const [prenom, pin] = VENDEURS[identifiant];
    await actionDepuisPage(proprietaire, 'enregistrerUtilisateur', { utilisateur: utilisateur(prenom, nom, identifiant, 'Vendeur'), pin, confirmation: pin });
  }
  await proprietaire.context().close();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

/** Where each part that must stay in view lies, and whether the page scrolls either way. */
function mesurer(page) {
  return page.evaluate(() => {
    const boite = (e) => {
      const r = e.getBoundingClientRect();
      return { haut: r.top, bas: r.bottom, gauche: r.left, droite: r.right, largeur: r.width };
    };
    const un = (selecteur) => boite(document.querySelector(selecteur));
    const zone = document.querySelector('.zonePrincipale');
    const defilement = document.querySelector('.defilementPanier');
    const page = document.scrollingElement;
    const lignes = [...document.querySelectorAll('.lignePanier')].map((l) => ({
      libelle: boite(l.querySelector('.libellePanier')),
      quantites: boite(l.querySelector('.quantitesPanier')),
      montant: boite(l.querySelector('.montantPanier')),
      ligne: boite(l),
    }));
    return {
      vue: { largeur: innerWidth, hauteur: innerHeight },
      visibles: {
        total: un('[data-testid="total"]'),
        modes: un('.modesPaiement'),
        recu: un('[data-testid="recu"]'),
        valider: un('[data-testid="valider"]'),
      },
      panier: un('.panneauPanier'),
      lignes,
      pageDeborde: page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight,
      zoneDeborde: { cote: zone.scrollWidth > zone.clientWidth, bas: zone.scrollHeight > zone.clientHeight },
      panierDefile: defilement.scrollHeight > defilement.clientHeight,
    };
  });
}

function verifierDisposition(m, quoi) {
  const { largeur, hauteur } = m.vue;
  assert.equal(m.pageDeborde, false, `${quoi}: the page scrolls`);
  assert.deepEqual(m.zoneDeborde, { cote: false, bas: false }, `${quoi}: the main area scrolls`);
  for (const [nom, b] of Object.entries(m.visibles)) {
    assert.ok(b.haut >= 0 && b.bas <= hauteur && b.gauche >= 0 && b.droite <= largeur, `${quoi}: ${nom} out of view ${JSON.stringify(b)}`);
    assert.ok(b.gauche >= m.panier.gauche && b.droite <= m.panier.droite, `${quoi}: ${nom} spills past the cart ${JSON.stringify(b)}`);
  }
  for (const [i, l] of m.lignes.entries()) {
    // A name is given a readable width, and nothing of the line sits on it or leaves the panel.
    assert.ok(l.libelle.largeur >= 200, `${quoi}: line ${i} name squeezed to ${l.libelle.largeur}px`);
    for (const partie of [l.quantites, l.montant]) {
      const chevauche = partie.haut < l.libelle.bas && partie.bas > l.libelle.haut && partie.gauche < l.libelle.droite && partie.droite > l.libelle.gauche;
      assert.equal(chevauche, false, `${quoi}: line ${i} controls overlap its name`);
      assert.ok(partie.droite <= m.panier.droite, `${quoi}: line ${i} spills past the cart`);
    }
  }
}

const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

test('at 1366 × 768 and 1024 × 600, eight long lines keep the total, the payment and "Valider la vente" in view', async () => {
  const page = await caisseDe('musa', TAILLES[0]);
  for (const a of articles) await page.getByTestId(`article-${a.code}`).click();
  await totalAffiche(page, '9 999 999 999');
  assert.deepEqual(await lignes(page), NOMS_LONGS);
  const dossier = process.env.KELVO_CAPTURES;
  if (dossier) mkdirSync(dossier, { recursive: true });

  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    const quoi = `${taille.largeur}×${taille.hauteur}`;
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const m = await mesurer(page);
    verifierDisposition(m, quoi);
    assert.equal(m.lignes.length, 8);
    assert.ok(m.panierDefile, `${quoi}: eight lines should scroll inside the cart`);
    if (dossier) await page.screenshot({ path: join(dossier, `caisse-${quoi}-8-lignes.png`) });
  }

  // The longest foot: a client with a long name and its credit line, a ten-digit remainder on
  // credit and the refusal sentence, at the smallest size.
  await page.getByTestId('client').selectOption({ label: 'Aïchatou Abdourahamane Mahamadou' });
  await page.getByRole('button', { name: 'Crédit', exact: true }).click();
  await page.getByTestId('recu').fill('1');
  await page.locator('.resteCredit').filter({ hasText: `${f('9 999 999 998')} (Aïchatou Abdourahamane Mahamadou)` }).waitFor();
  await page.getByTestId('valider').click();
  await page.locator('.panneauPanier [role="alert"]').filter({ hasText: `il peut encore prendre ${f('50 000')} à crédit.` }).waitFor();
  await page.getByTestId('credit-possible').waitFor();
  verifierDisposition(await mesurer(page), '1024×600 with a refusal');
  if (dossier) await page.screenshot({ path: join(dossier, 'caisse-1024x600-refus.png') });

  // The lines scroll inside the cart down to the last one.
  await page.locator('.lignePanier').last().scrollIntoViewIfNeeded();
  verifierDisposition(await mesurer(page), '1024×600 scrolled to the last line');
  await page.context().close();
});

test('the cart outlives another module and a lock, and belongs to the seller who filled it', async () => {
  const page = await caisseDe('musa', { largeur: 1366, hauteur: 768 });
  await scanner(page, '111');
  await scanner(page, '222');
  await scanner(page, '111');
  await totalAffiche(page, '2 500');
  await page.getByTestId('client').selectOption({ label: `Kadi · doit ${f('4 000')}` });
  await page.getByRole('button', { name: 'Crédit', exact: true }).click();
  await page.getByTestId('recu').fill('500');
  await page.getByLabel('Remise (FCFA)', { exact: true }).fill('100');
  await totalAffiche(page, '2 400');

  const panierGarde = async (quoi) => {
    await ouvrirCaisse(page);
    await totalAffiche(page, '2 400');
    assert.deepEqual(await lignes(page), ['Bonbons', 'Biscuits'], quoi);
    assert.deepEqual(await page.getByLabel('Quantité', { exact: true }).evaluateAll((c) => c.map((e) => e.value)), ['2', '1'], quoi);
    assert.match(await page.getByTestId('client').locator('option:checked').innerText(), /^Kadi/, quoi);
    assert.equal(await page.getByRole('button', { name: 'Crédit', exact: true }).getAttribute('aria-pressed'), 'true', quoi);
    assert.equal(await page.getByLabel('Déjà payé (FCFA)', { exact: true }).inputValue(), '500', quoi);
    assert.equal(await page.getByLabel('Remise (FCFA)', { exact: true }).inputValue(), '100', quoi);
    await page.locator('.resteCredit').filter({ hasText: `${f('1 900')} (Kadi)` }).waitFor();
  };

  await page.locator('.sidebar [data-module="clients"]').click();
  await page.locator('section.caisse').waitFor({ state: 'detached' });
  await panierGarde('after the clients screen');

  await page.locator('[data-testid="utilisateur-courant"] .boutonVerrouiller').click();
  await page.locator('.connexion').waitFor();
  await seConnecter(page, 'musa', ...VENDEURS.musa);
  await panierGarde('after a lock and signing in again');

  // Another seller at the same till starts from an empty cart, and Musa finds his again.
  await page.locator('[data-testid="utilisateur-courant"] .boutonVerrouiller').click();
  await seConnecter(page, 'zara', ...VENDEURS.zara);
  await ouvrirCaisse(page);
  await page.getByText('Le panier est vide.').waitFor();
  assert.equal(await page.getByTestId('client').inputValue(), '');
  await scanner(page, '222');
  await totalAffiche(page, '1 500');
  await page.locator('[data-testid="utilisateur-courant"] .boutonVerrouiller').click();
  await seConnecter(page, 'musa', ...VENDEURS.musa);
  await panierGarde("after another seller's turn");

  // Validated, the cart is done with, and stays empty after another module.
  await page.getByTestId('valider').click();
  await page.getByTestId('confirmer').click();
  await page.getByRole('status').filter({ hasText: /Vente REC-\d{4}-\d{6} enregistrée/ }).waitFor();
  await page.getByText('Le panier est vide.').waitFor();
  await page.locator('.sidebar [data-module="clients"]').click();
  await page.locator('section.caisse').waitFor({ state: 'detached' });
  await ouvrirCaisse(page);
  await page.getByText('Le panier est vide.').waitFor();
  await page.locator('.derniereVente').filter({ hasText: f('2 400') }).waitFor();
  assert.equal(await page.getByTestId('client').inputValue(), '');
  await page.context().close();
});

test('a line is removed by its own control, and the cart is emptied only after a confirmation', async () => {
  const page = await caisseDe('zara', { largeur: 1024, hauteur: 600 });
  await scanner(page, '222');
  await scanner(page, '111');
  await scanner(page, '111');
  await scanner(page, '111');
  await totalAffiche(page, '3 000');
  await page.getByRole('button', { name: 'Retirer Bonbons', exact: true }).click();
  await totalAffiche(page, '1 500');
  assert.deepEqual(await lignes(page), ['Biscuits']);

  await scanner(page, '111');
  await page.getByTestId('client').selectOption({ label: 'Kadi' + ` · doit ${f('5 900')}` });
  await totalAffiche(page, '2 000');
  const dialogue = page.getByRole('dialog', { name: 'Vider le panier ?' });
  // "Garder le panier" and Escape both keep everything.
  await page.getByRole('button', { name: 'Vider le panier', exact: true }).click();
  await dialogue.waitFor();
  assert.match(await dialogue.innerText(), /Les 2 ligne\(s\) du panier/);
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Garder le panier');
  await dialogue.getByRole('button', { name: 'Garder le panier' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await page.getByRole('button', { name: 'Vider le panier', exact: true }).click();
  await dialogue.waitFor();
  await page.keyboard.press('Escape');
  await dialogue.waitFor({ state: 'detached' });
  assert.deepEqual(await lignes(page), ['Biscuits', 'Bonbons']);

  await page.getByRole('button', { name: 'Vider le panier', exact: true }).click();
  await dialogue.getByRole('button', { name: 'Vider le panier' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await page.getByText('Le panier est vide.').waitFor();
  await totalAffiche(page, '0');
  assert.equal(await page.getByTestId('client').inputValue(), '');
  assert.equal(await page.getByRole('button', { name: 'Vider le panier', exact: true }).count(), 0);
  await page.waitForFunction(() => document.activeElement?.getAttribute('data-testid') === 'scan');
  await page.locator('.sidebar [data-module="clients"]').click();
  await ouvrirCaisse(page);
  await page.getByText('Le panier est vide.').waitFor();
  await page.context().close();
});

test('the credit a client may still take shows before "Valider", and the refusal names it', async () => {
  const page = await caisseDe('zara', { largeur: 1024, hauteur: 600 });
  const credit = page.getByTestId('credit-possible');
  assert.equal(await credit.count(), 0, 'no credit line without a client');
  await page.getByTestId('client').selectOption({ label: 'Ali' });
  await credit.filter({ hasText: 'Crédit sans plafond' }).waitFor();

  // Kadi: a ceiling of 10 000, and 5 900 owed after the sales above.
  await page.getByTestId('client').selectOption({ label: `Kadi · doit ${f('5 900')}` });
  await credit.filter({ hasText: `Crédit possible : ${f('4 100')} · plafond ${f('10 000')}` }).waitFor();
  for (let i = 0; i < 3; i++) await scanner(page, '222');
  await totalAffiche(page, '4 500');
  await page.getByRole('button', { name: 'Crédit', exact: true }).click();
  await page.locator('.creditClient.depasse').waitFor();
  await page.getByTestId('valider').click();
  await page
    .locator('.panneauPanier [role="alert"]')
    .filter({ hasText: `Ce crédit dépasse le plafond accordé à ce client (${f('10 000')}) : il peut encore prendre ${f('4 100')} à crédit.` })
    .waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);
  verifierDisposition(await mesurer(page), '1024×600 with the credit refusal');

  // 400 paid now brings the credit within what is left: the line calms down and the sale passes.
  await page.getByTestId('recu').fill('400');
  await page.locator('.creditClient:not(.depasse)').waitFor();
  await page.getByTestId('recu').press('Enter');
  await page.getByTestId('confirmer').waitFor();
  await page.keyboard.press('Enter');
  await page.getByRole('status').filter({ hasText: /Vente REC-\d{4}-\d{6} enregistrée/ }).waitFor();

  // Nothing left: the line says 0 and the refusal says no credit is possible any more.
  await page.getByTestId('client').selectOption({ label: `Kadi · doit ${f('10 000')}` });
  await credit.filter({ hasText: `Crédit possible : ${f('0')} · plafond ${f('10 000')}` }).waitFor();
  await scanner(page, '111');
  await page.getByRole('button', { name: 'Crédit', exact: true }).click();
  await page.getByTestId('valider').click();
  await page
    .locator('.panneauPanier [role="alert"]')
    .filter({ hasText: `Ce crédit dépasse le plafond accordé à ce client (${f('10 000')}) : il n'a plus de crédit possible.` })
    .waitFor();
  await page.context().close();
});
