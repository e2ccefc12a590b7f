// Texts of the dashboard figures that are put together from several values.
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { CompteDisponible } from './types';

/** "Caisse 15 000 FCFA · Banque 0 FCFA": each account in use with its balance. */
export function ligneDesComptes(comptes: readonly CompteDisponible[]): string {
  return comptes.map((c) => `${nomAffiche(c.nom)} ${formaterMontant(c.solde)}`).join(' · ');
}

/** "{1} client(s) en retard", or "aucun retard" when nobody is late. */
export function ligneDesRetards(clientsEnRetard: number): string {
  return clientsEnRetard > 0 ? t('{1} client(s) en retard', { 1: clientsEnRetard }) : t('aucun retard');
}
