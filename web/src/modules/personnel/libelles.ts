// The texts the staff screen shows for the pay types.
import { t, tDans } from '../../i18n/traduire';
import type { Employe, TypePaie } from './types';

export const TYPES_PAIE: readonly { id: TypePaie; libelle: string }[] = [
  { id: 'mensuel', libelle: 'Salaire mensuel' },
  { id: 'journalier', libelle: 'Payé à la journée' },
  { id: 'tache', libelle: 'Payé à la tâche' },
];

export function libelleTypePaie(type: TypePaie): string {
  return t(TYPES_PAIE.find((x) => x.id === type)?.libelle ?? 'Salaire mensuel');
}

/** What the amount is for: "jour", the unit of work ("unité" without one) or "mois". */
export function periodeDuMontant(e: Pick<Employe, 'typePaie' | 'uniteTache'>): string {
  if (e.typePaie === 'journalier') return t('jour');
  if (e.typePaie === 'tache') return e.uniteTache.trim() !== '' ? e.uniteTache : t('unité');
  return tDans('par', 'mois');
}

/** The label of the amount field of the employee form, by pay type. */
export function libelleMontant(type: TypePaie): string {
  if (type === 'journalier') return t("Salaire d'une journée (FCFA)");
  if (type === 'tache') return t("Prix d'une unité de travail (FCFA)");
  return t('Salaire mensuel brut (FCFA)');
}
