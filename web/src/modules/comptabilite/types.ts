// What GET /api/ecrans/comptabilite answers: the period's journal lines (capped), their totals
// and the balance of the accounts over the same lines.

export interface LigneJournal {
  date: string;
  journal: string;
  piece: string;
  compte: string;
  /** French title (exact number, else its first three characters), translated on screen */
  intitule: string;
  /** title of the exact number only, for the tooltip */
  intituleExact: string;
  libelle: string;
  debit: number;
  credit: number;
}

export interface LigneBalance {
  compte: string;
  libelle: string;
  debit: number;
  credit: number;
  solde: number;
}

export interface DonneesComptabilite {
  annee: number;
  mois: number;
  annees: number[];
  lignes: LigneJournal[];
  nombreLignes: number;
  totalDebit: number;
  totalCredit: number;
  equilibre: boolean;
  balance: LigneBalance[];
  totalBalance: { debit: number; credit: number; solde: number };
}

export interface FichierCsv {
  nomFichier: string;
  contenu: string;
}
