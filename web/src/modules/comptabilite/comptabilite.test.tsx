import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { simulerNavigateur, type Navigateur } from '../../impression/essais-navigateur';
import { installerLangue, NIGER } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { Comptabilite } from './comptabilite';
import type { DonneesComptabilite, LigneJournal } from './types';

let monte: Monte | undefined;
let navigateur: Navigateur | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  navigateur?.retirer();
  navigateur = undefined;
  messages.length = 0;
  installerLangue('fr', NIGER);
});

const ligne = (compte: string, debit: number, credit: number, intitule: string, intituleExact = intitule): LigneJournal => ({
  date: '2026-03-14',
  journal: 'VT',
  piece: 'REC-2026-000001',
  compte,
  intitule,
  intituleExact,
  libelle: 'Vente',
  debit,
  credit,
});

const donnees = (modifs: Partial<DonneesComptabilite> = {}): DonneesComptabilite => ({
  annee: 2026,
  mois: 0,
  annees: [2026, 2025],
  lignes: [ligne('411', 10000, 0, 'Clients'), ligne('5212', 0, 10000, 'Banque', '')],
  nombreLignes: 2,
  totalDebit: 10000,
  totalCredit: 10000,
  equilibre: true,
  balance: [
    { compte: '411', libelle: 'Clients', debit: 10000, credit: 0, solde: 10000 },
    { compte: '5212', libelle: 'Banque', debit: 0, credit: 10000, solde: -10000 },
  ],
  totalBalance: { debit: 10000, credit: 10000, solde: 0 },
  ...modifs,
});

function proprietes(): ProprietesEcran {
  const coquille = donneesCoquille();
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
}

const cellules = (tr: Element) => [...tr.querySelectorAll('td')].map((td) => td.textContent);

describe('accounting screen', () => {
  it('draws the journal: empty cells for 0, the translated title, the exact title as tooltip, the totals', async () => {
    installerLangue('en', NIGER, new Map([['Clients', 'Customers'], ['Banque', 'Bank'], ['Vente', 'Sale']]));
    serveurSimule(() => reponseJson(200, donnees()));
    monte = await monter(<Comptabilite {...proprietes()} />);
    await laisserFinir();
    const r = monte.racine;
    const [client, banque] = [...r.querySelectorAll('.tableJournal tbody tr')];
    expect(cellules(client!)).toEqual(['14/03/2026', 'VT', 'REC-2026-000001', '411Customers', 'Sale', '10,000 FCFA', '']);
    expect(cellules(banque!)[5]).toBe('');
    expect(client!.querySelector('strong')?.textContent).toBe('411');
    expect(client!.querySelectorAll('td')[3]!.getAttribute('title')).toBe('Customers');
    expect(banque!.querySelectorAll('td')[3]!.hasAttribute('title')).toBe(false);
    expect(r.querySelector('[data-testid="total-debit"]')?.textContent).toBe('10,000 FCFA');
    const badge = r.querySelector('[data-testid="equilibre"]')!;
    expect(badge.className).toContain('equilibre');
    expect(badge.className).not.toContain('desequilibre');
  });

  it('shows the red badge when debit and credit differ, and the empty period text', async () => {
    serveurSimule(() =>
      reponseJson(200, donnees({ lignes: [], nombreLignes: 0, balance: [], totalDebit: 5, totalCredit: 0, equilibre: false })),
    );
    monte = await monter(<Comptabilite {...proprietes()} />);
    await laisserFinir();
    const badge = monte.racine.querySelector('[data-testid="equilibre"]')!;
    expect(badge.textContent).toBe('Déséquilibre');
    expect(badge.className).toContain('desequilibre');
    expect(monte.racine.textContent).toContain('Aucune écriture sur cette période.');
    expect(monte.racine.querySelector('[data-testid="total-debit"]')).toBeNull();
  });

  it('reads the chosen period and exports the current tab under the name the server gives', async () => {
    navigateur = simulerNavigateur();
    const simule = serveurSimule((adresse) => {
      if (adresse === '/api/documents/balanceCsv') return reponseJson(200, { nomFichier: 'balance-2025.csv', contenu: 'x' });
      return reponseJson(200, donnees({ annee: 2025, mois: 3 }));
    });
    monte = await monter(<Comptabilite {...proprietes()} />);
    await laisserFinir();
    const r = monte.racine;
    expect([...champ(r, 'Mois').querySelectorAll('option')].map((o) => o.textContent)).toHaveLength(13);
    await saisir(champ(r, 'Année'), '2025');
    await saisir(champ(r, 'Mois'), '3');
    await laisserFinir();
    expect(String(simule.mock.calls.at(-1)![0])).toBe('/api/ecrans/comptabilite?mois=3&annee=2025');

    await cliquer(r.querySelector('[role="tab"]:nth-child(2)'));
    expect(r.querySelector('[data-testid="balance-5212"]')?.textContent).toMatch(/^\u221210\s000 FCFA$/);
    await cliquer(boutonNomme(r, 'Exporter pour le comptable (CSV)'));
    await laisserFinir();
    const [adresse, init] = simule.mock.calls.at(-1)!;
    expect(adresse).toBe('/api/documents/balanceCsv');
    expect(JSON.parse(String(init!.body))).toEqual({ annee: 2025, mois: 3 });
    expect(navigateur.clics.map((c) => c.nom)).toEqual(['balance-2025.csv']);
    expect(messages).toEqual(['CSV enregistré : Téléchargements du navigateur / balance-2025.csv']);
  });
});
