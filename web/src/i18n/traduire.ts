// Every text shown on screen goes through t(). French is the source language: the French text is
// the key of the English and Hausa dictionaries. The language, the country and the dictionary
// are set once at start (installerLangue), before the first drawing, and stay for the life of
// the page: changing either choice reloads it.
import type { CodeLangue, PaysCourant } from './types';

export type Valeurs = Readonly<Record<string | number, string | number>>;

export type Dictionnaire = ReadonlyMap<string, string>;

/** The country used until the server says otherwise, and when it cannot be read. */
export const NIGER: PaysCourant = { code: 'NE', nom: 'Niger', drapeau: '🇳🇪', monnaie: 'FCFA', zone: 'sahel' };

const AUCUN: Dictionnaire = new Map();

let langue: CodeLangue = 'fr';
let pays: PaysCourant = NIGER;
let dictionnaire: Dictionnaire = AUCUN;

/** Fixes the language, country and dictionary; French uses no dictionary. */
export function installerLangue(code: CodeLangue, paysChoisi: PaysCourant, dico: Dictionnaire = AUCUN): void {
  langue = code;
  pays = paysChoisi;
  dictionnaire = code === 'fr' ? AUCUN : dico;
}

export function langueCourante(): CodeLangue {
  return langue;
}

export function paysCourant(): PaysCourant {
  return pays;
}

/** The dictionary in use: empty in French. */
export function dictionnaireCourant(): Dictionnaire {
  return dictionnaire;
}

const MARQUE = /\{([^{}]+)\}/g;

function remplir(texte: string, valeurs?: Valeurs): string {
  if (!valeurs) return texte;
  return texte.replace(MARQUE, (marque, cle: string) =>
    Object.prototype.hasOwnProperty.call(valeurs, cle) ? String(valeurs[cle]) : marque,
  );
}

function remplacerTout(texte: string, ancien: string, nouveau: string): string {
  return texte.split(ancien).join(nouveau);
}

/**
 * Currency and season adaptation: FCFA becomes the country's symbol when it has another; in
 * French for a tropical country, contre-saison and hivernage take the names used there.
 */
export function adapterTexte(texte: string, francais: boolean): string {
  let resultat = texte;
  if (pays.monnaie !== 'FCFA') resultat = remplacerTout(resultat, 'FCFA', pays.monnaie);
  if (francais && pays.zone === 'tropical' && (resultat.includes('ivernage') || resultat.includes('ontre-saison'))) {
    resultat = remplacerTout(resultat, 'Contre-saison', 'Saison sèche');
    resultat = remplacerTout(resultat, 'contre-saison', 'saison sèche');
    resultat = remplacerTout(resultat, 'Hivernage', 'Saison des pluies');
    resultat = remplacerTout(resultat, 'hivernage', 'saison des pluies');
  }
  return resultat;
}

/**
 * The text to show for a French source text: its translation (else the French text), each {1}
 * or {nom} replaced by its value in one pass (a value that itself looks like a placeholder is not
 * replaced again, and a placeholder with no value stays visible), then adapterTexte.
 */
export function t(texte: string, valeurs?: Valeurs): string {
  const traduit = dictionnaire.get(texte) ?? texte;
  return adapterTexte(remplir(traduit, valeurs), langue === 'fr');
}

/**
 * t() for a word whose translation depends on where it stands ("Actif" heading a balance sheet is
 * not "Actif" of a user): the entry "texte ⟨contexte⟩" when the dictionary has one, else t(texte).
 */
export function tDans(contexte: string, texte: string, valeurs?: Valeurs): string {
  const traduit = dictionnaire.get(`${texte} ⟨${contexte}⟩`) ?? dictionnaire.get(texte) ?? texte;
  return adapterTexte(remplir(traduit, valeurs), langue === 'fr');
}

/** t(x) when x is a text, x itself otherwise (catalogue labels, role names, legal forms). */
export function traduireSiTexte<T>(x: T): T | string {
  return typeof x === 'string' ? t(x) : x;
}

/** The names the program gives by default and the user may change; core/traduction.cpp keeps the same list. */
const NOMS_PAR_DEFAUT: ReadonlySet<string> = new Set(['Caisse', 'Mobile money', 'Banque', 'pièce']);

/**
 * A name as it is shown: one the program gave by default and the user has not changed (the
 * accounts "Caisse", "Mobile money" and "Banque", the unit "pièce") in the language; any other
 * name exactly as the user wrote it. The stored name itself never changes.
 */
export function nomAffiche(nom: string): string {
  return NOMS_PAR_DEFAUT.has(nom) ? t(nom) : nom;
}
