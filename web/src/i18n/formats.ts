// Number, money and date texts for screens, in the current language. Numbers are grouped by the
// locale (Intl); dates are put together here from the program's own month and weekday names (the
// French names, looked up in the dictionaries), never from an engine's whole-date format, which
// differs between engines and versions ("Wednesday, 30 December" in one, "Wednesday 30 December"
// in another). The program formats documents and CSV files the same way (core/formats.cpp); both
// give the same texts for the cases of core/vecteurs_formats.json.
//
// A negative amount or number is written with the minus sign U+2212 against its first digit
// ("−1 500 FCFA") in every language; CSV files carry plain numbers and keep the ASCII hyphen.
import { langueCourante, paysCourant, t } from './traduire';

/** The locale of number formats: "en-GB" for English, "fr-FR" for French and Hausa. */
export function localeCourante(langue: string = langueCourante()): string {
  return langue === 'en' ? 'en-GB' : 'fr-FR';
}

interface FormatsDeLocale {
  entier: Intl.NumberFormat;
  decimal: Intl.NumberFormat;
}

// Built once per locale: the language does not change while the page lives. The sign is written
// by nombreSigne, so the formatters only ever see magnitudes.
const formats = new Map<string, FormatsDeLocale>();

function formatsDe(locale: string): FormatsDeLocale {
  let f = formats.get(locale);
  if (!f) {
    f = {
      entier: new Intl.NumberFormat(locale, { maximumFractionDigits: 0 }),
      decimal: new Intl.NumberFormat(locale, { maximumFractionDigits: 3 }),
    };
    formats.set(locale, f);
  }
  return f;
}

const MOINS = '\u2212';

/**
 * The magnitude formatted, the minus sign in front when x is negative and the text is not all
 * zeros once rounded (-0.0001 shows "0"), and "+" in front of a positive one when asked.
 */
function nombreSigne(format: Intl.NumberFormat, x: number, plus = false): string {
  const texte = format.format(Math.abs(x));
  if (texte === '0') return texte;
  if (x < 0) return MOINS + texte;
  return plus && x > 0 ? `+${texte}` : texte;
}

/** Halves upward on the number itself; a non-number or non-finite value gives 0. */
function arrondiEntier(x: unknown): number {
  if (typeof x !== 'number' || !Number.isFinite(x)) return 0;
  let entier = Math.floor(x);
  // x − floor(x) is exact, unlike x + 0.5, which rounds 0.49999999999999994 up to 1.
  if (x - entier >= 0.5) entier += 1;
  return entier;
}

function montant(x: unknown, plus: boolean): string {
  return `${nombreSigne(formatsDe(localeCourante()).entier, arrondiEntier(x), plus)} ${paysCourant().monnaie}`;
}

/**
 * x rounded to the nearest whole number (halves upward; a non-number or 0 gives 0), the
 * locale's grouping, a space and the currency symbol: "1 500 FCFA", "1,500 FCFA", "−1 500 FCFA".
 */
export function formaterMontant(x: unknown): string {
  return montant(x, false);
}

/** The same with a sign in front of what is not zero, for money in and out: "+1 500 FCFA", "−1 500 FCFA". */
export function formaterMontantSigne(x: unknown): string {
  return montant(x, true);
}

/** A quantity or other number: locale grouping and decimal separator, at most three decimals. */
export function formaterNombre(x: unknown): string {
  const n = typeof x === 'number' && Number.isFinite(x) ? x : 0;
  return nombreSigne(formatsDe(localeCourante()).decimal, n);
}

