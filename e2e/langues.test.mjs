// Languages and countries in Chromium against the real program: the settings' choices (stored,
// page reloaded, shell and settings drawn again in the new language), the page translator on
// texts added after load, and the interface's formats and t() on the cases shared with the C++
// tests (core/vecteurs_formats.json), run in this browser's Intl.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const lireJson = (chemin) => JSON.parse(readFileSync(join(racine, chemin), 'utf8'));
const dictionnaires = { en: lireJson('web/i18n/en.json'), ha: lireJson('web/i18n/ha.json') };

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

/** The translation the page must show; the key must exist, or the check would prove nothing. */
function traduction(langue, francais) {
  const texte = dictionnaires[langue][francais];
  assert.equal(typeof texte, 'string', `« ${francais} » absent du dictionnaire ${langue}`);
  assert.notEqual(texte, francais, `« ${francais} » a la même traduction en ${langue}`);
  return texte;
}

async function pageOuverte() {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  return page;
}

async function ouvrirParametres(page) {
  await page.locator('.sidebar [data-module="parametres"]').click();
  await page.locator('.parametres .choixLangue').waitFor();
}

/** Runs the action and waits for the page it reloads to show the shell again. */
async function apresRechargement(page, action) {
  const charge = page.waitForEvent('load');
  await action();
  await charge;
  await page.locator('.shell').waitFor();
}

async function lireEcran(page, nom) {
  return page.evaluate(async (n) => (await fetch(`/api/ecrans/${n}`)).json(), nom);
}

