// The shapes the server sends and receives for the users screen.

export type FiltreStatut = 'Tous' | 'Actif' | 'Suspendu';

export interface FicheUtilisateur {
  id: string;
  nom: string;
  prenom: string;
  identifiant: string;
  fonction: string;
  structure: string;
  role: string;
  statut: string;
  createdAt: string;
  /** a PIN is set (the digest itself never leaves the server) */
  aPin: boolean;
}

export interface Role {
  nom: string;
  description: string;
}

export interface DonneesUtilisateurs {
  /** the users that match the search and the status filter, in list order */
  utilisateurs: FicheUtilisateur[];
  compteurs: { enregistres: number; actifs: number; administrateurs: number };
  roles: Role[];
  gerantVoitSalaires: boolean;
  verrouillageMinutes: number;
  connexionActive: boolean;
  utilisateurCourantId: string | null;
}

/** The editable part of a user, as the form holds it. */
export interface ValeursFormulaire {
  id?: string;
  nom: string;
  prenom: string;
  identifiant: string;
  fonction: string;
  structure: string;
  role: string;
  pin: string;
  confirmation: string;
}

export interface ReponseEnregistrement {
  utilisateur: FicheUtilisateur;
  /** present only when this save has just made the owner's recovery code */
  codeSecours?: string;
}

export interface ReglagesUtilisateurs {
  gerantVoitSalaires: boolean;
  verrouillageMinutes: number;
}
