// What GET /api/ecrans/stocks answers: every figure is computed by the server.
import type { EtatPage } from '../../commun/pagination';

export interface MagasinStock {
  id: string;
  code: string;
  nom: string;
  actif: boolean;
}

export interface LigneStock {
  id: string;
  code: string;
  nom: string;
  unite: string;
  prixAchat: number;
  stockMin: number;
  stockMax: number;
  quantite: number;
  coutMoyen: number;
  etat: string;
  libelleEtat: string;
  classeEtat: string;
  aCommander: number;
  valeur: number;
}

export interface MouvementRecent {
  id: string;
  date: string;
  articleId: string;
  article: string;
  type: string;
  libelle: string;
  magasin: string;
  quantite: number;
  reference: string;
  note: string;
}

export interface MotifSortie {
  type: string;
  libelle: string;
}

/** One page of a list the server pages, with how many rows the whole list holds. */
export interface PageListe extends EtatPage {
  parPage: number;
  nombreLignes: number;
}

export interface DonneesStocks {
  magasins: MagasinStock[];
  magasinId: string;
  /** over every stocked article, whatever the page */
  statistiques: { valeur: number; aRacheter: number; stockes: number };
  /** one page of the stocked articles, in catalogue order */
  articles: LigneStock[];
  pageArticles: PageListe;
  /** one page of the movements (of the store, and of one article when one is chosen), newest first */
  mouvements: MouvementRecent[];
  pageMouvements: PageListe;
  /** the article whose movements are listed, or null for every article */
  articleMouvements: { id: string; nom: string } | null;
  motifs: MotifSortie[];
}

/** The dialog opened by a row button. */
export type SorteMouvement = 'entree' | 'sortie' | 'transfert';
