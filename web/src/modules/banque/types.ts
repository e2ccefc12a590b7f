// What the loans screen and its computations answer: every figure is the server's.
export interface LigneEcheance {
  n: number;
  /** YYYY-MM-DD */
  date: string;
  capital: number;
  interets: number;
  total: number;
  /** capital still due after this instalment */
  restant: number;
}

export interface PretEcran {
  id: string;
  numero: string;
  preteur: string;
  compteId: string;
  nomCompte: string;
  montant: number;
  tauxAnnuel: number;
  dureeMois: number;
  annule: boolean;
  restantDu: number;
  coutTotal: number;
  nombreEcheances: number;
  nombrePayees: number;
  /** the first unpaid row, null once all are paid */
  prochaine: LigneEcheance | null;
}

export interface CompteBanque {
  id: string;
  nom: string;
  type: string;
}

export interface DonneesBanque {
  aujourdhui: string;
  /** the dialog's default first instalment: one month after today */
  premiereEcheance: string;
  capitalRestantDu: number;
  pretsEnCours: number;
  prets: PretEcran[];
  /** the active accounts, in stored order */
  comptes: CompteBanque[];
  compteParDefaut: string;
}

export interface Apercu {
  /** the first row's total */
  echeance: number;
  interets: number;
  /** interest plus fees */
  cout: number;
}

export interface ReponseApercu {
  apercu: Apercu | null;
  /** what is missing or wrong, in French, when there is no preview */
  message: string | null;
}

export interface EcheancierPret {
  id: string;
  numero: string;
  preteur: string;
  nomFichier: string;
  lignes: (LigneEcheance & { payee: boolean })[];
}

/** The new-loan dialog's fields as typed. */
export interface ValeursPret {
  preteur: string;
  montant: string;
  tauxAnnuel: string;
  dureeMois: string;
  premiereEcheance: string;
  methode: 'annuites' | 'capital-constant';
  frais: string;
  compteId: string;
  argentRecu: boolean;
}
