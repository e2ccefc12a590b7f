// The edited list of obligations: from the server's records to the typed rows and back. Every
// check is the server's; an empty number field is sent as nothing, which keeps the stored value.
import type { Obligation, ObligationSaisie } from './types';

export function versSaisie(o: Obligation): ObligationSaisie {
  return {
    id: o.id,
    nom: o.nom,
    note: o.note,
    frequence: o.frequence,
    base: o.base,
    actif: o.actif,
    depuis: o.depuis,
    jour: String(o.jour),
    moisAnnuel: String(o.moisAnnuel || 4),
    taux: String(o.taux),
    montantFixe: String(o.montantFixe),
  };
}

function nombre(texte: string): number | null {
  return texte.trim() === '' ? null : Number(texte);
}

/** What the server receives for one row: the members a person can change. */
export function versEnvoi(s: ObligationSaisie): Record<string, unknown> {
  return {
    id: s.id,
    frequence: s.frequence,
    base: s.base,
    actif: s.actif,
    depuis: s.depuis,
    jour: nombre(s.jour),
    moisAnnuel: nombre(s.moisAnnuel),
    taux: nombre(s.taux),
    montantFixe: nombre(s.montantFixe),
  };
}

/**
 * The start the server gave an obligation just ticked, taken into the rows without touching
 * anything else: a field may have been typed into since the list was sent.
 */
export function avecDebuts(saisies: ObligationSaisie[], lues: Obligation[]): ObligationSaisie[] {
  return saisies.map((s) => {
    const lue = lues.find((o) => o.id === s.id);
    return s.depuis === '' && lue && lue.depuis !== '' ? { ...s, depuis: lue.depuis } : s;
  });
}
