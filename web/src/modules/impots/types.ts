// What the taxes screen receives from the server and sends back.

/** A tax obligation as the server stores it. */
export interface Obligation {
  id: string;
  nom: string;
  frequence: string;
  jour: number;
  moisAnnuel: number;
  base: string;
  taux: number;
  montantFixe: number;
  compte: string;
  actif: boolean;
  note: string;
  depuis: string;
}

/** One period of the calendar; its state and whether it can be paid come from the server. */
export interface LigneCalendrier {
  obligationId: string;
  nom: string;
  periode: string;
  debut: string;
  fin: string;
  echeance: string;
  enCours: boolean;
  estimation: number;
  etat: 'paye' | 'a-venir' | 'en-retard' | 'a-payer';
  libelleEtat: string;
  montantPaye: number;
  payable: boolean;
}

export interface Choix {
  valeur: string;
  libelle: string;
}

export interface DonneesImpots {
  aujourdhui: string;
  pays: { code: string; nom: string };
  obligations: Obligation[];
  calendrier: LigneCalendrier[];
  comptes: { id: string; nom: string }[];
  frequences: Choix[];
  bases: Choix[];
}

/** The calendar of a list, with that list as the server reads it. */
export interface Calendrier {
  obligations: Obligation[];
  calendrier: LigneCalendrier[];
}

/** A row of the "Mes impôts" table while it is edited: the number fields as typed. */
export interface ObligationSaisie {
  id: string;
  nom: string;
  note: string;
  frequence: string;
  base: string;
  actif: boolean;
  depuis: string;
  jour: string;
  moisAnnuel: string;
  taux: string;
  montantFixe: string;
}
