// What the legal-documents screen reads from the server.
import type { Professionnel, SourceFiche } from '../creation/encadre-source';

export type EtatPiece = 'sans-date' | 'expire' | 'bientot' | 'valide';

export interface Piece {
  id: string;
  type: string;
  libelleType: string;
  titre: string;
  numero: string;
  delivreLe: string;
  expireLe: string;
  note: string;
  fichier: string | null;
  etat: EtatPiece;
  /** days from today to the end of validity; null without a date */
  jours: number | null;
}

export interface TypeDocument {
  cle: string;
  libelle: string;
}

export interface Fiche {
  id: string;
  titre: string;
  resume: string;
  paragraphes: string[];
  source: SourceFiche;
}

export interface ChampModele {
  nom: string;
  libelle: string;
  genre: 'texte' | 'date' | 'nombre';
}

export interface Modele {
  id: string;
  titre: string;
  description: string;
  champs: ChampModele[];
}

export interface DonneesJuridique {
  pieces: Piece[];
  types: TypeDocument[];
  extensions: string[];
  fiches: Fiche[];
  modeles: Modele[];
  professionnels: Professionnel[];
}
