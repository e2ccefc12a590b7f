// What the staff screen reads from the server (GET /api/ecrans/personnel).

export type TypePaie = 'mensuel' | 'journalier' | 'tache';
export type Marque = '' | 'present' | 'absent' | 'demi';

export interface Employe {
  id: string;
  code: string;
  nom: string;
  poste: string;
  telephone: string;
  typePaie: TypePaie;
  montantBase: number;
  uniteTache: string;
  dateEntree: string;
  numeroCnss: string;
  actif: boolean;
  note: string;
  /** what is still to be deducted from the next pays */
  resteAvance: number;
}

export interface ComptePresences {
  presents: number;
  absents: number;
  demis: number;
  saisis: number;
  /** present days plus half the half days */
  total: number;
}

export interface JourGrille {
  jour: number;
  date: string;
  dimanche: boolean;
}

export interface LigneGrille {
  employeId: string;
  nom: string;
  /** day of the month → mark; a day not noted is absent */
  jours: Record<string, Marque>;
  compte: ComptePresences;
}

export interface Avance {
  id: string;
  numero: string;
  date: string;
  employeId: string;
  nom: string;
  montant: number;
  mode: 'totalite' | 'tranches';
  tranche: number;
}

export interface Tache {
  id: string;
  employeId: string;
  nom: string;
  date: string;
  quantite: number;
  unite: string;
  note: string;
}

export interface CompteVersement {
  id: string;
  nom: string;
  type: string;
}

export interface DonneesPersonnel {
  mois: string;
  moisCourant: string;
  aujourdhui: string;
  employes: Employe[];
  jours: JourGrille[];
  grille: LigneGrille[];
  /** the mark each click gives after each mark, as the server's rule says */
  cycle: Record<Marque, Marque>;
  avances: Avance[];
  nombreAvances: number;
  taches: Tache[];
  ongletTaches: boolean;
  comptes: CompteVersement[];
  compteParDefaut: string;
}
