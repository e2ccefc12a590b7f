// The application shell in Chromium against the real program: splash, every module from the
// sidebar, the company form (closing paths, saving, reload) and two screenshots.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const captures = join(dirname(fileURLToPath(import.meta.url)), '..', 'captures');

let app;
let navig;

before(async () => {
  app = await demarrer();
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function pageOuverte() {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  return page;
}

/**
 * The modules that have a screen, read from the interface's registry (web/src/modules/index.ts),
 * so that a screen added or removed there cannot go unchecked here.
 */
function ecransEnregistres() {
  const registre = join(dirname(fileURLToPath(import.meta.url)), '..', 'web', 'src', 'modules', 'index.ts');
  const source = readFileSync(registre, 'utf8');
  const table = source.match(/const ecrans\b[^=]*=\s*\{([^}]*)\}/);
  assert.ok(table, 'the screen table of web/src/modules/index.ts was not found');
  const ids = [...table[1].matchAll(/^\s*'?([\w-]+)'?\s*:/gm)].map((m) => m[1]);
  assert.ok(ids.length > 0, 'the screen table of web/src/modules/index.ts reads as empty');
  return ids.sort();
}

/** What shows that each real screen, and not the placeholder, opened (on an empty data folder). */
const racinesDesEcrans = {
  projet: async (page) => {
    const racine = page.locator('.ecranProjet');
    await racine.getByRole('tab', { name: 'Trouver une idée', selected: true }).waitFor();
    await racine.getByTestId('voir-idees').waitFor();
  },
  creation: async (page) => {
    await page.locator('.ecranCreation').getByTestId('forme-conseillee').filter({ hasText: 'Entreprenant' }).waitFor();
  },
  alertes: async (page) => {
    await page.locator('section.ecranAlertes').getByTestId('rien-a-signaler').waitFor();
  },
  apprendre: async (page) => {
    await page.locator('.registrePage').getByTestId('fiches-lues').filter({ hasText: '0 lue(s) sur 8' }).waitFor();
  },
  'plan-affaires': async (page) => {
    const racine = page.locator('.registrePage.planAffaires');
    await racine.getByTestId('resultat-plan').waitFor();
    await racine.getByText('jamais négative').waitFor();
  },
  juridique: async (page) => {
    const racine = page.locator('.ecranJuridique');
    await racine.getByRole('tab', { name: 'Coffre-fort' }).waitFor();
    await racine.getByText('Le coffre-fort est vide.').waitFor();
  },
  analyses: async (page) => {
    const racine = page.locator('.analyses');
    await racine.locator('svg.histogramme').waitFor();
    await racine.getByText('Aucune vente sur la période.').waitFor();
  },
  banque: async (page) => {
    const racine = page.locator('.banque');
    await racine.getByTestId('restant-du').waitFor();
    await racine.getByText('Aucun prêt enregistré.').waitFor();
  },
  caisse: async (page) => {
    const racine = page.locator('section.caisse');
    await racine.getByTestId('scan').waitFor();
    await racine.getByText('Le panier est vide.').waitFor();
  },
  catalogue: async (page) => {
    const racine = page.locator('.catalogue');
    await racine.locator('.barreCatalogue').waitFor();
    await racine.getByText('Aucun article pour l\'instant.').waitFor();
  },
  clients: async (page) => {
    const racine = page.locator('.clients');
    await racine.locator('.barreClients select[aria-label="Filtre"]').waitFor();
    await racine.getByText('Aucun client pour l\'instant.').waitFor();
  },
  comptabilite: async (page) => {
    const racine = page.locator('.comptabilite');
    await racine.getByRole('tab', { name: 'Journal', selected: true }).waitFor();
    await racine.getByText('Aucune écriture sur cette période.').waitFor();
  },
  conseiller: async (page) => {
    await page.locator('.conseiller').getByTestId('conseil-rien').waitFor();
  },
  dashboard: async (page, espaces) => {
    await page.locator('.tableauDeBord').waitFor();
    assert.equal(await page.locator('.tableauDeBord .grilleModules .carteEspace').count(), espaces.length);
  },
  finances: async (page) => {
    const racine = page.locator('.finances');
    await racine.getByRole('button', { name: 'Ce mois', pressed: true }).waitFor();
    await racine.getByTestId('solde-Caisse').waitFor();
    await racine.getByText('Aucun mouvement d\'argent sur cette période.').waitFor();
  },
  fournisseurs: async (page) => {
    const racine = page.locator('.fournisseurs');
    await racine.getByRole('button', { name: 'Nouvel achat' }).waitFor();
    await racine.getByText('Aucun fournisseur pour l\'instant.').waitFor();
    await racine.getByText('Aucun achat pour l\'instant.').waitFor();
  },
  impots: async (page) => {
    const racine = page.locator('.impots');
    await racine.getByText('Cochez ci-dessous les impôts qui concernent votre entreprise pour voir les dates limites.').waitFor();
  },
  inventaire: async (page) => {
    const racine = page.locator('.inventaire');
    await racine.getByText('Aucun inventaire en cours pour ce magasin.').waitFor();
    await racine.getByRole('button', { name: 'Commencer un inventaire' }).waitFor();
  },
  messages: async (page) => {
    const racine = page.locator('.messagesClients');
    await racine.getByTestId('texte-sms').waitFor();
    await racine.getByText('Aucun client en retard : rien à relancer.').waitFor();
  },
  'multi-entreprises': async (page) => {
    const racine = page.locator('.multiEntreprises');
    await racine.getByText('cet ordinateur').waitFor();
  },
  paie: async (page) => {
    const racine = page.locator('.paie');
    await racine.getByText("Ajoutez d'abord vos employés dans le module Personnel.").waitFor();
  },
  parametres: async (page) => {
    await page.locator('.parametres .enteteParametres', { hasText: 'CONFIGURATION · PELTO VUSK' }).waitFor();
  },
  personnel: async (page) => {
    const racine = page.locator('.personnel');
    await racine.getByRole('tab', { name: 'Employés', selected: true }).waitFor();
    await racine.getByText('Aucun employé enregistré.').waitFor();
  },
  previsions: async (page) => {
    const racine = page.locator('.previsions');
    await racine.locator('svg.courbePrevision').waitFor();
    await racine.getByTestId('solde-prevu').waitFor();
  },
  rapports: async (page) => {
    const racine = page.locator('.rapports');
    await racine.getByRole('button', { name: 'Exporter (CSV)' }).first().waitFor();
    assert.equal(await racine.locator('.reportGrid .reportCard').count(), 7);
  },
  stocks: async (page) => {
    const racine = page.locator('.stocks');
    await racine.locator('.barreStocks select[aria-label="Magasin"]').waitFor();
    await racine.getByText('Aucun article stocké. Créez vos articles dans le Catalogue.').waitFor();
  },
  syscohada: async (page) => {
    const racine = page.locator('.syscohada');
    await racine.getByRole('button', { name: 'Cette année', pressed: true }).waitFor();
    await racine.getByTestId('bilan-equilibre').getByText('Bilan équilibré : actif = passif').waitFor();
  },
  utilisateurs: async (page) => {
    await page.locator('.utilisateurs .enteteUtilisateurs', { hasText: 'ADMINISTRATION · PELTO VUSK' }).waitFor();
  },
  'ventes-achats': async (page) => {
    const racine = page.locator('.ventesAchats');
    await racine.getByRole('tab', { name: 'Ventes et factures', selected: true }).waitFor();
    await racine.getByText('Aucune vente sur cette période.').waitFor();
  },
};

/** The shell data as the server gives it to this session. */
async function coquille(page) {
  return page.evaluate(async () => (await fetch('/api/ecrans/coquille')).json());
}

test('the splash shows while the start-up request runs, then gives way to the dashboard', async () => {
  const page = await pageOuverte();
  let lacher;
  const retenue = new Promise((r) => {
    lacher = r;
  });
  await page.route('**/api/ecrans/coquille', async (route) => {
    await retenue;
    await route.continue();
  });
  await page.reload();
  const splash = page.getByRole('status', { name: 'Chargement de PELTO VUSK' });
  await splash.waitFor();
  assert.equal(await splash.getAttribute('class'), 'splash');
  assert.match(await splash.innerText(), /PELTO VUSK[\s\S]*Chargement…/);
  assert.equal(await splash.locator('img[src="/logo-kelvo.png"]').count(), 1);
  assert.equal(await page.locator('.shell').count(), 0);
  lacher();
  await page.locator('.shell').waitFor();
  assert.equal(await page.locator('.splash').count(), 0);
  assert.equal(await page.locator('.topbar h1').innerText(), 'Tableau de bord');
  await page.context().close();
});

test('index.html loads one script and one style sheet, and the logos are served', async () => {
  const page = await pageOuverte();
  assert.equal(await page.locator('script[type="module"]').count(), 1);
  assert.equal(await page.locator('link[rel="stylesheet"]').count(), 1);
  assert.equal(await page.locator('link[rel="modulepreload"]').count(), 0);
  assert.equal(await page.locator('html').getAttribute('lang'), 'fr');
  assert.equal(await page.title(), 'PELTO VUSK');
  for (const logo of ['/logo-kelvo.png', '/logo-compact.png']) {
    const reponse = await page.request.get(app.origine + logo);
    assert.equal(reponse.status(), 200, logo);
    assert.equal(reponse.headers()['content-type'], 'image/png', logo);
  }
  await page.context().close();
});

test('the bridge module is fetched only when the host bridge object is there', async () => {
  const page = await pageOuverte();
  const scripts = [];
  page.on('request', (r) => {
    if (r.resourceType() === 'script') scripts.push(new URL(r.url()).pathname);
  });
  await page.reload();
  await page.locator('.shell').waitFor();
  // let the effects that follow the first display run
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
  assert.equal(scripts.length, 1, scripts.join(', '));

  // A stand-in for the object the native window injects: the daily backup check then loads the bridge.
  await page.addInitScript(() => {
    window.__KELVO_HOTE__ = { invoke: async () => null };
  });
  const pont = page.waitForRequest((r) => /\/assets\/pont-[\w-]+\.js$/.test(new URL(r.url()).pathname));
  await page.reload();
  await pont;
  await page.locator('.shell').waitFor();
  await page.context().close();
});

test('every one of the 29 modules opens its place from the sidebar', async () => {
  const page = await pageOuverte();
  const { modules, espaces } = await coquille(page);
  assert.equal(modules.length, 29);
  // Every registered screen has its check here and is a module of the catalogue, and back.
  const ecrans = ecransEnregistres();
  assert.deepEqual(Object.keys(racinesDesEcrans).sort(), ecrans);
  for (const id of ecrans) assert.ok(modules.some((m) => m.id === id), id);

  // sidebar order: spaces in display order, modules in catalogue order within each
  const attendu = espaces.flatMap((e) => modules.filter((m) => m.espace === e.nom).map((m) => m.id));
  const boutons = page.locator('nav[aria-label="Modules PELTO VUSK"] [data-module]');
  assert.deepEqual(await boutons.evaluateAll((bs) => bs.map((b) => b.dataset.module)), attendu);
  assert.deepEqual(await page.locator('.sidebar .navGroupe').allInnerTexts(), espaces.map((e) => e.nom));

  for (const m of modules) {
    const bouton = page.locator(`.sidebar [data-module="${m.id}"]`);
    await bouton.click();
    assert.equal(await page.locator('.topbar h1').innerText(), m.label, m.id);
    assert.match(await bouton.getAttribute('class'), /\bactive\b/, m.id);
    assert.equal(await page.locator('.sidebar [data-module].active').count(), 1, m.id);
    const espace = espaces.find((e) => e.nom === m.espace);
    assert.equal(await page.locator('.topbarEspace').innerText(), `PELTO VUSK · ${m.espace}`, m.id);
    assert.equal(
      await page.locator('.shell').evaluate((e) => e.style.getPropertyValue('--accent-vif')),
      espace.vif,
      m.id,
    );
    const panneau = page.locator('.panel.placeholder[data-testid="module-a-venir"]');
    if (ecrans.includes(m.id)) {
      await racinesDesEcrans[m.id](page, espaces);
      assert.equal(await panneau.count(), 0, m.id);
    } else {
      assert.equal(await panneau.locator('h2').innerText(), m.label, m.id);
      assert.match(await panneau.innerText(), new RegExp(m.description.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')), m.id);
    }
  }
  await page.context().close();
});

test('the company form closes on Escape and on the backdrop, but not on a press inside', async () => {
  const page = await pageOuverte();
  const dialogue = page.getByRole('dialog', { name: 'Votre entreprise' });
  const ouvrir = () => page.getByRole('button', { name: 'Configurer mon entreprise' }).click();

  await ouvrir();
  await page.keyboard.press('Escape');
  await dialogue.waitFor({ state: 'detached' });

  await ouvrir();
  await dialogue.locator('h2').click();
  await page.getByLabel('Région').click();
  // a press that starts in a field and ends over the backdrop (selecting text) keeps it open
  const champ = await page.getByLabel('Commune').boundingBox();
  await page.mouse.move(champ.x + 5, champ.y + 5);
  await page.mouse.down();
  await page.mouse.move(8, 8);
  await page.mouse.up();
  assert.equal(await dialogue.isVisible(), true);

  await page.locator('.modalBackdrop').click({ position: { x: 8, y: 8 } });
  await dialogue.waitFor({ state: 'detached' });

  await ouvrir();
  await page.getByRole('button', { name: 'Fermer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await page.context().close();
});

test('the company profile is saved, shown at once and still there after a reload', async () => {
  const page = await pageOuverte();
  const { formesJuridiques } = await coquille(page);
  assert.equal(await page.locator('.espaceEntreprise').innerText(), 'ENTREPRISE\nÀ configurer');
  await page.getByRole('button', { name: 'Configurer mon entreprise' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Votre entreprise' });
  assert.deepEqual(
    await dialogue.getByLabel('Forme / statut').locator('option').evaluateAll((os) => os.map((o) => o.value)),
    formesJuridiques,
  );

  // an empty name is refused by the form itself
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  assert.equal(await dialogue.isVisible(), true);
  assert.equal(await dialogue.getByLabel('Nom de l\'entreprise').evaluate((c) => c.validity.valueMissing), true);

  await dialogue.getByLabel('Nom de l\'entreprise').fill('Boutique Kadi & Fils');
  await dialogue.getByLabel('Forme / statut').selectOption('SARL');
  await dialogue.getByLabel('Région').fill('Tillabéri');
  await dialogue.getByLabel('Commune').fill('Téra');
  await dialogue.getByLabel('Responsable').fill('Kadi Moussa');
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();

  const toast = page.locator('.toast[role="status"]');
  await toast.waitFor();
  assert.equal(await toast.innerText(), '✓ Entreprise enregistrée');
  await dialogue.waitFor({ state: 'detached' });

  const verifier = async () => {
    assert.equal(await page.locator('.espaceEntreprise strong').innerText(), 'Boutique Kadi & Fils');
    assert.equal(
      await page.locator('.topbarDescription').innerText(),
      `Boutique Kadi & Fils · ${(await coquille(page)).modules[0].description}`,
    );
    assert.equal(await page.locator('.panel.bienvenue').count(), 0);
  };
  await verifier();
  mkdirSync(captures, { recursive: true });
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(captures, 'tableau-de-bord.png') });

  await page.reload();
  await page.locator('.shell').waitFor();
  await verifier();

  await page.locator('.sidebar [data-module="parametres"]').click();
  const tuiles = await page.locator('.tuile').evaluateAll((ts) =>
    Object.fromEntries(ts.map((t) => [t.querySelector('dt').textContent, t.querySelector('dd').firstChild.textContent])),
  );
  assert.deepEqual(
    {
      nom: tuiles['Nom de l\'entreprise'],
      forme: tuiles['Forme / statut'],
      region: tuiles['Région'],
      commune: tuiles['Commune'],
      responsable: tuiles['Responsable principal'],
    },
    { nom: 'Boutique Kadi & Fils', forme: 'SARL', region: 'Tillabéri', commune: 'Téra', responsable: 'Kadi Moussa' },
  );
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(captures, 'parametres.png') });

  await page.getByRole('button', { name: 'Modifier mon entreprise' }).click();
  assert.equal(await page.getByLabel('Commune').inputValue(), 'Téra');
  await page.context().close();
});

test('without an owner with a PIN there is no lock button and no user block', async () => {
  const page = await pageOuverte();
  assert.equal(await page.locator('[data-testid="utilisateur-courant"]').count(), 0);
  assert.equal(await page.getByRole('button', { name: 'Verrouiller' }).count(), 0);
  assert.equal(await page.locator('.sidebarFooter').innerText(), 'v1.1.0');
  await page.context().close();
});
