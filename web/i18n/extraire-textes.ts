// Lists every French text the program can show, so the dictionary check can tell which ones
// have no English or Hausa entry. French is the key of both dictionaries: a text found here and
// absent from a dictionary would stay in French on an English or Hausa screen.
//
// HOW A TEXT IS FOUND
//
// Interface (web/src, every .ts/.tsx file except *.test.* and the test helpers in web/src/essais):
//   - the first argument of t(…), traduire(…) and traduireSiTexte(…) when it is a string literal
//     (quotes, or back-quotes without ${…}); both branches of `cond ? 'A' : 'B'` count as well.
//     A call with anything else (a variable, a value from the server) is not a fault: those
//     values come from the C++ side, which is scanned below.
//   - FAULTS (reported apart, they fail the check whatever the dictionaries say): JSX text with two
//     letters or more written outside t(), a string literal of two letters or more put directly
//     in JSX ({'Texte'}), and a literal value of the attributes a person reads or hears
//     (placeholder, title, aria-label, alt, label). Such a text never reaches the dictionary.
//
// C++ (non-test .cpp/.hpp under the folders of DOSSIERS_CPP; *_test.*, test_*.hpp are skipped):
//   1. Comments and preprocessor lines (#include …) are ignored; adjacent literals ("a" "b")
//      are joined, as the compiler joins them.
//   2. The first argument of traduire(…) or traduireSiTexte(…) (the C++ translator) is always a
//      text. Any other literal is a candidate when it has two letters or more and at least one
//      of: a space, an accented (non-ASCII) letter, a capital followed by a small letter at its
//      start ("Niger", "Entreprenant"), or it is one capitalised word of five letters or more
//      ("PILOTAGE", "VENDRE").
//   3. Dropped by their form, never shown as such: text with a line break (terminal output such
//      as the usage text), SQL, media types (application/json…), style sheets (a{b:c}), printf
//      patterns (%s, %02d…), storage keys (kelvo-…), and single tokens that are paths, addresses
//      or options ("/api/", "http://…", "Africa/Niamey", "--port", ".local").
//      SQL is told by what French never writes, since French words are in small letters:
//        - a keyword in capitals first, after any blanks and ( ) , ; — statements (SELECT,
//          INSERT, PRAGMA, BEGIN…) and pieces of them (WHERE, AND, JOIN, RETURNING, VALUES,
//          CASE WHEN, NOT NULL…); the keywords that are French words as well (AS, ON, SET,
//          DISTINCT, UNION) count only before a name in small letters or a bracket ("ON
//          ventes(", "UNION ALL"), so a title in capitals such as "UNION …" stays a text;
//        - a column declaration, first or after ( or , ("montant INTEGER", "(rang INTEGER NOT
//          NULL"), a column type alone ("INTEGER"), a sort key ("date DESC, rang");
//        - a bound parameter ("mois = ?1", ") VALUES(?1"), a column renamed ("montant AS total");
//        - an SQL function glued to its bracket first ("sum(", "COALESCE(");
//        - a chain whose joined pieces give "… ON nom(…": an index or a trigger.
//      A chain (rule 5) is judged on its literal pieces put together without their {1}, {2}….
//      Markup (a literal starting with "<", such as a page or a printed document) is not one
//      text: each run of words between its tags is taken on its own and follows these rules.
//   4. Dropped by where they stand:
//        - log and terminal lines: inside journaliser(…), printf/fprintf(…), or a statement that
//          writes to std::cerr, std::cout, stderr or stdout;
//        - programming faults: the message of std::runtime_error, std::invalid_argument,
//          std::logic_error… (the user is shown "Erreur interne…" instead), and the message of
//          static_assert (it stops the build); ErreurMetier and the other business errors are
//          KEPT, they are what the user reads;
//        - technical names: literal arguments of the calls in APPELS_TECHNIQUES (HTTP headers and
//          parameters, environment variables, GTK signals, searched and replaced fragments),
//          literals compared with == or != (values, not sentences), and path pieces joined
//          with / (dossier / "Documents": folder names as they are on the disk);
//        - SQL by its neighbour: the literal branch of `c ? "a" : "b"` whose other branch is SQL
//          by its form ("date DESC, rang" : "date, rang").
//   5. Texts built by concatenation ("Fonction inconnue : " + nom + ".") are taken as one text
//      whose non-literal parts become {1}, {2}… in order ("Fonction inconnue : {1}."). That text
//      needs a dictionary entry, so the translation is ready once the code passes it through a
//      placeholder; the check also prints every such place so it can be switched to one.
//      A chain ends where an operand ends (, ; = += ? : return…): in `detail += " (crédit " + x`
//      the text is " (crédit {1}", what `detail` held before is not part of it.
//   6. Texts left on purpose without an entry (data shown as it is: divisions, capitals, the
//      product name…; lines only tests read; details of the activity log, which is never shown)
//      are listed in textes-hors-dictionnaire.json, each with a one-word reason.
//
// Texts allowed to read the same in a translation as in French (proper nouns, codes) are listed
// per language in textes-identiques.json.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import ts from 'typescript';

