import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, cliquer, champ, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Stocks } from './stocks';
import type { DonneesStocks, LigneStock, MouvementRecent } from './types';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const proprietes: ProprietesEcran = {
  module: donneesCoquille().modules[0]!,
  coquille: donneesCoquille(),
  entreprise: donneesCoquille().structure,
  ouvrirModule: () => undefined,
  afficherMessage: () => undefined,
  configurerEntreprise: () => undefined,
};

const article = (id: string, code: string, nom: string): LigneStock => ({
  id,
  code,
  nom,
  unite: 'pièce',
  prixAchat: 100,
  stockMin: 0,
  stockMax: 0,
  quantite: 3,
  coutMoyen: 100,
  etat: 'ok',
  libelleEtat: 'Normal',
  classeEtat: 'etatVert',
  aCommander: 0,
  valeur: 300,
});

const mouvement = (id: string, articleId: string, nom: string): MouvementRecent => ({
  id,
  date: '2025-03-14T09:26:53.589Z',
  articleId,
  article: nom,
  type: 'initial',
  libelle: 'Entrée de stock',
  magasin: 'Magasin principal',
  quantite: 1,
  reference: '',
  note: '',
});

const page = (numero: number, pages: number, nombreLignes: number, parPage: number) => ({
  page: numero,
  pages,
  parPage,
  nombreLignes,
});

/** The screen as the server draws it for the asked pages, store and article. */
function reponse(demande: URLSearchParams): DonneesStocks {
  const pageArticles = Number(demande.get('page'));
  const pageMouvements = Number(demande.get('pageMouvements'));
  const articleId = demande.get('articleId');
  const noms: Record<string, string> = { a: 'Riz', b: 'Mil' };
  return {
    magasins: [
      { id: 'principal', code: 'MAG-01', nom: 'Magasin principal', actif: true },
      { id: 'depot', code: 'MAG-02', nom: 'Dépôt', actif: true },
    ],
    magasinId: demande.get('magasinId') ?? '',
    statistiques: { valeur: 123456, aRacheter: 7, stockes: 250 },
    articles: pageArticles === 0 ? [article('a', 'ART-0001', 'Riz'), article('b', 'ART-0002', 'Mil')] : [article('z', 'ART-0250', 'Sel')],
    pageArticles: page(pageArticles, 3, 250, 100),
    mouvements: [mouvement(`m${pageMouvements}`, articleId ?? 'a', articleId ? noms[articleId]! : 'Riz')],
    pageMouvements: articleId ? page(0, 1, 4, 80) : page(pageMouvements, 2, 90, 80),
    articleMouvements: articleId ? { id: articleId, nom: noms[articleId]! } : null,
    motifs: [{ type: 'perte', libelle: 'Perte' }],
  };
}

describe('stock screen pages', () => {
  it('pages the articles and the movements apart, and lists the movements of one article', async () => {
    const lues: URLSearchParams[] = [];
    serveurSimule((adresse) => {
      const demande = new URL(adresse, 'http://x').searchParams;
      lues.push(demande);
      return reponseJson(200, reponse(demande));
    });
    monte = await monter(<Stocks {...proprietes} />);
    await laisserFinir();
    const r = monte.racine;
    const navArticles = () => r.querySelector('nav[aria-label="Articles stockés"]')!;
    const navMouvements = () => r.querySelector('nav[aria-label="Mouvements"]')!;
    // The figures cover every article, whatever the page shows.
    expect(r.querySelector('[data-testid="a-racheter"]')?.textContent).toBe('7');
    expect(navArticles().textContent).toContain('Page 1 sur 3');
    expect(navMouvements().textContent).toContain('Page 1 sur 2');
    expect(r.querySelector('.totauxListe')?.textContent).toBe('90 mouvement(s)');

    await cliquer(boutonNomme(navArticles(), 'Page suivante'));
    await laisserFinir();
    expect(r.querySelector('[data-testid="stock-ART-0250"]')).not.toBeNull();
    await cliquer(boutonNomme(navMouvements(), 'Page suivante'));
    await laisserFinir();
    expect(boutonNomme(navMouvements(), 'Page suivante').disabled).toBe(true);

    // Another store starts both lists again from their first page.
    await saisir(champ(r, 'Magasin'), 'depot');
    await laisserFinir();
    await cliquer(r.querySelector('[aria-label="Mouvements de Riz"]'));
    await laisserFinir();
    expect(r.querySelector('.stocks h3')?.textContent).toBe('Mouvements de Riz');
    expect(r.querySelector('[aria-label="Mouvements de Riz"]')?.getAttribute('aria-pressed')).toBe('true');
    expect(navMouvements()).toBeNull();
    await cliquer(boutonNomme(r, 'Tous les articles'));
    await laisserFinir();
    expect(r.querySelector('.stocks h3')?.textContent).toBe('Derniers mouvements');

    expect(lues.map((d) => d.toString())).toEqual([
      'page=0&pageMouvements=0',
      'page=1&pageMouvements=0',
      'page=1&pageMouvements=1',
      'page=0&pageMouvements=0&magasinId=depot',
      'page=0&pageMouvements=0&magasinId=depot&articleId=a',
      'page=0&pageMouvements=0&magasinId=depot',
    ]);
  });
});
