// What GET ecrans/finances answers: every figure is computed by the server.
export type Periode = 'jour' | 'semaine' | 'mois' | 'tout';
export type TypeSaisi = 'depense' | 'retrait' | 'apport' | 'transfert' | 'autre-recette';

export interface CompteFinances {
  id: string;
  code: string;
  nom: string;
  type: string;
  libelleType: string;
  soldeOuverture: number;
  actif: boolean;
  solde: number;
  /** an active cash account: the only kind that is counted */
  peutCompter: boolean;
}

export interface LigneBenefice {
  cle: string;
  libelle: string;
  /** "" for the sales, "+", "−", "±", or "=" for the total row */
  signe: string;
  montant: number;
}

export interface DetailBenefice {
  benefice: number;
  lignes: LigneBenefice[];
}

export interface LigneFlux {
  id: string;
  date: string;
  compteId: string;
  nomCompte: string;
  montant: number;
  nature: string;
  libelleNature: string;
  libelle: string;
  afficherLibelle: boolean;
  reference: string;
  /** set only when this screen offers to cancel the row's operation */
  operationId: string | null;
  annulable: boolean;
}

export interface DonneesFinances {
  periode: Periode;
  aujourdhui: string;
  comptes: CompteFinances[];
  compteParDefaut: string;
  tresorerie: number;
  entrees: number;
  sorties: number;
  benefice: DetailBenefice;
  flux: LigneFlux[];
  nombreFlux: number;
  categories: { id: string; nom: string }[];
  typesCompte: { type: string; libelle: string }[];
}

/** The account dialog's values; no id for a new account. */
export interface ValeursCompte {
  id?: string;
  nom: string;
  type: string;
  soldeOuverture: string;
  actif: boolean;
}