export const FONCTIONS_DE_TRADUCTION: readonly string[] = ['t', 'traduire', 'traduireSiTexte'];

export const DOSSIERS_CPP: readonly string[] = [
  'core',
  'acces',
  'pilotage',
  'vente',
  'stock',
  'finances',
  'equipe',
  'analyse',
  'creation',
  'protection',
  'serveur',
  'host',
];

/** Calls whose literal arguments are names for the machine (headers, variables, signals). */
export const APPELS_TECHNIQUES: readonly string[] = [
  'get_header_value',
  'set_header',
  'has_header',
  'get_param_value',
  'has_param',
  'getenv',
  'environnement',
  'variableDefinie',
  'g_signal_connect',
  'g_signal_connect_data',
  'gtk_widget_add_accelerator',
  'starts_with',
  'ends_with',
  'contains',
  'find',
  'remplacerTout',
];

const APPELS_JOURNAL = ['journaliser', 'printf', 'fprintf', 'puts', 'fputs', 'perror'];
const FLUX_JOURNAL = ['cerr', 'cout', 'clog', 'stderr', 'stdout'];
const TYPES_FAUTE = [
  'runtime_error',
  'logic_error',
  'invalid_argument',
  'out_of_range',
  'length_error',
  'domain_error',
  'range_error',
  'overflow_error',
  'underflow_error',
  'system_error',
  'bad_alloc',
  'exception',
];
// Calls that only wrap a literal into a string object: "a" and std::string("a") are the same text.
const APPELS_TRANSPARENTS = ['string', 'string_view', 'std::string', 'std::string_view'];
// Attributes whose value is read on screen or aloud.
const ATTRIBUTS_LUS = ['placeholder', 'title', 'aria-label', 'alt', 'label'];

export interface TexteTrouve {
  texte: string;
  fichier: string;
  ligne: number;
  /** true when the C++ code builds the text by joining pieces with + */
  concatene?: boolean;
}

export interface Faute {
  texte: string;
  fichier: string;
  ligne: number;
  raison: string;
}

const RACINE = join(decodeURIComponent(new URL('.', import.meta.url).pathname), '..', '..');

export function racineDuProjet(): string {
  return RACINE;
}

function fichiersSous(dossier: string, garder: (path: string) => boolean): string[] {
  let entrees: string[];
  try {
    entrees = readdirSync(dossier);
  } catch {
    return [];
  }
  const found: string[] = [];
  for (const name of entrees.sort()) {
    if (name === 'node_modules' || name.startsWith('.')) continue;
    const path = join(dossier, name);
    if (statSync(path).isDirectory()) found.push(...fichiersSous(path, garder));
    else if (garder(path)) found.push(path);
  }
  return found;
}

function nomRelatif(racine: string, path: string): string {
  return relative(racine, path).split(sep).join('/');
}

const nombreDeLettres = (s: string) => (s.match(/\p{L}/gu) ?? []).length;

// ───────────────────────────── Interface ─────────────────────────────

function texteLitteral(node: ts.Node): string | undefined {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) return node.text;
  return undefined;
}

/** The keys passed to a translation call: a literal, or the literal branches of a condition. */
function clesTraduites(node: ts.Expression): ts.Node[] {
  if (ts.isParenthesizedExpression(node)) return clesTraduites(node.expression);
  if (ts.isConditionalExpression(node)) return [...clesTraduites(node.whenTrue), ...clesTraduites(node.whenFalse)];
  if (ts.isBinaryExpression(node) && node.operatorToken.kind === ts.SyntaxKind.QuestionQuestionToken) {
    return clesTraduites(node.right);
  }
  return texteLitteral(node) === undefined ? [] : [node];
}

function nomAppele(call: ts.CallExpression): string | undefined {
  const appele = call.expression;
  if (ts.isIdentifier(appele)) return appele.text;
  return undefined;
}

