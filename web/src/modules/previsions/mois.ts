// A month YYYY-MM as the forecasts' table and figures write it: the short month name and the
// two-digit year ("mars 26", "Mar 26").
import { t } from '../../i18n/traduire';

function moisCourts(): string[] {
  return [
    t('janv.'),
    t('févr.'),
    t('mars'),
    t('avr.'),
    t('mai'),
    t('juin'),
    t('juil.'),
    t('août'),
    t('sept.'),
    t('oct.'),
    t('nov.'),
    t('déc.'),
  ];
}

export function moisCourt(mois: string): string {
  const lu = /^(\d{4})-(\d{2})$/.exec(mois);
  if (!lu) return mois;
  const n = Number(lu[2]);
  if (n < 1 || n > 12) return mois;
  return `${moisCourts()[n - 1]} ${lu[1].slice(2)}`;
}
