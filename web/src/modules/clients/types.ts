// The shapes the server sends and receives for the clients screen.

export interface FicheClient {
  id: string;
  code: string;
  nom: string;
  telephone: string;
  adresse: string;
  /** credit ceiling in FCFA; 0 = none */
  plafond: number;
  note: string;
  creeLe: string;
}

/** One listed client with what it owes, as the server computed it. */
export interface LigneClient {
  client: FicheClient;
  du: number;
  /** due date YYYY-MM-DD of the oldest unsettled sale; null when nothing is owed */
  echeance: string | null;
  joursRetard: number;
  /** something is owed and its due date is past */
  enRetard: boolean;
}

export interface StatistiquesClients {
  totalARecevoir: number;
  enRetard: number;
  clientsEnRetard: number;
  clients: number;
}

export interface DonneesClients {
  statistiques: StatistiquesClients;
  /** already searched, filtered and ordered */
  clients: LigneClient[];
}

export type Filtre = 'tous' | 'credit' | 'retard';

/** A sale (cancelled ones included) or a payment of the client, newest first. */
export interface OperationClient {
  date: string;
  vente: boolean;
  numero: string;
  annulee: boolean;
  /** the sale's total; null for a payment */
  montant: number | null;
  paye: number;
}

export interface DetailClient {
  client: FicheClient;
  operations: OperationClient[];
}

/** What the client form holds while it is open: numbers as typed. */
export interface ValeursClient {
  id?: string;
  nom: string;
  telephone: string;
  adresse: string;
  plafond: string;
  note: string;
}

export interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}