/** Texts and faults of one TypeScript/TSX source. */
export function textesDuSourceTs(source: string, file: string): { textes: TexteTrouve[]; fautes: Faute[] } {
  const kind = file.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const arbre = ts.createSourceFile(file, source, ts.ScriptTarget.Latest, true, kind);
  const textes: TexteTrouve[] = [];
  const fautes: Faute[] = [];
  const ligneDe = (node: ts.Node) => arbre.getLineAndCharacterOfPosition(node.getStart(arbre)).line + 1;

  const visiter = (node: ts.Node) => {
    if (ts.isCallExpression(node)) {
      const name = nomAppele(node);
      if (name && FONCTIONS_DE_TRADUCTION.includes(name) && node.arguments.length > 0) {
        for (const key of clesTraduites(node.arguments[0]!)) {
          textes.push({ texte: texteLitteral(key)!, fichier: file, ligne: ligneDe(key) });
        }
      }
    } else if (ts.isJsxText(node)) {
      const text = node.text.trim();
      if (nombreDeLettres(text) >= 2) {
        fautes.push({ texte: text, fichier: file, ligne: ligneDe(node), raison: 'texte JSX écrit sans t()' });
      }
    } else if (ts.isJsxExpression(node) && node.expression && ts.isJsxElement(node.parent)) {
      const text = texteLitteral(node.expression);
      if (text !== undefined && nombreDeLettres(text) >= 2) {
        const raison = 'texte littéral dans le JSX sans t()';
        fautes.push({ texte: text, fichier: file, ligne: ligneDe(node), raison });
      }
    } else if (ts.isJsxAttribute(node) && node.initializer) {
      const name = node.name.getText(arbre);
      const value = ts.isJsxExpression(node.initializer) ? node.initializer.expression : node.initializer;
      const text = value ? texteLitteral(value) : undefined;
      if (ATTRIBUTS_LUS.includes(name) && text !== undefined && nombreDeLettres(text) >= 2) {
        fautes.push({ texte: text, fichier: file, ligne: ligneDe(node), raison: `attribut ${name} écrit sans t()` });
      }
    }
    ts.forEachChild(node, visiter);
  };
  visiter(arbre);
  return { textes, fautes };
}

export function fichiersInterface(racine = RACINE): string[] {
  return fichiersSous(join(racine, 'web', 'src'), (path) => {
    const name = nomRelatif(racine, path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.(ts|tsx)$/.test(name) && !name.startsWith('web/src/essais/');
  });
}

export function textesDeLInterface(racine = RACINE): { textes: TexteTrouve[]; fautes: Faute[] } {
  const textes: TexteTrouve[] = [];
  const fautes: Faute[] = [];
  for (const path of fichiersInterface(racine)) {
    const found = textesDuSourceTs(readFileSync(path, 'utf8'), nomRelatif(racine, path));
    textes.push(...found.textes);
    fautes.push(...found.fautes);
  }
  return { textes, fautes };
}

// ───────────────────────────── C++ ─────────────────────────────

interface Jeton {
  nature: 'litteral' | 'mot' | 'ponctuation';
  valeur: string;
  ligne: number;
}

const PREFIXES_CHAINE = new Set(['u8', 'u', 'U', 'L']);
const PREFIXES_BRUTS = new Set(['R', 'u8R', 'uR', 'UR', 'LR']);
const PONCTUATION_DOUBLE = new Set(['==', '!=', '<<', '>>', '::', '->', '+=', '&&', '||', '<=', '>=', '++', '--']);

function decoderEchappements(body: string): string {
  return body.replace(
    /\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)/gs,
    (_, code: string) => {
      const simple: Record<string, string> = { n: '\n', t: '\t', r: '\r', f: '\f', v: '\v', a: '\x07', b: '\b' };
      if (code in simple) return simple[code]!;
      if (/^[xuU]/.test(code)) return String.fromCodePoint(parseInt(code.slice(1), 16));
      if (/^[0-7]/.test(code)) return String.fromCodePoint(parseInt(code, 8));
      return code;
    },
  );
}

