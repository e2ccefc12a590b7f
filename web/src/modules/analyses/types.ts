// What GET ecrans/analyses answers: every figure computed by the server for the chosen period.
// The margins, their rates, the gross margin and the rotation come only to a role that may see
// costs.

export type PeriodeAnalyse = 'mois' | 'trimestre' | 'annee' | 'annee-prec';

export interface MargeAffichee {
  cle: string;
  libelle: string;
  sansDetail: boolean;
  quantite: number;
  ventes: number;
  /** null: no known cost; absent for a role that may not see margins */
  marge?: number | null;
  pourcent?: number | null;
}

export interface ClientAffiche {
  clientId: string;
  nom: string | null;
  nombre: number;
  ventes: number;
  credit: number;
}

export interface ArticleDormant {
  articleId: string;
  nom: string;
  unite: string;
  quantite: number;
  derniereVente: string | null;
  depuis: string;
}

export interface DonneesAnalyses {
  periode: PeriodeAnalyse;
  debut: string;
  fin: string;
  jours: number;
  voirMarges: boolean;
  stats: {
    ventes: number;
    nombre: number;
    panierMoyen: number;
    du: number;
    delaiPaiement: number;
    marge?: number;
    pourcentMarge?: number | null;
    rotation?: number;
    joursDeStock?: number | null;
  };
  marges: MargeAffichee[];
  nombreMarges: number;
  clients: ClientAffiche[];
  douzeMois: { mois: string; ventes: number }[];
  /** Monday first */
  parJour: number[];
  dormants: ArticleDormant[];
}
