import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { MultiEntreprises } from './multi-entreprises';
import type { DonneesMultiEntreprises } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const INDICATEURS = [
  { cle: 'ventesMois', titre: 'Ventes du mois' },
  { cle: 'tresorerie', titre: 'Argent disponible' },
];

function ecran(entites: { id: string; nom: string; ventes: number; tresorerie: number }[]): DonneesMultiEntreprises {
  const lignes = [
    { id: null, nom: 'Boutique Awa', source: 'local' as const, sauvegardeDu: null, valeurs: { ventesMois: 1000, tresorerie: -500 } },
    ...entites.map((e) => ({
      id: e.id,
      nom: e.nom,
      source: 'sauvegarde' as const,
      sauvegardeDu: '2026-04-14T18:00:00.000Z',
      valeurs: { ventesMois: e.ventes, tresorerie: e.tresorerie },
    })),
  ];
  const somme = (cle: 'ventesMois' | 'tresorerie') => lignes.reduce((s, l) => s + l.valeurs[cle], 0);
  return {
    indicateurs: INDICATEURS,
    lignes,
    total: { nombre: lignes.length, valeurs: { ventesMois: somme('ventesMois'), tresorerie: somme('tresorerie') } },
  };
}

type Reponse = () => Response;

async function ouvrir(imports: Reponse[]) {
  const simule = serveurSimule((adresse) => {
    if (adresse === '/api/ecrans/multi-entreprises') return reponseJson(200, ecran([]));
    if (adresse === '/api/actions/importerEntite') return (imports.shift() ?? (() => reponseJson(500, {})))();
    if (adresse === '/api/actions/retirerEntite') return reponseJson(200, ecran([]));
    return reponseJson(404, { erreur: 'inconnu' });
  });
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<MultiEntreprises {...proprietes} />);
  await laisserFinir();
  return simule;
}

async function choisir(contenu: string) {
  const entree = monte!.racine.querySelector<HTMLInputElement>('[data-testid="fichier-entite"]')!;
  Object.defineProperty(entree, 'files', { value: [new File([contenu], 'autre.rondex')], configurable: true });
  await act(async () => {
    entree.dispatchEvent(new Event('change', { bubbles: true }));
  });
  for (let tour = 0; tour < 10; tour += 1) await laisserFinir();
}

const corpsEnvoyes = (simule: Awaited<ReturnType<typeof ouvrir>>) =>
  simule.mock.calls.filter(([a]) => a === '/api/actions/importerEntite').map(([, i]) => JSON.parse(String(i?.body)));

const dialogue = () => document.querySelector('[role="dialog"]');
const ligneErreur = () => monte!.racine.querySelector('.activationError')!.textContent;
const requis = () => reponseJson(400, { erreur: 'Cette sauvegarde est protégée par un mot de passe.', motDePasseRequis: true });
const importee = () =>
  reponseJson(200, { entite: { id: 'e1', nom: 'Dépôt Sahel' }, ecran: ecran([{ id: 'e1', nom: 'Dépôt Sahel', ventes: 20000, tresorerie: 3000 }]) });

describe('multi-company screen', () => {
  it('draws the local row, the money cells, negatives marked, and the total with its count', async () => {
    await ouvrir([]);
    const racine = monte!.racine;
    const locale = racine.querySelector('[data-testid="entite-Boutique Awa"]')!;
    expect(locale.querySelector('small')!.textContent).toBe('cet ordinateur');
    expect([...locale.querySelectorAll('td.m')].map((c) => c.className)).toEqual(['m', 'm negatif']);
    expect(locale.querySelector('button')).toBeNull();
    expect(racine.querySelector('tr.total th')!.textContent).toBe('Total du groupe (1)');
    expect(racine.querySelector('[data-testid="total-tresorerie"]')!.className).toBe('m negatif');
    expect([...racine.querySelectorAll('thead th')].map((c) => c.textContent)).toEqual(['Entreprise', 'Ventes du mois', 'Argent disponible', '']);
  });

  it('asks the password of a protected file in its own dialog, and cancelling sends nothing more', async () => {
    const simule = await ouvrir([requis]);
    await choisir('{"chiffre":true}');
    expect(dialogue()!.getAttribute('aria-labelledby')).toBeTruthy();
    expect(dialogue()!.textContent).toContain('Cette sauvegarde est protégée par un mot de passe.');
    expect(ligneErreur()).toBe('');
    await cliquer(boutonNomme(document.body, 'Annuler'));
    await laisserFinir();
    expect(dialogue()).toBeNull();
    expect(corpsEnvoyes(simule)).toEqual([{ contenu: '{"chiffre":true}' }]);
    expect(ligneErreur()).toBe('');
    expect(messages).toEqual([]);
  });

  it('sends the file again with the typed password, then shows the new row and the toast', async () => {
    const simule = await ouvrir([requis, importee]);
    await choisir('{"chiffre":true}');
    await saisir(champ(document.body, 'Mot de passe de la sauvegarde') as HTMLInputElement, 'sable-du-tenere');
    await cliquer(boutonNomme(document.body, 'Ouvrir la sauvegarde'));
    for (let tour = 0; tour < 10; tour += 1) await laisserFinir();
    expect(corpsEnvoyes(simule)).toEqual([{ contenu: '{"chiffre":true}' }, { contenu: '{"chiffre":true}', motDePasse: 'sable-du-tenere' }]);
    expect(dialogue()).toBeNull();
    const ligne = monte!.racine.querySelector('[data-testid="entite-Dépôt Sahel"]')!;
    expect(ligne.querySelector('small')!.textContent).toMatch(/^sauvegarde du \d\d\/04\/2026$/);
    expect(monte!.racine.querySelector('tr.total th')!.textContent).toBe('Total du groupe (2)');
    expect(messages).toEqual(["Dépôt Sahel ajoutée à la vue d'ensemble"]);
  });

  it('shows a wrong password in the error line and asks no more', async () => {
    const simule = await ouvrir([requis, () => reponseJson(400, { erreur: 'Mot de passe incorrect, ou sauvegarde endommagée.' })]);
    await choisir('{"chiffre":true}');
    await saisir(champ(document.body, 'Mot de passe de la sauvegarde') as HTMLInputElement, 'faux');
    await cliquer(boutonNomme(document.body, 'Ouvrir la sauvegarde'));
    for (let tour = 0; tour < 10; tour += 1) await laisserFinir();
    expect(dialogue()).toBeNull();
    expect(ligneErreur()).toBe('Mot de passe incorrect, ou sauvegarde endommagée.');
    expect(corpsEnvoyes(simule)).toHaveLength(2);
    expect(monte!.racine.querySelector('tr.total th')!.textContent).toBe('Total du groupe (1)');
    expect(messages).toEqual([]);
  });
});
