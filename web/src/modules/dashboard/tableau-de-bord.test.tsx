import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { TableauDeBord } from './tableau-de-bord';
import type { DonneesTableauDeBord, PremierPas } from './types';

let monte: Monte | undefined;
let proprietes: ProprietesEcran | undefined;
const ouverts: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  proprietes = undefined;
  ouverts.length = 0;
});

const base: DonneesTableauDeBord = {
  jour: '2026-01-14',
  ventesJour: 0,
  nombreJour: 0,
  encaisseJour: 0,
  ventesSemaine: 0,
  credits: 0,
  clientsEnRetard: 0,
  meilleurs: [],
};

// The modules the figures and the first steps open.
const CIBLES = ['ventes-achats', 'caisse', 'clients', 'finances', 'utilisateurs', 'catalogue', 'parametres'];

// `ouvrables`: the figures' modules the role may open; the others are sent as not openable.
// `donnees` may change between reads, to play a server whose data moved on.
async function ouvrir(donnees: DonneesTableauDeBord | (() => DonneesTableauDeBord), nom = 'Boutique Awa', ouvrables = CIBLES) {
  const lecture = typeof donnees === 'function' ? donnees : () => donnees;
  const fetch = serveurSimule((adresse) =>
    adresse === '/api/ecrans/tableauDeBord' ? reponseJson(200, lecture()) : reponseJson(404, { erreur: 'inconnu' }),
  );
  const defaut = donneesCoquille();
  const modele = defaut.modules[0]!;
  const coquille = donneesCoquille({
    modules: [
      ...defaut.modules.filter((m) => !CIBLES.includes(m.id)),
      ...CIBLES.map((id) => ({ ...modele, id, route: `/${id}`, ouvrable: ouvrables.includes(id) })),
    ],
  });
  proprietes = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: { ...coquille.structure, nom },
    ouvrirModule: (id) => {
      ouverts.push(id);
    },
    afficherMessage: () => undefined,
    configurerEntreprise: () => {
      ouverts.push('formulaire entreprise');
    },
  };
  monte = await monter(<TableauDeBord {...proprietes} />);
  await laisserFinir();
  return Object.assign(monte.racine, { fetch });
}

/** Draws the open dashboard again with another company name, as the shell does after a save. */
async function renommer(racine: HTMLElement, nom: string) {
  proprietes = { ...proprietes!, entreprise: { ...proprietes!.entreprise, nom } };
  const p = proprietes;
  await act(async () => {
    render(<TableauDeBord {...p} />, racine);
  });
  await laisserFinir();
}

const classes = (racine: HTMLElement) =>
  [...racine.querySelector('.tableauDeBord')!.children].map((e) => e.className);

describe('dashboard', () => {
  it('shows zeros, no late client and no best sellers without data, and no money panel when not sent', async () => {
    const racine = await ouvrir(base, '');
    expect(classes(racine)).toEqual(['panel bienvenue', 'panel panneauVentes', 'espacesTravail']);
    expect(racine.querySelector('h2#titre-aujourdhui')!.textContent).toBe("Aujourd'hui · mercredi 14 janvier");
    const credits = racine.querySelector('[data-testid="credits"]')!;
    expect(credits.className).toBe('stat');
    expect(credits.textContent).toContain('aucun retard');
    expect(racine.querySelector('[data-testid="ventes-jour"]')!.textContent).toContain('0 vente(s)');
    expect(racine.querySelector('.topArticles')).toBeNull();
    expect(racine.querySelector('[data-testid="benefice-mois"]')).toBeNull();
  });

  it('marks late clients and a negative profit, draws the bars and opens each figure\'s module', async () => {
    const racine = await ouvrir({
      ...base,
      clientsEnRetard: 2,
      meilleurs: [
        { libelle: 'Riz', montant: 1000, quantite: 1, largeur: 100 },
        { libelle: 'Sel', montant: 10, quantite: 1, largeur: 4 },
      ],
      argent: {
        disponible: 3250,
        comptes: [
          { id: 'caisse', nom: 'Caisse', solde: 3000 },
          { id: 'mobile', nom: 'Orange Money', solde: 250 },
        ],
        benefice: -13000,
        ventes: 2000,
        depenses: 15000,
      },
    });
    expect(classes(racine)).toEqual(['panel panneauVentes', 'panel panneauArgent', 'espacesTravail']);
    const credits = racine.querySelector('[data-testid="credits"]')!;
    expect(credits.className).toBe('stat alerte');
    expect(credits.textContent).toContain('2 client(s) en retard');
    const barres = [...racine.querySelectorAll<HTMLElement>('.topArticles .barreTop .barreRemplie')];
    expect(barres.map((b) => b.style.width)).toEqual(['100%', '4%']);
    const benefice = racine.querySelector('[data-testid="benefice-mois"]')!;
    expect(benefice.className).toBe('stat alerte');
    expect(benefice.textContent).toMatch(/ventes 2\s000 FCFA · dépenses 15\s000 FCFA/);
    expect(racine.querySelector('.panneauArgent')!.textContent).toMatch(/Caisse 3\s000 FCFA · Orange Money 250 FCFA/);

    for (const bouton of racine.querySelectorAll('.stat')) await cliquer(bouton);
    expect(ouverts).toEqual(['ventes-achats', 'caisse', 'ventes-achats', 'clients', 'finances', 'finances']);
  });

  it('shows as plain figures, not buttons, the figures whose module the role cannot open', async () => {
    const argent = { disponible: 0, comptes: [], benefice: 0, ventes: 0, depenses: 0 };
    const racine = await ouvrir({ ...base, argent }, 'Boutique Awa', ['clients']);
    const figures = [...racine.querySelectorAll<HTMLElement>('.stat')];
    expect(figures.map((f) => f.tagName)).toEqual(['DIV', 'DIV', 'DIV', 'BUTTON', 'DIV', 'DIV']);
    expect(racine.querySelector('[data-testid="benefice-mois"]')!.className).toBe('stat statFixe');
    for (const figure of figures) await cliquer(figure);
    expect(ouverts).toEqual(['clients']);
  });
});

