// The shapes the server sends for the SYSCOHADA statements screen.

export type ClePeriode = 'mois' | 'trimestre' | 'annee' | 'annee-prec';

export interface PeriodeEtats {
  cle: ClePeriode;
  /** French label of the period, translated for display */
  libelle: string;
  /** first day, YYYY-MM-DD */
  debut: string;
  /** first day after the period, YYYY-MM-DD */
  fin: string;
  /** the day of the balance sheet: the day before `fin` */
  jourBilan: string;
}

/** One row of the income statement; `valeur` is the figure to show (charges already negative). */
export interface LigneCompteResultat {
  champ: string;
  libelle: string;
  sorte: 'produit' | 'charge' | 'sous-total';
  valeur: number;
}

/** One row of the balance sheet or of the cash-flow statement. */
export interface LigneEtat {
  libelle: string;
  valeur: number;
  /** a bold total row */
  total: boolean;
}

export interface DonneesEtats {
  periode: PeriodeEtats;
  chiffres: {
    resultatNet: number;
    fondsRoulement: number;
    besoinFondsRoulement: number;
    tresorerieNette: number;
  };
  compteDeResultat: LigneCompteResultat[];
  bilan: { actif: LigneEtat[]; passif: LigneEtat[]; equilibre: boolean };
  flux: LigneEtat[];
}

export interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}
