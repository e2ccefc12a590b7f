// The date of a movement in the recent list: day, month, hour and minute, two digits each, in
// local time ("14/03 09:26").
import { lireDate } from '../../i18n/formats';

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

export function dateCourte(iso: unknown): string {
  const d = lireDate(iso);
  if (!d) return '';
  return `${deuxChiffres(d.getDate())}/${deuxChiffres(d.getMonth() + 1)} ${deuxChiffres(d.getHours())}:${deuxChiffres(d.getMinutes())}`;
}
