// The shapes the server sends and receives for the suppliers screen.
import type { ArticleEditeur } from '../../commun/editeur-lignes';
import type { EtatPage } from '../../commun/pagination';

export interface Fournisseur {
  id: string;
  code: string;
  nom: string;
  telephone: string;
  adresse: string;
  note: string;
  creeLe: string;
  /** what is still owed to this supplier, FCFA */
  du: number;
  /** due date YYYY-MM-DD of the oldest purchase not covered; null when nothing is owed */
  echeance: string | null;
}

export interface LigneAchat {
  articleId: string;
  libelle: string;
  quantite: number;
  prixUnitaire: number;
}

export interface Achat {
  id: string;
  numero: string;
  date: string;
  fournisseurId: string;
  magasinId: string;
  lignes: LigneAchat[];
  frais: number;
  total: number;
  paye: number;
  mode: string;
  echeance: string | null;
  note: string;
  annule: boolean;
  motifAnnulation?: string;
  /** the supplier's name */
  fournisseur: string;
  /** the lines as "quantity × label" joined by ", " */
  articles: string;
}

export interface PaiementFournisseur {
  id: string;
  numero: string;
  date: string;
  fournisseurId: string;
  montant: number;
  mode: string;
  note: string;
  /** the supplier's name */
  fournisseur: string;
}

/** Where a list the server pages stands: its page (from 0), pages, page size and row count. */
export interface PageListe extends EtatPage {
  parPage: number;
  nombreLignes: number;
}

export interface Magasin {
  id: string;
  code: string;
  nom: string;
}

export interface DonneesFournisseurs {
  statistiques: { dettes: number; achatsMois: number; fournisseurs: number };
  fournisseurs: Fournisseur[];
  /** the supplier the two lists are narrowed to, or null for every supplier */
  fournisseurId: string | null;
  /** one page of the purchases, newest first */
  achats: Achat[];
  pageAchats: PageListe;
  /** over every purchase of the lists: how many, and the sums of those not cancelled */
  totauxAchats: { nombre: number; total: number; paye: number };
  /** one page of the supplier payments, newest first */
  paiements: PaiementFournisseur[];
  pagePaiements: PageListe;
  totauxPaiements: { nombre: number; montant: number };
  magasins: Magasin[];
  articles: ArticleEditeur[];
}

/** What the live total of the purchase form shows, as the server computed it. */
export interface MontantsAchat {
  total: number;
  paye: number;
  dette: number;
}

export type ModePaiement = 'Espèces' | 'Mobile money' | 'Banque' | 'Crédit';

export const MODES_ACHAT: readonly ModePaiement[] = ['Espèces', 'Mobile money', 'Banque', 'Crédit'];
export const MODES_PAIEMENT: readonly ModePaiement[] = ['Espèces', 'Mobile money', 'Banque'];
