// A month YYYY-MM as the forecasts' table and figures write it: the short month name and the
// two-digit year ("mars 26", "Mar 26").
import { nomCourtDuMois } from '../../i18n/formats';

export function moisCourt(mois: string): string {
  const lu = /^(\d{4})-(\d{2})$/.exec(mois);
  if (!lu) return mois;
  const n = Number(lu[2]);
  if (n < 1 || n > 12) return mois;
  return `${nomCourtDuMois(n)} ${lu[1].slice(2)}`;
}