/** The same with "+" in front of a positive number: a change of stock, a counting gap. */
export function formaterNombreSigne(x: unknown): string {
  const n = typeof x === 'number' && Number.isFinite(x) ? x : 0;
  return nombreSigne(formatsDe(localeCourante()).decimal, n, true);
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

// The French names are the keys of the dictionaries, which give the English and Hausa ones.
const MOIS = [
  'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin',
  'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre',
] as const;
const JOURS = ['Dimanche', 'Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi'] as const;

const MOIS_COURTS = [
  'janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.',
] as const;
const JOURS_COURTS = ['dim.', 'lun.', 'mar.', 'mer.', 'jeu.', 'ven.', 'sam.'] as const;

/** The short name of month 1 to 12 ("mars", "Mar", "Mar"); empty outside. */
export function nomCourtDuMois(mois: number): string {
  return mois >= 1 && mois <= 12 ? t(MOIS_COURTS[mois - 1]) : '';
}

/** The short name of a weekday, 0 for Sunday to 6 for Saturday ("lun.", "Mon", "Lit."). */
export function nomCourtDuJour(jour: number): string {
  return jour >= 0 && jour <= 6 ? t(JOURS_COURTS[jour]) : '';
}

/** French writes the names of months and days in small letters inside a date. */
function nomDansLaDate(francais: string): string {
  const nom = t(francais);
  return langueCourante() === 'fr' ? nom.charAt(0).toLowerCase() + nom.slice(1) : nom;
}

function nomDuMois(mois: number): string {
  return nomDansLaDate(MOIS[mois - 1]);
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

/** "14/03/2025": both locales of the interface write the day first, with four-digit years. */
function jourChiffre(d: Date): string {
  return `${deuxChiffres(d.getDate())}/${deuxChiffres(d.getMonth() + 1)}/${String(d.getFullYear()).padStart(4, '0')}`;
}

function heure(d: Date): string {
  return `${deuxChiffres(d.getHours())}:${deuxChiffres(d.getMinutes())}`;
}

/** English puts a comma between the date and the time; French and Hausa a space. */
function entreJourEtHeure(): string {
  return langueCourante() === 'en' ? ', ' : ' ';
}

/** Day, month, four-digit year, hours (00–23) and minutes, in local time; empty when unreadable. */
export function formaterDateHeure(date: unknown): string {
  const d = lireDate(date);
  return d ? jourChiffre(d) + entreJourEtHeure() + heure(d) : '';
}

/** Day and month, then the time, as formaterDateHeure without the year: "14/03 10:26". */
export function formaterJourEtHeure(date: unknown): string {
  const d = lireDate(date);
  return d ? `${deuxChiffres(d.getDate())}/${deuxChiffres(d.getMonth() + 1)}${entreJourEtHeure()}${heure(d)}` : '';
}

/** The short date "01/03/2025"; a calendar date shows its own day in any time zone. */
export function formaterDate(d: unknown): string {
  const date = lireDate(d);
  return date ? jourChiffre(date) : '';
}

/** The weekday, the day and the month in full: "mercredi 30 décembre", "Laraba 30 Disamba". */
export function formaterJourLong(jour: unknown): string {
  const d = lireDate(jour);
  return d ? `${nomDansLaDate(JOURS[d.getDay()])} ${d.getDate()} ${nomDuMois(d.getMonth() + 1)}` : '';
}

/** The day, the month in full and the year, then the time: "30 décembre 2026 à 12:11". */
export function formaterDateLongue(date: unknown): string {
  const d = lireDate(date);
  if (!d) return '';
  return t('{1} à {2}', { 1: `${d.getDate()} ${nomDuMois(d.getMonth() + 1)} ${d.getFullYear()}`, 2: heure(d) });
}

/** The month's name in full and the year of YYYY-MM (its first 7 characters): "mars 2025". */
export function formaterMois(m: unknown): string {
  if (typeof m !== 'string') return '';
  const lu = /^(\d{4})-(\d{2})$/.exec(m.slice(0, 7));
  if (!lu) return '';
  const [annee, mois] = [chiffres(lu[1]), chiffres(lu[2])];
  if (mois < 1 || mois > 12) return '';
  return `${nomDuMois(mois)} ${annee}`;
}
