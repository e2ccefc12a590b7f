// The shapes the server sends and receives for the catalogue screen.
import type { EtatPage } from '../../commun/pagination';

export type TypeArticle = 'article' | 'service';

export interface FicheArticle {
  id: string;
  code: string;
  nom: string;
  type: TypeArticle | string;
  categorie: string;
  unite: string;
  prixVente: number;
  prixAchat: number;
  codeBarres: string;
  stockMin: number;
  stockMax: number;
  actif: boolean;
  creeLe: string;
}

/** One listed article with the figures the server derives for it. */
export interface LigneCatalogue extends FicheArticle {
  codeInterne: string;
  /** what its labels encode: the barcode, or the internal code */
  codeEtiquette: string;
  /** weighted average unit cost over all stores; 0 when unknown */
  coutMoyen: number;
  /** the selling price is below a known average cost */
  aPerte: boolean;
  /** quantity on hand over all stores; null for a service */
  enStock: number | null;
}

export interface MagasinChoix {
  id: string;
  code: string;
  nom: string;
}

export interface DonneesCatalogue extends EtatPage {
  /** one page of the articles the search keeps, in catalogue order */
  articles: LigneCatalogue[];
  parPage: number;
  /** how many articles the search keeps, over every page */
  nombreLignes: number;
  magasins: MagasinChoix[];
}

/** What the form holds while it is open: numbers as typed. */
export interface ValeursArticle {
  id?: string;
  /** the heading of an edit: code and name as stored when the form opened */
  titre?: string;
  nom: string;
  type: string;
  categorie: string;
  unite: string;
  prixVente: string;
  prixAchat: string;
  codeBarres: string;
  stockMin: string;
  stockMax: string;
  stockDepart: string;
  magasinId: string;
  actif: boolean;
}
