// Texts of the two tabs that are worth testing apart from the screens.
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DocumentListe, LigneMontant } from './types';

/** "2 × Riz (5 000 FCFA), 1 × Sel (200 FCFA)": what a sale or document holds. */
export function lignesAvecMontants(lignes: readonly LigneMontant[]): string {
  return lignes
    .map((l) => `${formaterNombre(l.quantite)} × ${l.libelle} (${formaterMontant(l.montant)})`)
    .join(', ');
}

/** "En attente", "Facturé (FAC-2026-000001)" or "Annulé", translated. */
export function etatDocument(d: Pick<DocumentListe, 'statut' | 'libelleEtat' | 'venteNumero'>): string {
  const libelle = t(d.libelleEtat);
  return d.statut === 'converti' && d.venteNumero ? `${libelle} (${d.venteNumero})` : libelle;
}

/** The amount typed in a field: null when empty (the caller gives it its meaning). */
export function montantSaisi(texte: string): number | null {
  if (texte.trim() === '') return null;
  const n = Number(texte);
  return Number.isFinite(n) ? n : null;
}