/** Splits C++ source into words, punctuation and string literals; comments and # lines vanish. */
export function jetonsCpp(source: string): Jeton[] {
  const jetons: Jeton[] = [];
  let i = 0;
  let line = 1;
  let debutDeLigne = true;
  const n = source.length;
  const avancer = (to: number) => {
    for (let k = i; k < to; k += 1) if (source[k] === '\n') line += 1;
    i = to;
  };
  while (i < n) {
    const c = source[i]!;
    if (c === '\n') {
      line += 1;
      i += 1;
      debutDeLigne = true;
      continue;
    }
    if (c === ' ' || c === '\t' || c === '\r' || c === '\f' || c === '\v') {
      i += 1;
      continue;
    }
    if (c === '#' && debutDeLigne) {
      // A preprocessor line, with its backslash continuations.
      let k = i;
      while (k < n && !(source[k] === '\n' && source[k - 1] !== '\\')) k += 1;
      avancer(k);
      continue;
    }
    debutDeLigne = false;
    if (source.startsWith('//', i)) {
      let k = source.indexOf('\n', i);
      if (k < 0) k = n;
      avancer(k);
      continue;
    }
    if (source.startsWith('/*', i)) {
      let k = source.indexOf('*/', i + 2);
      k = k < 0 ? n : k + 2;
      avancer(k);
      continue;
    }
    const ligneDebut = line;
    if (/[A-Za-z_]/.test(c)) {
      let k = i;
      while (k < n && /[A-Za-z0-9_]/.test(source[k]!)) k += 1;
      const word = source.slice(i, k);
      if (source[k] === '"' && PREFIXES_BRUTS.has(word)) {
        const open = source.indexOf('(', k);
        const delimiteur = source.slice(k + 1, open);
        const close = source.indexOf(`)${delimiteur}"`, open);
        const end = close < 0 ? n : close;
        jetons.push({ nature: 'litteral', valeur: source.slice(open + 1, end), ligne: ligneDebut });
        avancer(close < 0 ? n : close + delimiteur.length + 2);
        continue;
      }
      if ((source[k] === '"' || source[k] === "'") && PREFIXES_CHAINE.has(word)) {
        avancer(k);
        continue; // the quote is read next, as an ordinary literal
      }
      jetons.push({ nature: 'mot', valeur: word, ligne: ligneDebut });
      avancer(k);
      continue;
    }
    if (/[0-9]/.test(c) || (c === '.' && /[0-9]/.test(source[i + 1] ?? ''))) {
      // Numbers, with digit separators (60'000) and suffixes.
      let k = i;
      while (k < n && /[A-Za-z0-9_.']/.test(source[k]!)) k += 1;
      jetons.push({ nature: 'mot', valeur: source.slice(i, k), ligne: ligneDebut });
      avancer(k);
      continue;
    }
    if (c === '"' || c === "'") {
      let k = i + 1;
      while (k < n && source[k] !== c && source[k] !== '\n') k += source[k] === '\\' ? 2 : 1;
      if (c === '"') {
        jetons.push({ nature: 'litteral', valeur: decoderEchappements(source.slice(i + 1, k)), ligne: ligneDebut });
      }
      else jetons.push({ nature: 'ponctuation', valeur: "'c'", ligne: ligneDebut });
      avancer(Math.min(k + 1, n));
      continue;
    }
    const two = source.slice(i, i + 2);
    if (PONCTUATION_DOUBLE.has(two)) {
      jetons.push({ nature: 'ponctuation', valeur: two, ligne: ligneDebut });
      i += 2;
      continue;
    }
    jetons.push({ nature: 'ponctuation', valeur: c, ligne: ligneDebut });
    i += 1;
  }
  // Adjacent literals are one literal, as for the compiler.
  const joints: Jeton[] = [];
  for (const jeton of jetons) {
    const last = joints[joints.length - 1];
    if (jeton.nature === 'litteral' && last?.nature === 'litteral') last.valeur += jeton.valeur;
    else joints.push({ ...jeton });
  }
  return joints;
}

const OUVRANTS = new Set(['(', '[', '{']);
const FERMANTS = new Set([')', ']', '}']);
const MOTS_DE_CONTROLE = new Set(['if', 'while', 'for', 'switch', 'return', 'catch', 'sizeof', 'throw']);

/** The name called just before the opening bracket at `open` ("std::runtime_error"), if any. */
function nomAvant(jetons: Jeton[], open: number): string | undefined {
  let k = open - 1;
  // A template argument list: static_cast<int>(…), std::vector<X>{…}.
  if (jetons[k]?.valeur === '>') {
    let profondeur = 0;
    for (; k >= 0; k -= 1) {
      if (jetons[k]!.valeur === '>') profondeur += 1;
      else if (jetons[k]!.valeur === '<') {
        profondeur -= 1;
        if (profondeur === 0) break;
      }
    }
    k -= 1;
  }
  const word = jetons[k];
  if (word?.nature !== 'mot' || MOTS_DE_CONTROLE.has(word.valeur) || /^[0-9]/.test(word.valeur)) return undefined;
  let name = word.valeur;
  while (jetons[k - 1]?.valeur === '::' && jetons[k - 2]?.nature === 'mot') {
    name = `${jetons[k - 2]!.valeur}::${name}`;
    k -= 2;
  }
  return name;
}

/** Index of the bracket that encloses `at`, or -1 at statement level. */
function ouvrantEnglobant(jetons: Jeton[], at: number): number {
  let profondeur = 0;
  for (let k = at - 1; k >= 0; k -= 1) {
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature !== 'ponctuation') continue;
    if (FERMANTS.has(v)) profondeur += 1;
    else if (OUVRANTS.has(v)) {
      if (profondeur === 0) return k;
      profondeur -= 1;
    } else if (v === ';' && profondeur === 0) return -1;
  }
  return -1;
}

const nomDeBase = (name: string) => name.split('::').pop()!;

/** The calls around a token, innermost first (transparent string wrappers included). */
function appelsEnglobants(jetons: Jeton[], at: number): string[] {
  const appels: string[] = [];
  let k = at;
  for (;;) {
    const open = ouvrantEnglobant(jetons, k);
    if (open < 0) break;
    const name = nomAvant(jetons, open);
    if (name) appels.push(name);
    // A block brace ends the statement; a braced initialiser (Type{…}, {…} after , = or {) does not.
    const avant = jetons[open - 1]?.valeur ?? '';
    if (jetons[open]!.valeur === '{' && !name && !['{', ',', '=', '(', 'return'].includes(avant)) break;
    k = open;
  }
  return appels;
}

/** The tokens of the statement holding `at`: back to the previous ; { or }. */
function debutInstruction(jetons: Jeton[], at: number): number {
  for (let k = at - 1; k >= 0; k -= 1) {
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature === 'ponctuation' && (v === ';' || v === '{' || v === '}')) return k + 1;
  }
  return 0;
}

