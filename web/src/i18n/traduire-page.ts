// The page translator: texts that reach the page without passing through t() (sentences raised
// by the business rules in French, data labels) are translated where they stand, and so is every
// later change. Started once on the document body, only when the language is not French.
import { dictionnaireCourant, type Dictionnaire } from './traduire';

const ZONES_EXCLUES = 'textarea, script, style, code, [contenteditable], [data-sans-traduction]';
const ATTRIBUTS = ['placeholder', 'title', 'aria-label', 'alt'];
const SEPARATEUR = ' · ';
// A run of characters that are neither letters nor digits (emoji, bullet, symbol, spaces), then
// a text that starts with a letter.
const PREFIXE_SYMBOLE = /^([^\p{L}\p{N}]+)(\p{L}[\s\S]*)$/u;

/**
 * The translated value, or null to leave it as it is: the trimmed text when the dictionary has
 * it; else a leading run of symbols kept before the translated rest; else the " · " pieces, each
 * translated when the dictionary has it. A text that is already a translation stays.
 */
export function traduireValeur(valeur: string, dictionnaire: Dictionnaire, traductions: ReadonlySet<string>): string | null {
  const f = valeur.trim();
  if (!f || traductions.has(f)) return null;
  let traduit: string | undefined;
  const entiere = dictionnaire.get(f);
  if (entiere !== undefined) {
    traduit = entiere;
  } else {
    const symbole = PREFIXE_SYMBOLE.exec(f);
    const reste = symbole ? dictionnaire.get(symbole[2]) : undefined;
    if (symbole && reste !== undefined) {
      traduit = symbole[1] + reste;
    } else if (f.includes(SEPARATEUR)) {
      const morceaux = f.split(SEPARATEUR);
      if (morceaux.some((m) => dictionnaire.has(m))) {
        traduit = morceaux.map((m) => dictionnaire.get(m) ?? m).join(SEPARATEUR);
      }
    }
  }
  if (traduit === undefined || traduit === f) return null;
  const debut = valeur.length - valeur.trimStart().length;
  const fin = valeur.trimEnd().length;
  return valeur.slice(0, debut) + traduit + valeur.slice(fin);
}

function exclu(noeud: Node): boolean {
  const element = noeud instanceof Element ? noeud : noeud.parentElement;
  return element !== null && element.closest(ZONES_EXCLUES) !== null;
}

/**
 * Translates the texts and the placeholder, title, aria-label and alt attributes under racine,
 * in document order, then every change under it, outside the zones excluded from translation.
 * Returns the function that stops following the changes.
 */
export function traduirePage(racine: Node, dictionnaire: Dictionnaire = dictionnaireCourant()): () => void {
  // Built once: recognising a text that is already translated is then one lookup.
  const traductions: ReadonlySet<string> = new Set(dictionnaire.values());

  const texte = (noeud: Text) => {
    const traduit = traduireValeur(noeud.data, dictionnaire, traductions);
    if (traduit !== null) noeud.data = traduit;
  };
  const attribut = (element: Element, nom: string) => {
    const valeur = element.getAttribute(nom);
    if (valeur === null) return;
    const traduit = traduireValeur(valeur, dictionnaire, traductions);
    if (traduit !== null) element.setAttribute(nom, traduit);
  };
  const element = (e: Element) => {
    for (const nom of ATTRIBUTS) attribut(e, nom);
  };

  // The node and everything below it, skipping the excluded zones whole.
  const parcourir = (depart: Node) => {
    if (exclu(depart)) return;
    if (depart instanceof Text) return texte(depart);
    if (depart instanceof Element) element(depart);
    const document = depart.ownerDocument ?? (depart as Document);
    const marcheur = document.createTreeWalker(depart, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
      acceptNode: (n) =>
        n instanceof Element && n.matches(ZONES_EXCLUES) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
    });
    for (let n = marcheur.nextNode(); n; n = marcheur.nextNode()) {
      if (n instanceof Text) texte(n);
      else element(n as Element);
    }
  };

  parcourir(racine);

  const observateur = new MutationObserver((changements) => {
    for (const c of changements) {
      if (c.type === 'childList') {
        c.addedNodes.forEach((n) => {
          // A node added then removed in the same batch is no longer there to translate.
          if (racine.contains(n)) parcourir(n);
        });
      } else if (c.type === 'characterData') {
        if (c.target instanceof Text && !exclu(c.target)) texte(c.target);
      } else if (c.attributeName && c.target instanceof Element && !exclu(c.target)) {
        attribut(c.target, c.attributeName);
      }
    }
    // What is left queued comes from the translations just written: following them again would
    // only redo the work, and a translation that is itself a key could go round forever.
    observateur.takeRecords();
  });
  observateur.observe(racine, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: ATTRIBUTS,
  });
  return () => observateur.disconnect();
}
