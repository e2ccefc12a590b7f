// Between the client form's typed values and the record the server saves.
import type { FicheClient, ValeursClient } from './types';

export const VALEURS_NOUVEAU_CLIENT: ValeursClient = { nom: '', telephone: '', adresse: '', plafond: '0', note: '' };

export function valeursDe(c: FicheClient): ValeursClient {
  return {
    id: c.id,
    nom: c.nom,
    telephone: c.telephone ?? '',
    adresse: c.adresse ?? '',
    plafond: String(c.plafond ?? 0),
    note: c.note ?? '',
  };
}

/** An empty or unreadable number counts as 0; the server stores a negative ceiling as 0. */
export function lireNombre(texte: string): number {
  if (texte.trim() === '') return 0;
  const x = Number(texte);
  return Number.isFinite(x) ? x : 0;
}

/** The arguments of the save: the typed fields, with the id only for an edit. */
export function argumentsClient(v: ValeursClient): { client: Record<string, unknown> } {
  const client: Record<string, unknown> = {
    nom: v.nom,
    telephone: v.telephone,
    adresse: v.adresse,
    plafond: lireNombre(v.plafond),
    note: v.note,
  };
  if (v.id !== undefined) client.id = v.id;
  return { client };
}