function finInstruction(jetons: Jeton[], at: number): number {
  for (let k = at + 1; k < jetons.length; k += 1) {
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature === 'ponctuation' && (v === ';' || v === '{' || v === '}')) return k;
  }
  return jetons.length;
}

/** A literal alone or wrapped in std::string(…): the span [first, last] it takes, as one operand. */
function operandeLitterale(jetons: Jeton[], at: number): [number, number] {
  const open = at - 1;
  if (jetons[open]?.valeur === '(' && jetons[at + 1]?.valeur === ')') {
    const name = nomAvant(jetons, open);
    if (name && APPELS_TRANSPARENTS.includes(name)) {
      let first = open - 1;
      while (jetons[first - 1]?.valeur === '::') first -= 2;
      return [first, at + 1];
    }
  }
  return [at, at];
}

// Where a + chain ends. `texte += "a " + b` appends the chain "a {1}": what was there before is
// another text, not a part of this one.
const BORNES_OPERANDE = new Set([',', ';', '=', '+=', '<<', '>>', '?', ':', 'return', 'throw', '&&', '||', '==', '!=']);

/**
 * When the literal is a piece of a + chain, the chain as one text ({1}, {2}… for the other
 * parts) and the literal tokens it used; otherwise undefined.
 */
function concatenation(jetons: Jeton[], at: number): { texte: string; utilises: number[] } | undefined {
  const [first, last] = operandeLitterale(jetons, at);
  if (jetons[first - 1]?.valeur !== '+' && jetons[last + 1]?.valeur !== '+') return undefined;
  // Walk to both ends of the chain at this bracket depth.
  const estUneBorne = (k: number) => BORNES_OPERANDE.has(jetons[k]!.valeur);
  let start = first;
  for (let profondeur = 0, k = first - 1; ; k -= 1) {
    if (k < 0) {
      start = 0;
      break;
    }
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature === 'ponctuation' && FERMANTS.has(v)) profondeur += 1;
    else if (jetons[k]!.nature === 'ponctuation' && OUVRANTS.has(v)) {
      if (profondeur === 0) {
        start = k + 1;
        break;
      }
      profondeur -= 1;
    } else if (profondeur === 0 && estUneBorne(k)) {
      start = k + 1;
      break;
    }
  }
  let end = last;
  for (let profondeur = 0, k = last + 1; ; k += 1) {
    if (k >= jetons.length) {
      end = jetons.length - 1;
      break;
    }
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature === 'ponctuation' && OUVRANTS.has(v)) profondeur += 1;
    else if (jetons[k]!.nature === 'ponctuation' && FERMANTS.has(v)) {
      if (profondeur === 0) {
        end = k - 1;
        break;
      }
      profondeur -= 1;
    } else if (profondeur === 0 && estUneBorne(k)) {
      end = k - 1;
      break;
    }
  }
  // Split the chain at its top-level + signs.
  const operandes: [number, number][] = [];
  let from = start;
  for (let profondeur = 0, k = start; k <= end + 1; k += 1) {
    if (k === end + 1 || (profondeur === 0 && jetons[k]!.valeur === '+')) {
      operandes.push([from, k - 1]);
      from = k + 1;
      continue;
    }
    const v = jetons[k]!.valeur;
    if (jetons[k]!.nature === 'ponctuation' && OUVRANTS.has(v)) profondeur += 1;
    else if (jetons[k]!.nature === 'ponctuation' && FERMANTS.has(v)) profondeur -= 1;
  }
  let text = '';
  let numero = 0;
  const utilises: number[] = [];
  for (const [a, b] of operandes) {
    const literal = jetons.slice(a, b + 1).findIndex((tk) => tk.nature === 'litteral');
    const index = literal < 0 ? -1 : a + literal;
    const span = index < 0 ? undefined : operandeLitterale(jetons, index);
    if (span && span[0] === a && span[1] === b) {
      text += jetons[index]!.valeur;
      utilises.push(index);
    } else {
      numero += 1;
      text += `{${numero}}`;
    }
  }
  return { texte: text, utilises };
}

