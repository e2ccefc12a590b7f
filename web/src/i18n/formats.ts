// Number, money and date texts for screens, in the locale of the current language (Intl). The
// program formats documents and CSV files with ICU; both give the same texts for the cases of
// core/vecteurs_formats.json.
import { langueCourante, paysCourant } from './traduire';

/** "en-GB" for English, "fr-FR" for French and Hausa. */
export function localeCourante(langue: string = langueCourante()): string {
  return langue === 'en' ? 'en-GB' : 'fr-FR';
}

interface FormatsDeLocale {
  entier: Intl.NumberFormat;
  decimal: Intl.NumberFormat;
  jour: Intl.DateTimeFormat;
  heure: Intl.DateTimeFormat;
  mois: Intl.DateTimeFormat;
  /** fixed here, not taken from the locale's date-time pattern, which engines of different ages write differently */
  entreJourEtHeure: string;
}

// Built once per locale: the time zone and the language do not change while the page lives.
const formats = new Map<string, FormatsDeLocale>();

function formatsDe(locale: string): FormatsDeLocale {
  let f = formats.get(locale);
  if (!f) {
    // 'negative' never shows a minus sign on a zero, which rounding may leave negative.
    const signe = { signDisplay: 'negative' } as unknown as Intl.NumberFormatOptions;
    f = {
      entier: new Intl.NumberFormat(locale, { maximumFractionDigits: 0, ...signe }),
      decimal: new Intl.NumberFormat(locale, { maximumFractionDigits: 3, ...signe }),
      jour: new Intl.DateTimeFormat(locale, { day: '2-digit', month: '2-digit', year: 'numeric' }),
      heure: new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }),
      mois: new Intl.DateTimeFormat(locale, { month: 'long', year: 'numeric' }),
      entreJourEtHeure: locale === 'en-GB' ? ', ' : ' ',
    };
    formats.set(locale, f);
  }
  return f;
}

/** Halves upward on the number itself; a non-number or non-finite value gives 0. */
function arrondiEntier(x: unknown): number {
  if (typeof x !== 'number' || !Number.isFinite(x)) return 0;
  let entier = Math.floor(x);
  // x − floor(x) is exact, unlike x + 0.5, which rounds 0.49999999999999994 up to 1.
  if (x - entier >= 0.5) entier += 1;
  return entier;
}

/**
 * x rounded to the nearest whole number (halves upward; a non-number or 0 gives 0), the
 * locale's grouping, a space and the currency symbol: "1 500 FCFA", "1,500 FCFA".
 */
export function formaterMontant(x: unknown): string {
  return `${formatsDe(localeCourante()).entier.format(arrondiEntier(x))} ${paysCourant().monnaie}`;
}

/** A quantity or other number: locale grouping and decimal separator, at most three decimals. */
export function formaterNombre(x: unknown): string {
  const n = typeof x === 'number' && Number.isFinite(x) ? x : 0;
  return formatsDe(localeCourante()).decimal.format(n);
}

function chiffres(texte: string | undefined): number {
  return texte === undefined ? 0 : Number(texte);
}

const JOURS_DU_MOIS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

function joursDuMois(annee: number, mois: number): number {
  const bissextile = (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0;
  return mois === 2 && bissextile ? 29 : JOURS_DU_MOIS[mois - 1];
}

/** Local wall-clock time; setFullYear keeps years below 100 as they are. */
function instantLocal(annee: number, mois: number, jour: number, h: number, mi: number, s: number, ms: number): Date {
  const d = new Date(2000, 0, 1, 12);
  d.setFullYear(annee, mois - 1, jour);
  d.setHours(h, mi, s, ms);
  return d;
}

const ISO = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})?)?$/;

/**
 * The instant a stored date stands for, as the program reads it: 10 characters are a calendar
 * date at 12:00 local time; a longer text is an ISO timestamp (zone Z, ±HH:MM, ±HHMM, or none
 * for local time). Null when unreadable.
 */
export function lireDate(valeur: unknown): Date | null {
  if (valeur instanceof Date) return Number.isNaN(valeur.getTime()) ? null : valeur;
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? new Date(valeur) : null;
  if (typeof valeur !== 'string') return null;
  const m = ISO.exec(valeur);
  if (!m || (valeur.length > 10 && m[4] === undefined)) return null;
  const [annee, mois, jour] = [chiffres(m[1]), chiffres(m[2]), chiffres(m[3])];
  if (mois < 1 || mois > 12 || jour < 1 || jour > joursDuMois(annee, mois)) return null;
  if (valeur.length === 10) return instantLocal(annee, mois, jour, 12, 0, 0, 0);
  const [h, mi, s] = [chiffres(m[4]), chiffres(m[5]), chiffres(m[6])];
  if (h > 23 || mi > 59 || s > 59) return null;
  // Only milliseconds are kept, as the program does.
  const ms = chiffres((m[7] ?? '').slice(0, 3).padEnd(3, '0'));
  const zone = m[8];
  if (zone === undefined) return instantLocal(annee, mois, jour, h, mi, s, ms);
  let decalage = 0;
  if (zone !== 'Z') {
    const [hz, mz] = [chiffres(zone.slice(1, 3)), chiffres(zone.slice(-2))];
    if (hz > 23 || mz > 59) return null;
    decalage = (zone[0] === '-' ? -1 : 1) * (hz * 60 + mz);
  }
  const d = new Date(0);
  d.setUTCFullYear(annee, mois - 1, jour);
  d.setUTCHours(h, mi - decalage, s, ms);
  return d;
}

/** Day, month, four-digit year, hours (00–23) and minutes, in local time; empty when unreadable. */
export function formaterDateHeure(t: unknown): string {
  const d = lireDate(t);
  if (!d) return '';
  const f = formatsDe(localeCourante());
  return f.jour.format(d) + f.entreJourEtHeure + f.heure.format(d);
}

/** The locale's short date; a calendar date shows its own day in any time zone. */
export function formaterDate(d: unknown): string {
  const date = lireDate(d);
  return date ? formatsDe(localeCourante()).jour.format(date) : '';
}

/** The full month name and the year of YYYY-MM (its first 7 characters): "mars 2025". */
export function formaterMois(m: unknown): string {
  if (typeof m !== 'string') return '';
  const lu = /^(\d{4})-(\d{2})$/.exec(m.slice(0, 7));
  if (!lu) return '';
  const [annee, mois] = [chiffres(lu[1]), chiffres(lu[2])];
  if (mois < 1 || mois > 12) return '';
  // The 15th stands for the month: no time zone can move it to a neighbouring month.
  return formatsDe(localeCourante()).mois.format(instantLocal(annee, mois, 15, 12, 0, 0, 0));
}