const ETAPES = ['entreprise', 'pin', 'article', 'vente', 'sauvegarde'];
const pas = (...faits: string[]): PremierPas[] => ETAPES.map((id) => ({ id, fait: faits.includes(id) }));

/** Each step of the list: its label and whether it is ticked, as a reader of the screen gets it. */
const etapes = (racine: ParentNode) =>
  [...racine.querySelectorAll('.listePremiersPas li')].map((li) => [
    li.querySelector('button, span:last-child')!.textContent,
    li.querySelector('.marqueEtape')!.getAttribute('aria-label'),
  ]);

describe('dashboard: the first steps', () => {
  it('lists every step inside the welcome while the business has no name; each opens where it is done', async () => {
    const racine = await ouvrir({ ...base, premiersPas: pas() }, '');
    expect(classes(racine)).toEqual(['panel bienvenue', 'panel panneauVentes', 'espacesTravail']);
    const bienvenue = racine.querySelector('.bienvenue')!;
    expect(bienvenue.querySelector('h2')!.textContent).toBe('Bienvenue dans PELTO VUSK');
    expect(etapes(bienvenue)).toEqual([
      ['Renseigner l\'entreprise', 'À faire'],
      ['Créer le code PIN du propriétaire', 'À faire'],
      ['Ajouter un premier article', 'À faire'],
      ['Faire une première vente', 'À faire'],
      ['Faire une première sauvegarde', 'À faire'],
    ]);
    for (const bouton of bienvenue.querySelectorAll('.listePremiersPas button')) await cliquer(bouton);
    expect(ouverts).toEqual(['formulaire entreprise', 'utilisateurs', 'catalogue', 'caisse', 'parametres']);
  });

  it('keeps only the welcome for a role the server sends no steps to', async () => {
    const racine = await ouvrir(base, '');
    expect(racine.querySelector('.bienvenue .listePremiersPas')).toBeNull();
    expect(racine.querySelector('.bienvenue button')!.textContent).toBe('Configurer mon entreprise');
  });

  it('shows the steps on their own once the name is saved, ticking those the server says are done', async () => {
    const racine = await ouvrir({ ...base, premiersPas: pas('entreprise', 'vente') });
    expect(classes(racine)).toEqual(['panel premiersPas', 'panel panneauVentes', 'espacesTravail']);
    const panneau = racine.querySelector('.premiersPas')!;
    expect(panneau.querySelector('h2')!.textContent).toBe('Premiers pas');
    expect(panneau.querySelector('p')!.textContent).toBe('Encore 3 étape(s) pour bien démarrer.');
    expect(etapes(panneau).map(([, marque]) => marque)).toEqual(['Fait', 'À faire', 'À faire', 'Fait', 'À faire']);
    expect([...panneau.querySelectorAll('li.fait')].map((li) => li.getAttribute('data-etape'))).toEqual([
      'entreprise',
      'vente',
    ]);
    expect([...panneau.querySelectorAll('.marqueEtape')].map((m) => m.textContent)).toEqual(['✓', '', '', '✓', '']);
  });

  it('shows nothing once every step is done, and skips a step it does not know', async () => {
    const racine = await ouvrir({ ...base, premiersPas: pas(...ETAPES) });
    expect(classes(racine)).toEqual(['panel panneauVentes', 'espacesTravail']);
    monte?.demonter();
    const autre = await ouvrir({ ...base, premiersPas: [...pas('entreprise'), { id: 'inconnue', fait: false }] });
    expect(etapes(autre).map(([libelle]) => libelle)).toHaveLength(5);
  });

  it('shows a step whose screen the role may not open as plain text', async () => {
    const racine = await ouvrir({ ...base, premiersPas: pas('entreprise') }, 'Boutique Awa', ['caisse']);
    const panneau = racine.querySelector('.premiersPas')!;
    expect([...panneau.querySelectorAll('li')].map((li) => li.querySelector('button') !== null)).toEqual([
      true,
      false,
      false,
      true,
      false,
    ]);
  });

  it('reads the steps again when the company is saved from the dashboard', async () => {
    let nomEnregistre = false;
    const racine = await ouvrir(() => ({ ...base, premiersPas: nomEnregistre ? pas('entreprise') : pas() }), '');
    expect(racine.querySelector('.bienvenue')).not.toBeNull();
    nomEnregistre = true;
    await renommer(racine, 'Boutique Awa');
    expect(racine.fetch.mock.calls.filter(([a]) => a === '/api/ecrans/tableauDeBord')).toHaveLength(2);
    expect(racine.querySelector('.bienvenue')).toBeNull();
    expect(etapes(racine.querySelector('.premiersPas')!)[0]).toEqual(['Renseigner l\'entreprise', 'Fait']);
  });
});
