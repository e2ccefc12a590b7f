// The shapes the server sends for the two tabs of "Ventes & achats".
import type { ArticleEditeur, LigneEditee } from '../../commun/editeur-lignes';
import type { EtatPage } from '../../commun/pagination';

export type Periode = 'jour' | 'semaine' | 'mois' | 'tout';

export interface ResumeVentes {
  ventes: number;
  nombre: number;
  encaisse: number;
  credits: number;
  panierMoyen: number;
}

/** A line as the register shows it, with its amount computed by the server. */
export interface LigneMontant {
  quantite: number;
  libelle: string;
  montant: number;
}

export interface LigneRegistre {
  id: string;
  numero: string;
  date: string;
  /** empty for a walk-in client */
  nomClient: string;
  /** the lines as "quantity × label", joined */
  articles: string;
  lignes: LigneMontant[];
  total: number;
  paye: number;
  reste: number;
  mode: string;
  annulee: boolean;
  motifAnnulation: string;
}

export interface DonneesRegistre {
  periode: Periode;
  /** over every sale of the period, whatever the search and the page */
  resume: ResumeVentes;
  /** the rows of the page shown */
  ventes: LigneRegistre[];
  /** the page shown, from 0, of `pages`; `parPage` rows a page, `nombreLignes` over all pages */
  page: number;
  pages: number;
  parPage: number;
  nombreLignes: number;
}

export type TypeDocument = 'devis' | 'commande';

export interface DocumentListe {
  id: string;
  type: TypeDocument;
  numero: string;
  date: string;
  clientId: string | null;
  lignes: LigneEditee[];
  /** the amount of each line, in order */
  montants: number[];
  remise: number;
  total: number;
  validite: string | null;
  statut: 'ouvert' | 'converti' | 'annulé' | string;
  venteNumero?: string;
  /** empty for a walk-in client */
  nomClient: string;
  /** French label of the state, translated for display */
  libelleEtat: string;
}

export interface ClientChoix {
  id: string;
  nom: string;
}

export interface DonneesDocuments extends EtatPage {
  /** one page of the documents, newest first */
  documents: DocumentListe[];
  parPage: number;
  nombreLignes: number;
  /** over every document: how many, and those still open with the sum of their totals */
  totaux: { nombre: number; ouverts: number; totalOuverts: number };
  clients: ClientChoix[];
  articles: ArticleEditeur[];
}

export interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}
