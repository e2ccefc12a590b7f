// The shapes the server sends and receives for the customer messages screen.

export interface ModeleSms {
  id: string;
  /** French title, translated at display */
  titre: string;
  /** whether the template goes to the clients late in paying */
  credit: boolean;
  fr: string;
  ha: string;
}

/** A client the current template is offered to. */
export interface Destinataire {
  id: string;
  nom: string;
  /** international form, or null when the number is missing or invalid */
  telephone: string | null;
  du: number;
  joursRetard: number;
  plusAncienne: string | null;
}

export interface CompteurSms {
  caracteres: number;
  sms: number;
  unicode: boolean;
}

/** The recipients, the number of messages and the first one's text, for the current form. */
export interface VueMessages {
  destinataires: Destinataire[];
  nombre: number;
  apercu: string | null;
  compteur: CompteurSms | null;
}

export interface ResumeLot {
  id: string;
  cree: string;
  nature: string;
  nombre: number;
}

export interface DonneesMessages extends VueMessages {
  modeles: ModeleSms[];
  entreprise: string;
  lots: ResumeLot[];
}

export interface LotPrepare {
  lot: ResumeLot;
  fichier: { nom: string; contenu: string };
  /** the texts of the lot's QR codes, in order; each is drawn when shown */
  codes: string[];
  lots: ResumeLot[];
}

export type Langue = 'fr' | 'ha';