/** Puts a choice back through the API, so that each test starts in French for Niger. */
async function remettre(page, action, code) {
  const statut = await page.evaluate(
    async ([a, c]) =>
      (await fetch(`/api/actions/${a}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ code: c }),
      })).status,
    [action, code],
  );
  assert.equal(statut, 200);
}

test('the language buttons switch the shell and the settings to English, Hausa, then French', async () => {
  const page = await pageOuverte();
  try {
    await ouvrirParametres(page);
    const groupe = page.getByRole('group', { name: "Langue de l'interface" });
    const boutons = groupe.getByRole('button');
    assert.deepEqual(await boutons.allInnerTexts(), ['Français', 'English', 'Hausa']);
    assert.deepEqual(await boutons.evaluateAll((bs) => bs.map((b) => b.className)), ['actif', 'secondary', 'secondary']);
    assert.equal(await groupe.getByRole('button', { name: 'Français' }).getAttribute('aria-pressed'), 'true');

    // pressing the current language neither stores nor reloads
    let requetes = 0;
    page.on('request', (r) => {
      if (r.url().includes('/api/actions/choisirLangue')) requetes += 1;
    });
    await groupe.getByRole('button', { name: 'Français' }).click();
    await page.waitForTimeout(200);
    assert.equal(requetes, 0);

    for (const langue of ['en', 'ha']) {
      const nom = langue === 'en' ? 'English' : 'Hausa';
      await apresRechargement(page, () => page.locator('.choixLangue button', { hasText: nom }).click());
      assert.equal(await page.locator('html').getAttribute('lang'), langue);
      // The page starts again at the dashboard, in the new language.
      const tableau = traduction(langue, 'Tableau de bord');
      assert.equal(await page.locator('.topbar h1').innerText(), tableau);
      assert.equal(await page.locator('.sidebar [data-module="dashboard"] strong').innerText(), tableau);
      await ouvrirParametres(page);
      assert.equal(await page.locator('.topbar h1').innerText(), traduction(langue, 'Paramètres'));
      assert.equal(await page.locator('.sidebar [data-module="parametres"] strong').innerText(), traduction(langue, 'Paramètres'));
      assert.equal(await page.locator('label[for="choix-pays"]').innerText(), traduction(langue, "Pays d'activité"));
      const groupeTraduit = page.getByRole('group', { name: traduction(langue, "Langue de l'interface") });
      // the language names stay as each language writes itself
      assert.deepEqual(await groupeTraduit.getByRole('button').allInnerTexts(), ['Français', 'English', 'Hausa']);
      assert.equal(await groupeTraduit.getByRole('button', { name: nom }).getAttribute('aria-pressed'), 'true');
      assert.equal((await lireEcran(page, 'coquille')).langue, langue);
    }

    await apresRechargement(page, () => page.locator('.choixLangue button', { hasText: 'Français' }).click());
    assert.equal(await page.locator('.topbar h1').innerText(), 'Tableau de bord');
    assert.equal(await page.locator('html').getAttribute('lang'), 'fr');
  } finally {
    await remettre(page, 'choisirLangue', 'fr');
    await page.context().close();
  }
});

test('the country list stores Nigeria, reloads, and shows it with its currency', async () => {
  const page = await pageOuverte();
  try {
    await ouvrirParametres(page);
    const liste = page.getByLabel("Pays d'activité");
    assert.equal(await liste.getAttribute('class'), 'choixPays');
    assert.equal(await liste.inputValue(), 'NE');
    const options = await liste.locator('option').evaluateAll((os) => os.map((o) => [o.value, o.textContent]));
    assert.equal(options.length, 12);
    assert.deepEqual(options[0], ['NE', '🇳🇪 Niger · FCFA']);
    assert.deepEqual(options[4], ['NG', '🇳🇬 Nigeria · ₦']);
    assert.deepEqual(options[8], ['GH', '🇬🇭 Ghana · GH₵']);
    assert.match(
      await page.locator('#choix-pays-note').innerText(),
      /^Change la monnaie affichée, la météo par défaut et les régions\. Les montants déjà saisis ne sont pas convertis\.$/,
    );

    await apresRechargement(page, () => liste.selectOption('NG'));
    const { pays } = await lireEcran(page, 'preferences');
    assert.equal(pays.code, 'NG');
    assert.equal(pays.monnaie, '₦');
    await ouvrirParametres(page);
    assert.equal(await page.getByLabel("Pays d'activité").inputValue(), 'NG');
    // Amounts on screens now read in naira: an article priced 1500 shows "1 500 ₦".
    const statut = await page.evaluate(async () => (await fetch('/api/actions/enregistrerArticle', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ article: { nom: 'Riz', type: 'article', prixVente: 1500, prixAchat: 1000 } }),
    })).status);
    assert.equal(statut, 200);
    await page.locator('.sidebar [data-module="catalogue"]').click();
    const prix = page.locator('.catalogue tbody td.m', { hasText: '₦' }).first();
    assert.equal((await prix.innerText()).replace(/[\u202f\u00a0]/g, ' '), '1 500 ₦');
    await ouvrirParametres(page);

    // Bénin: a tropical country, where French texts say "saison des pluies" for "hivernage"
    // (the adaptation itself is checked in this browser by the shared cases below).
    await apresRechargement(page, () => page.getByLabel("Pays d'activité").selectOption('BJ'));
    const benin = (await lireEcran(page, 'preferences')).pays;
    assert.deepEqual([benin.code, benin.zone, benin.monnaie], ['BJ', 'tropical', 'FCFA']);
  } finally {
    await remettre(page, 'choisirPays', 'NE');
    await page.context().close();
  }
});

test('in English the page translator translates what is added after load, but not code or data-sans-traduction', async () => {
  const page = await pageOuverte();
  try {
    await remettre(page, 'choisirLangue', 'en');
    await page.reload();
    await page.locator('.shell').waitFor();
    const imprimer = traduction('en', 'Imprimer');
    const lus = await page.evaluate(async () => {
      const zone = document.createElement('div');
      zone.innerHTML =
        '<p id="ajout">Imprimer</p><button id="symbole" title="Imprimer">➕ Imprimer</button>' +
        '<code id="code">Imprimer</code><div id="brut" data-sans-traduction><span>Imprimer</span></div>';
      document.querySelector('.shell').appendChild(zone);
      await new Promise((r) => setTimeout(r, 0));
      document.getElementById('ajout').setAttribute('aria-label', 'Imprimer');
      document.getElementById('code').setAttribute('title', 'Imprimer');
      await new Promise((r) => setTimeout(r, 0));
      const texte = (id) => document.getElementById(id).textContent;
      return {
        ajout: texte('ajout'),
        symbole: texte('symbole'),
        titre: document.getElementById('symbole').title,
        etiquette: document.getElementById('ajout').getAttribute('aria-label'),
        code: texte('code'),
        titreCode: document.getElementById('code').title,
        brut: texte('brut'),
      };
    });
    assert.deepEqual(lus, {
      ajout: imprimer,
      symbole: `➕ ${imprimer}`,
      titre: imprimer,
      etiquette: imprimer,
      code: 'Imprimer',
      titreCode: 'Imprimer',
      brut: 'Imprimer',
    });
  } finally {
    await remettre(page, 'choisirLangue', 'fr');
    await page.context().close();
  }
});

/** The interface's formats.ts and traduire.ts, bundled for a plain page. */
async function moduleI18n() {
  const dossier = mkdtempSync(join(tmpdir(), 'kelvo-i18n-'));
  try {
    const entree = join(dossier, 'entree.ts');
    const source = (f) => JSON.stringify(join(racine, 'web', 'src', 'i18n', f));
    writeFileSync(
      entree,
      `export * from ${source('formats.ts')};\nexport { installerLangue, nomAffiche, t } from ${source('traduire.ts')};\n`,
    );
    const [sortie] = [].concat(
      await build({
        configFile: false,
        root: racine,
        logLevel: 'silent',
        build: { write: false, minify: false, lib: { entry: entree, formats: ['iife'], name: 'KelvoI18n' } },
      }),
    );
    return sortie.output[0].code;
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

test('in Chromium the interface formats and translates the shared cases as the program does', async () => {
  const { pays, cas } = lireJson('core/vecteurs_formats.json');
  const code = await moduleI18n();
  let compares = 0;
  const parFuseau = new Map();
  for (const [i, c] of cas.entries()) {
    const fuseau = c.tz ?? 'Africa/Niamey';
    if (!parFuseau.has(fuseau)) parFuseau.set(fuseau, []);
    parFuseau.get(fuseau).push({ ...c, i });
  }
  for (const [fuseau, liste] of parFuseau) {
    const contexte = await navig.newContext({ timezoneId: fuseau, locale: 'fr-FR' });
    try {
      const page = await contexte.newPage();
      await page.addScriptTag({ content: code });
      const resultats = await page.evaluate(
        ({ liste, pays, dictionnaires }) => {
          const k = window.KelvoI18n;
          return liste.map((c) => {
            const dico = new Map(c.langue === 'fr' ? [] : Object.entries(dictionnaires[c.langue]));
            k.installerLangue(c.langue, pays[c.pays], dico);
            const obtenu = c.fonction === 'traduire' ? k.t(c.entree, c.valeurs) : k[c.fonction](c.entree);
            return { i: c.i, obtenu, fuseau: Intl.DateTimeFormat().resolvedOptions().timeZone };
          });
        },
        { liste, pays, dictionnaires },
      );
      for (const r of resultats) {
        assert.equal(r.fuseau, fuseau);
        assert.equal(r.obtenu, cas[r.i].attendu, `cas ${r.i} : ${JSON.stringify(cas[r.i])}`);
        compares += 1;
      }
    } finally {
      await contexte.close();
    }
  }
  assert.equal(compares, cas.length);
});
