// Texts of the dashboard figures that are put together from several values.
import { formaterMontant, lireDate, localeCourante } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { CompteDisponible } from './types';

const joursLongs = new Map<string, Intl.DateTimeFormat>();

/** The weekday, the day and the month in full in the current locale: "mercredi 14 janvier". */
export function jourEnToutesLettres(jour: string): string {
  const date = lireDate(jour);
  if (!date) return '';
  const locale = localeCourante();
  let format = joursLongs.get(locale);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { weekday: 'long', day: 'numeric', month: 'long' });
    joursLongs.set(locale, format);
  }
  return format.format(date);
}

/** "Caisse 15 000 FCFA · Banque 0 FCFA": each account in use with its balance. */
export function ligneDesComptes(comptes: readonly CompteDisponible[]): string {
  return comptes.map((c) => `${c.nom} ${formaterMontant(c.solde)}`).join(' · ');
}

/** "{1} client(s) en retard", or "aucun retard" when nobody is late. */
export function ligneDesRetards(clientsEnRetard: number): string {
  return clientsEnRetard > 0 ? t('{1} client(s) en retard', { 1: clientsEnRetard }) : t('aucun retard');
}
