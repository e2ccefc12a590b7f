import { afterEach, describe, expect, it } from 'vitest';
import {
  boutonNomme,
  cliquer,
  donneesCoquille,
  laisserFinir,
  monter,
  reponseJson,
  saisir,
  serveurSimule,
  type Monte,
} from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import type { DonneesDocuments, DonneesRegistre, LigneRegistre } from './types';
import { VentesAchats } from './ventes-achats';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const vente = (numero: string, annulee: boolean): LigneRegistre => ({
  id: numero,
  numero,
  date: '2026-01-14T09:00:00.000Z',
  nomClient: '',
  articles: '1 × Riz',
  lignes: [{ quantite: 1, libelle: 'Riz', montant: 500 }],
  total: 500,
  paye: 500,
  reste: 0,
  mode: 'Espèces',
  annulee,
  motifAnnulation: annulee ? 'erreur' : '',
});

const registre: DonneesRegistre = {
  periode: 'jour',
  resume: { ventes: 500, nombre: 1, encaisse: 500, credits: 0, panierMoyen: 500 },
  ventes: [vente('REC-2026-000002', false), vente('REC-2026-000001', true)],
  page: 0,
  pages: 1,
  parPage: 100,
  nombreLignes: 2,
};

const documents: DonneesDocuments = {
  documents: [
    {
      id: 'd',
      type: 'devis',
      numero: 'DEV-2026-000001',
      date: '2026-01-14T09:00:00.000Z',
      clientId: null,
      lignes: [],
      montants: [],
      remise: 0,
      total: 500,
      validite: '2026-02-13',
      statut: 'ouvert',
      nomClient: '',
      libelleEtat: 'En attente',
    },
  ],
  page: 0,
  pages: 1,
  parPage: 25,
  nombreLignes: 1,
  totaux: { nombre: 1, ouverts: 1, totalOuverts: 500 },
  clients: [],
  articles: [],
};

function proprietes(annuler: boolean): ProprietesEcran {
  const coquille = donneesCoquille({ peut: { annuler, voirMarges: true, voirSalaires: true, superviser: true } });
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
}

function boutons(racine: ParentNode, selecteur: string): string[] {
  return [...racine.querySelectorAll(`${selecteur} button`)].map((b) => b.textContent ?? '');
}

describe('ventes et achats', () => {
  it.each([
    [true, ['Reçu', 'Facture', 'Annuler'], ['Imprimer', 'Facturer', 'Annuler']],
    [false, ['Reçu', 'Facture'], ['Imprimer', 'Facturer']],
  ])('with the permission to cancel %s, the actions shown follow it', async (annuler, actionsVente, actionsDocument) => {
    serveurSimule((adresse) => {
      if (adresse.startsWith('/api/ecrans/ventes')) return reponseJson(200, registre);
      if (adresse.startsWith('/api/ecrans/documents')) return reponseJson(200, documents);
      return reponseJson(404, { erreur: 'inconnu' });
    });
    monte = await monter(<VentesAchats {...proprietes(annuler)} />);
    await laisserFinir();
    const onglets = [...monte.racine.querySelectorAll('[role="tab"]')];
    expect(onglets.map((o) => [o.textContent, o.getAttribute('class')])).toEqual([
      ['Ventes et factures', 'bouton'],
      ['Devis et bons de commande', 'bouton secondaire'],
    ]);
    expect(boutons(monte.racine, '[data-testid="vente-REC-2026-000002"]')).toEqual(actionsVente);
    // A cancelled sale is struck through and can no longer be cancelled.
    const annulee = monte.racine.querySelector('[data-testid="vente-REC-2026-000001"]')!;
    expect(annulee.getAttribute('class')).toBe('ligneAnnulee');
    expect(annulee.querySelector('small')?.textContent).toBe('Annulée : erreur');
    expect(boutons(monte.racine, '[data-testid="vente-REC-2026-000001"]')).toEqual(['Reçu', 'Facture']);

    await cliquer(onglets[1]!);
    await laisserFinir();
    expect(onglets[1]!.getAttribute('class')).toBe('bouton');
    expect(boutons(monte.racine, '[data-testid="document-DEV-2026-000001"]')).toEqual(actionsDocument);
  });

  it('asks the server for the page chosen, and for the first page of another period or search', async () => {
    const demandes: URLSearchParams[] = [];
    serveurSimule((adresse) => {
      if (!adresse.startsWith('/api/ecrans/ventes')) return reponseJson(404, { erreur: 'inconnu' });
      const parametres = new URLSearchParams(adresse.split('?')[1] ?? '');
      demandes.push(parametres);
      const page = Number(parametres.get('page'));
      return reponseJson(200, { ...registre, page, pages: 3, nombreLignes: 250 });
    });
    monte = await monter(<VentesAchats {...proprietes(true)} />);
    await laisserFinir();
    const pages = monte.racine.querySelector('nav[aria-label="Ventes et factures"]')!;
    expect(pages.textContent).toContain('Page 1 sur 3');
    expect(boutonNomme(pages, 'Page précédente').disabled).toBe(true);

    await cliquer(boutonNomme(pages, 'Page suivante'));
    await laisserFinir();
    await cliquer(boutonNomme(pages, 'Page suivante'));
    await laisserFinir();
    expect(pages.textContent).toContain('Page 3 sur 3');
    expect(boutonNomme(pages, 'Page suivante').disabled).toBe(true);
    expect(demandes.map((d) => d.get('page'))).toEqual(['0', '1', '2']);

    await saisir(monte.racine.querySelector<HTMLInputElement>('input[type="search"]')!, 'riz');
    await laisserFinir();
    expect([demandes.at(-1)!.get('recherche'), demandes.at(-1)!.get('page')]).toEqual(['riz', '0']);
    await cliquer(boutonNomme(monte.racine, 'Cette semaine'));
    await laisserFinir();
    expect([demandes.at(-1)!.get('periode'), demandes.at(-1)!.get('page')]).toEqual(['semaine', '0']);
  });

  it('pages the documents on the server and shows the totals over all of them', async () => {
    const pages: (string | null)[] = [];
    serveurSimule((adresse) => {
      if (adresse.startsWith('/api/ecrans/ventes')) return reponseJson(200, registre);
      const page = new URLSearchParams(adresse.split('?')[1] ?? '').get('page');
      pages.push(page);
      return reponseJson(200, {
        ...documents,
        page: Number(page),
        pages: 2,
        nombreLignes: 26,
        totaux: { nombre: 26, ouverts: 3, totalOuverts: 1500 },
      });
    });
    monte = await monter(<VentesAchats {...proprietes(true)} />);
    await laisserFinir();
    await cliquer(monte.racine.querySelectorAll('[role="tab"]')[1]!);
    await laisserFinir();
    const r = monte.racine;
    expect(r.querySelector('[data-testid="totaux-documents"]')?.textContent).toMatch(
      /^26 document\(s\) · 3 en attente : 1\s500 FCFA$/,
    );
    const nav = r.querySelector('nav[aria-label="Devis et bons de commande"]')!;
    expect(nav.textContent).toContain('Page 1 sur 2');
    await cliquer(boutonNomme(nav, 'Page suivante'));
    await laisserFinir();
    expect(nav.textContent).toContain('Page 2 sur 2');
    expect(boutonNomme(nav, 'Page suivante').disabled).toBe(true);
    expect(pages).toEqual(['0', '1']);
  });
});