// SQL, recognised by its keywords in capitals: French texts write their words in small letters,
// so none of these can open a sentence. The keyword must end there ("SELECTION", "EXCEPTÉ" are
// not keywords), and blanks and the punctuation that joins pieces of a statement may come first.
const MOTS_SQL = [
  'SELECT', 'INSERT', 'UPDATE', 'DELETE', 'REPLACE', 'PRAGMA', 'BEGIN', 'COMMIT', 'ROLLBACK', 'SAVEPOINT',
  'RELEASE', 'CREATE', 'DROP', 'ALTER', 'WITH', 'VACUUM', 'ANALYZE', 'ATTACH', 'DETACH', 'ON CONFLICT',
  'AND', 'OR', 'WHERE', 'FROM', 'ORDER BY', 'GROUP BY', 'VALUES', 'LIMIT', 'OFFSET', 'RETURNING',
  'JOIN', 'LEFT JOIN', 'INNER JOIN', 'CROSS JOIN', 'HAVING', 'UNION ALL', 'UNION SELECT', 'INTERSECT',
  'EXCEPT', 'CASE WHEN', 'WHEN', 'THEN', 'ELSE', 'END', 'NOT NULL', 'INTO',
];
// Keywords that are French words as well (an all-capitals title may start with UNION, DISTINCT,
// AS or ON): SQL only when a column or table name in small letters, or a bracket, follows.
const MOTS_SQL_SUIVIS = ['AS', 'ON', 'SET', 'DISTINCT', 'USING'];
const TYPES_SQL = ['TEXT', 'INTEGER', 'REAL', 'NUMERIC', 'BLOB'];
const FIN_DE_MOT = '(?![\\p{L}\\p{N}_])';
const DEVANT_SQL = '^[\\s(),;]*';
const FORMES_SQL: readonly RegExp[] = [
  new RegExp(`${DEVANT_SQL}(?:${MOTS_SQL.join('|')})${FIN_DE_MOT}`, 'u'),
  new RegExp(`${DEVANT_SQL}(?:${MOTS_SQL_SUIVIS.join('|')})\\s+[a-z_(]`, 'u'),
  // An SQL function call ("sum(", "COALESCE("): French puts a blank before a bracket, and
  // keeps none of these names.
  /^[\s(),;]*(?:sum|count|avg|coalesce|ifnull|nullif|length|substr|group_concat|json_extract|cast)\(/iu,
  // A column type alone, as a function gives it for a declaration.
  new RegExp(`^(?:${TYPES_SQL.join('|')})$`, 'u'),
  // A column declaration ("montant INTEGER", "(rang INTEGER NOT NULL", ", id TEXT").
  new RegExp(`(?:^|[(,])\\s*[A-Za-z_][A-Za-z0-9_]*\\s+(?:${TYPES_SQL.join('|')})${FIN_DE_MOT}`, 'u'),
  // A sort key ("date DESC, rang").
  new RegExp(`(?:^|[(,])\\s*[a-z_][A-Za-z0-9_.]*\\s+(?:ASC|DESC)${FIN_DE_MOT}`, 'u'),
  // A bound parameter ("mois = ?1", ") VALUES(?1").
  /(?:^|[\s(,=<>])\?\d/u,
  // The table of an index or a trigger, as in a statement joined with + ("… ON nom(colonne)").
  /\sON\s+[\w.]*\s*\(/u,
  // A name given to a column ("montant AS total", "sum(x) AS reste").
  /[\w)]\s+AS\s+[a-z_]/u,
];

/** Whether a literal (or a chain without its {1}, {2}… parts) is a piece of SQL. */
function estDuSql(text: string): boolean {
  return FORMES_SQL.some((forme) => forme.test(text));
}

/** Whether a C++ literal looks like words for a person (rules 2 and 3 of the header). */
export function ressembleAUnTexte(text: string): boolean {
  if (nombreDeLettres(text) < 2) return false;
  const candidate =
    /\s/.test(text) ||
    /[^\x00-\x7f]/.test(text.replace(/[^\p{L}]/gu, '')) ||
    /^\p{Lu}\p{Ll}/u.test(text) ||
    /^\p{Lu}{5,}$/u.test(text);
  if (!candidate) return false;
  if (/[\n\r]/.test(text)) return false;
  if (estDuSql(text)) return false;
  if (/^(application|text|image|audio|video|font|multipart)\/[\w.+-]+/.test(text)) return false;
  if (/^\s*</.test(text)) return false;
  if (/\{[^{}]*:[^{}]*\}/.test(text)) return false;
  // A conversion ends the pattern: "% des ventes" or "20 % d'écart" is French, not "% d".
  if (/%[-+ #0]*\d*(\.\d+)?(l|ll|h|z)?[sdiufFeEgGxXcp](?![\p{L}'’])/u.test(text)) return false;
  if (/^kelvo-/.test(text)) return false;
  if (!/\s/.test(text) && (/[/\\]/.test(text) || /^[-.]/.test(text) || /:\/\//.test(text))) return false;
  return true;
}

/** The other literal branch of `cond ? "a" : "b"` when the literal at `at` is one, or -1. */
function brancheSoeur(jetons: Jeton[], at: number): number {
  const v = (k: number) => jetons[k]?.valeur;
  const litteral = (k: number) => jetons[k]?.nature === 'litteral';
  if (v(at - 1) === '?' && v(at + 1) === ':' && litteral(at + 2)) return at + 2;
  if (v(at - 1) === ':' && litteral(at - 2) && v(at - 3) === '?') return at - 2;
  return -1;
}

/** Why a literal at `at` is not a text for a person, or undefined when it is one. */
function exclusionParContexte(jetons: Jeton[], at: number, appels: string[]): string | undefined {
  const bases = appels.map(nomDeBase);
  if (bases.some((c) => APPELS_JOURNAL.includes(c))) return 'journal';
  const from = debutInstruction(jetons, at);
  const to = finInstruction(jetons, at);
  for (let k = from; k < to; k += 1) {
    // A stream only where it is used as one (std::cerr, cerr << …): a variable named cout (a
    // cost) does not make its statement a log.
    const flux = jetons[k - 1]?.valeur === '::' || jetons[k + 1]?.valeur === '<<';
    if (jetons[k]!.nature === 'mot' && FLUX_JOURNAL.includes(jetons[k]!.valeur) && flux) return 'journal';
  }
  const interieur = appels.find((c) => !APPELS_TRANSPARENTS.includes(c));
  const typeStandard = interieur && (interieur.startsWith('std::') || interieur === nomDeBase(interieur));
  if (interieur && typeStandard && TYPES_FAUTE.includes(nomDeBase(interieur))) {
    return 'faute';
  }
  // A failed static_assert stops the build: its message is for the developer, never shown.
  if (bases.includes('static_assert')) return 'faute';
  if (interieur && APPELS_TECHNIQUES.includes(nomDeBase(interieur))) return 'technique';
  const [first, last] = operandeLitterale(jetons, at);
  const voisins = [jetons[first - 1]?.valeur ?? '', jetons[last + 1]?.valeur ?? ''];
  if (voisins.some((v) => v === '==' || v === '!=')) return 'comparaison';
  // dossier / "Documents": a piece of a file path, named as on the disk.
  if (voisins.includes('/')) return 'chemin';
  // desc ? "date DESC, rang" : "date, rang": the branch beside a piece of SQL is SQL as well.
  const soeur = brancheSoeur(jetons, at);
  if (soeur >= 0 && estDuSql(jetons[soeur]!.valeur)) return 'sql';
  return undefined;
}

/** Texts of one C++ source (before the explicit exclusion list). */
export function textesDuSourceCpp(source: string, file: string): TexteTrouve[] {
  const jetons = jetonsCpp(source);
  const found: TexteTrouve[] = [];
  const done = new Set<number>();
  jetons.forEach((jeton, at) => {
    if (jeton.nature !== 'litteral' || done.has(at)) return;
    const appels = appelsEnglobants(jetons, at);
    const chaine = concatenation(jetons, at);
    if (chaine) chaine.utilises.forEach((k) => done.add(k));
    const text = chaine ? chaine.texte : jeton.valeur;
    // Markup: each run of words between its tags is a text of its own.
    const morceaux = /^\s*</.test(text) ? text.split(/<[^>]*>/).map((m) => m.replace(/\s+/g, ' ').trim()) : [text];
    // The key handed to the C++ translator is a text whatever its form ("oui", "total").
    const interieur = appels.find((c) => !APPELS_TRANSPARENTS.includes(c));
    const premierArgument = jetons[at - 1]?.valeur === '(';
    const cleTraduite =
      !chaine && premierArgument && interieur !== undefined && FONCTIONS_DE_TRADUCTION.includes(nomDeBase(interieur));
    if (cleTraduite) {
      found.push({ texte: text, fichier: file, ligne: jeton.ligne });
      return;
    }
    const retenus = morceaux.filter((m) => ressembleAUnTexte(m.replace(/\{\d+\}/g, '')));
    if (retenus.length === 0 || exclusionParContexte(jetons, at, appels)) return;
    for (const morceau of retenus) {
      found.push({ texte: morceau, fichier: file, ligne: jeton.ligne, ...(chaine ? { concatene: true } : {}) });
    }
  });
  return found;
}

export function fichiersCpp(racine = RACINE): string[] {
  return DOSSIERS_CPP.flatMap((dossier) =>
    fichiersSous(join(racine, dossier), (path) => {
      const name = path.split(sep).pop()!;
      return /\.(cpp|hpp)$/.test(name) && !/_test\.(cpp|hpp)$/.test(name) && !/^test_/.test(name);
    }),
  );
}

export function textesDuCpp(racine = RACINE): TexteTrouve[] {
  return fichiersCpp(racine).flatMap((path) => textesDuSourceCpp(readFileSync(path, 'utf8'), nomRelatif(racine, path)));
}

// ───────────────────────────── Lists and dictionaries ─────────────────────────────

function lireJson(path: string): unknown {
  return JSON.parse(readFileSync(path, 'utf8'));
}

export function lireDictionnaire(langue: 'en' | 'ha', racine = RACINE): Record<string, string> {
  return lireJson(join(racine, 'web', 'i18n', `${langue}.json`)) as Record<string, string>;
}

/** Texts left without an entry on purpose, with their one-word reason. */
export function lireExclusions(racine = RACINE): Record<string, string> {
  return lireJson(join(racine, 'web', 'i18n', 'textes-hors-dictionnaire.json')) as Record<string, string>;
}

/** Per language, the texts whose translation may be the French text itself. */
export function lireIdentiquesPermis(racine = RACINE): Record<'en' | 'ha', string[]> {
  return lireJson(join(racine, 'web', 'i18n', 'textes-identiques.json')) as Record<'en' | 'ha', string[]>;
}

/** Every text the program shows and that needs an entry, with where it was found. */
export function textesATraduire(racine = RACINE): { textes: TexteTrouve[]; fautes: Faute[] } {
  const exclus = lireExclusions(racine);
  const ui = textesDeLInterface(racine);
  const textes = [...ui.textes, ...textesDuCpp(racine)].filter(
    (found) => !Object.prototype.hasOwnProperty.call(exclus, found.texte),
  );
  return { textes, fautes: ui.fautes };
}

/** The {…} placeholders of a text, sorted, each once. */
export function marques(text: string): string[] {
  return [...new Set(text.match(/\{[^{}\s]+\}/g) ?? [])].sort();
}
