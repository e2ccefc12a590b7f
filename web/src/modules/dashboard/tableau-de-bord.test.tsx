import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { TableauDeBord } from './tableau-de-bord';
import type { DonneesTableauDeBord } from './types';

let monte: Monte | undefined;
const ouverts: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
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

const CIBLES = ['ventes-achats', 'caisse', 'clients', 'finances'];

// `ouvrables`: the figures' modules the role may open; the others are sent as not openable.
async function ouvrir(donnees: DonneesTableauDeBord, nom = 'Boutique Awa', ouvrables = CIBLES) {
  serveurSimule((adresse) =>
    adresse === '/api/ecrans/tableauDeBord' ? reponseJson(200, donnees) : reponseJson(404, { erreur: 'inconnu' }),
  );
  const defaut = donneesCoquille();
  const modele = defaut.modules[0]!;
  const coquille = donneesCoquille({
    modules: [
      ...defaut.modules.filter((m) => !CIBLES.includes(m.id)),
      ...CIBLES.map((id) => ({ ...modele, id, route: `/${id}`, ouvrable: ouvrables.includes(id) })),
    ],
  });
  const proprietes: ProprietesEcran = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: { ...coquille.structure, nom },
    ouvrirModule: (id) => {
      ouverts.push(id);
    },
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<TableauDeBord {...proprietes} />);
  await laisserFinir();
  return monte.racine;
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
