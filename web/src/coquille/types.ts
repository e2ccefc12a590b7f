// The shapes the server sends for the application shell (GET /api/ecrans/coquille).

export interface Structure {
  nom: string;
  type: string;
  region: string;
  commune: string;
  responsable: string;
}

export interface Espace {
  nom: string;
  couleur: string;
  /** bright tone, e.g. "#0180cb" */
  vif: string;
  /** text tone, e.g. "#016aa8" */
  texte: string;
}

export interface ModuleCatalogue {
  id: string;
  label: string;
  description: string;
  route: string;
  icon: string;
  espace: string;
  etape: number;
  /** false when the role of the signed-in user may not open it */
  ouvrable: boolean;
}

/** A user as the shell and the sign-in screen see it (never the PIN digest). */
export interface Utilisateur {
  id: string;
  prenom: string;
  nom: string;
  identifiant: string;
  role: string;
}

/** The sensitive actions the current role may take. */
export interface Permissions {
  annuler: boolean;
  voirMarges: boolean;
  voirSalaires: boolean;
  superviser: boolean;
}

export interface DonneesCoquille {
  produit: string;
  version: string;
  structure: Structure;
  formesJuridiques: string[];
  espaces: Espace[];
  modules: ModuleCatalogue[];
  /** the signed-in user, or null when nobody is signed in */
  utilisateur: Utilisateur | null;
  /** an active owner with a PIN exists: sign-in and the lock are in force */
  proprietaireAvecPin: boolean;
  /** this session must sign in before anything else is shown */
  connexionRequise: boolean;
  /** the role the server applies to this session */
  role: string;
  peut: Permissions;
  alertes: number;
  verrouillageMinutes: number;
}
