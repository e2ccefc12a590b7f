// The register's cart kept in the page's memory, outside the screen: opening Clients, locking
// the session or signing in again draws the register anew, and the cart filled before must be
// there, lines, discount, client, mode, received amount and store alike, until the sale is
// validated or the seller empties it. Nothing is written to disk: a restart starts afresh.
//
// Each signed-in user has a cart of their own. A sale is recorded under the name of the user
// signed in when it is validated, so a colleague who signs in at the same till starts from an
// empty cart instead of validating, under their own name, lines they did not ring up; the first
// seller finds theirs again on signing back in.
import { useState } from 'preact/hooks';
import type { LignePanier, VenteEnregistree } from './types';

export const MODE_DEFAUT = 'Espèces';

export interface PanierGarde {
  lignes: LignePanier[];
  /** the discount field as typed */
  remise: string;
  /** the chosen client, '' for a walk-in client */
  clientId: string;
  mode: string;
  /** the received field as typed, '' when empty */
  recu: string;
  /** the store chosen, '' for the default one */
  magasinId: string;
  /** the sale just validated, whose printouts are offered */
  derniere: VenteEnregistree | null;
}

export const PANIER_VIDE: PanierGarde = {
  lignes: [],
  remise: '0',
  clientId: '',
  mode: MODE_DEFAUT,
  recu: '',
  magasinId: '',
  derniere: null,
};

/** Keyed by the signed-in user's id ('' while nobody is signed in). */
const paniers = new Map<string, PanierGarde>();

export function panierDe(utilisateur: string): PanierGarde {
  return paniers.get(utilisateur) ?? PANIER_VIDE;
}

export function garderPanier(utilisateur: string, panier: PanierGarde): void {
  paniers.set(utilisateur, panier);
}

/**
 * The user's cart and how to change it. The kept cart is the one truth: each change is applied
 * to it at once, so that it survives the screen even when the change comes from an answer that
 * arrives after the seller left the register.
 */
export function usePanierGarde(utilisateur: string): [PanierGarde, (changement: (p: PanierGarde) => PanierGarde) => void] {
  const [, redessiner] = useState(0);
  const modifier = (changement: (p: PanierGarde) => PanierGarde) => {
    garderPanier(utilisateur, changement(panierDe(utilisateur)));
    redessiner((n) => n + 1);
  };
  return [panierDe(utilisateur), modifier];
}
