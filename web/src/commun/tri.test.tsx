import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../essais/outils';
import { RegistreVentes } from '../modules/ventes-achats/registre-ventes';
import type { DonneesRegistre, LigneRegistre } from '../modules/ventes-achats/types';
import { parametresTri, triSuivant, type EtatTri } from './tri';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

describe('triSuivant', () => {
  it('goes ascending, descending, then back to the list order; another column starts ascending', () => {
    const cas: [EtatTri, string, EtatTri][] = [
      [null, 'total', { cle: 'total', sens: 'asc' }],
      [{ cle: 'total', sens: 'asc' }, 'total', { cle: 'total', sens: 'desc' }],
      [{ cle: 'total', sens: 'desc' }, 'total', null],
      [{ cle: 'total', sens: 'desc' }, 'date', { cle: 'date', sens: 'asc' }],
    ];
    for (const [avant, cle, apres] of cas) expect(triSuivant(avant, cle)).toEqual(apres);
    expect(parametresTri(null)).toEqual({});
    expect(parametresTri({ cle: 'date', sens: 'desc' })).toEqual({ tri: 'date', sens: 'desc' });
  });
});

const vente = (numero: string, total: number): LigneRegistre => ({
  id: numero,
  numero,
  date: '2026-01-14T09:00:00.000Z',
  nomClient: '',
  articles: '1 × Riz',
  lignes: [{ quantite: 1, libelle: 'Riz', montant: total }],
  total,
  paye: total,
  reste: 0,
  mode: 'Espèces',
  annulee: false,
  motifAnnulation: '',
});

describe('EnteteTriable in the sales register', () => {
  it('names each button by its column, cycles aria-sort and sends the sort to the server from page 1', async () => {
    const demandes: URLSearchParams[] = [];
    serveurSimule((adresse) => {
      const parametres = new URL(adresse, 'http://x').searchParams;
      demandes.push(parametres);
      const page = Number(parametres.get('page'));
      const donnees: DonneesRegistre = {
        periode: 'jour',
        resume: { ventes: 0, nombre: 0, encaisse: 0, credits: 0, panierMoyen: 0 },
        ventes: [vente('REC-1', 900), vente('REC-2', 1000)],
        page,
        pages: 3,
        parPage: 100,
        nombreLignes: 250,
      };
      return reponseJson(200, donnees);
    });
    monte = await monter(<RegistreVentes peutAnnuler={false} afficherMessage={() => undefined} />);
    await laisserFinir();
    const enTete = (libelle: string) => boutonNomme(monte!.racine, libelle).closest('th')!;
    const triables = [...monte.racine.querySelectorAll('th[aria-sort]')].map((th) => th.textContent);
    expect(triables).toEqual(['Numéro', 'Date', 'Total', 'Reste dû']);
    expect(enTete('Total').getAttribute('aria-sort')).toBe('none');
    expect(demandes.at(-1)!.has('tri')).toBe(false);

    await cliquer(boutonNomme(monte.racine, 'Page suivante'));
    await laisserFinir();
    expect(demandes.at(-1)!.get('page')).toBe('1');

    const attendus: [string | null, string | null, string][] = [
      ['total', 'asc', 'ascending'],
      ['total', 'desc', 'descending'],
      [null, null, 'none'],
    ];
    for (const [cle, sens, aria] of attendus) {
      await cliquer(boutonNomme(monte.racine, 'Total'));
      await laisserFinir();
      const derniere = demandes.at(-1)!;
      expect(derniere.get('tri')).toBe(cle);
      expect(derniere.get('sens')).toBe(sens);
      expect(derniere.get('page')).toBe('0');
      expect(enTete('Total').getAttribute('aria-sort')).toBe(aria);
      expect(enTete('Date').getAttribute('aria-sort')).toBe('none');
    }

    await cliquer(boutonNomme(monte.racine, 'Total'));
    await cliquer(boutonNomme(monte.racine, 'Date'));
    await laisserFinir();
    expect(demandes.at(-1)!.get('tri')).toBe('date');
    expect(demandes.at(-1)!.get('sens')).toBe('asc');
    expect(enTete('Total').getAttribute('aria-sort')).toBe('none');
    expect(enTete('Date').getAttribute('aria-sort')).toBe('ascending');
  });
});
