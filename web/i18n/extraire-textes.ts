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
//   2. A literal is a candidate when it has two letters or more and at least one of: a space,
//      an accented (non-ASCII) letter, a capital followed by a small letter at its start
//      ("Niger", "Entreprenant"), or it is one capitalised word of five letters or more
//      ("PILOTAGE", "VENDRE").
//   3. Dropped by their form, never shown as such: text with a line break (terminal output such
//      as the usage text), SQL statements (SELECT, INSERT, PRAGMA, BEGIN…), media types
//      (application/json…), markup (starting with "<"), printf patterns (%s, %02d…), storage
//      keys (kelvo-…), and single tokens that are paths, addresses or options ("/api/",
//      "http://…", "Africa/Niamey", "--port", ".local").
//   4. Dropped by where they stand:
//        - log and terminal lines: inside journaliser(…), printf/fprintf(…), or a statement that
//          writes to std::cerr, std::cout, stderr or stdout;
//        - programming faults: the message of std::runtime_error, std::invalid_argument,
//          std::logic_error… (the user is shown "Erreur interne…" instead); ErreurMetier and the
//          other business errors are KEPT, they are what the user reads;
//        - technical names: literal arguments of the calls in APPELS_TECHNIQUES (HTTP headers and
//          parameters, environment variables, GTK signals, searched and replaced fragments),
//          and literals compared with == or != (values, not sentences).
//   5. Texts built by concatenation ("Fonction inconnue : " + nom + ".") are taken as one text
//      whose non-literal parts become {1}, {2}… in order ("Fonction inconnue : {1}."). That text
//      needs a dictionary entry, so the translation is ready once the code passes it through a
//      placeholder; the check also prints every such place so it can be switched to one.
//   6. Texts left on purpose without an entry (data shown as it is: divisions, capitals, the
//      product name…) are listed in textes-hors-dictionnaire.json, each with a one-word reason.
//
// Texts allowed to read the same in a translation as in French (proper nouns, codes) are listed
// per language in textes-identiques.json.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import ts from 'typescript';

export const FONCTIONS_DE_TRADUCTION: readonly string[] = ['t', 'traduire', 'traduireSiTexte'];

export const DOSSIERS_CPP: readonly string[] = [
  'core',
  'pilotage',
  'vente',
  'stock',
  'finances',
  'equipe',
  'analyse',
  'creation',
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

function fichiersSous(folder: string, keep: (path: string) => boolean): string[] {
  let entries: string[];
  try {
    entries = readdirSync(folder);
  } catch {
    return [];
  }
  const found: string[] = [];
  for (const name of entries.sort()) {
    if (name === 'node_modules' || name.startsWith('.')) continue;
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...fichiersSous(path, keep));
    else if (keep(path)) found.push(path);
  }
  return found;
}

function nomRelatif(root: string, path: string): string {
  return relative(root, path).split(sep).join('/');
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
  const callee = call.expression;
  if (ts.isIdentifier(callee)) return callee.text;
  return undefined;
}

/** Texts and faults of one TypeScript/TSX source. */
export function textesDuSourceTs(source: string, file: string): { textes: TexteTrouve[]; fautes: Faute[] } {
  const kind = file.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const tree = ts.createSourceFile(file, source, ts.ScriptTarget.Latest, true, kind);
  const textes: TexteTrouve[] = [];
  const fautes: Faute[] = [];
  const lineOf = (node: ts.Node) => tree.getLineAndCharacterOfPosition(node.getStart(tree)).line + 1;

  const visit = (node: ts.Node) => {
    if (ts.isCallExpression(node)) {
      const name = nomAppele(node);
      if (name && FONCTIONS_DE_TRADUCTION.includes(name) && node.arguments.length > 0) {
        for (const key of clesTraduites(node.arguments[0]!)) {
          textes.push({ texte: texteLitteral(key)!, fichier: file, ligne: lineOf(key) });
        }
      }
    } else if (ts.isJsxText(node)) {
      const text = node.text.trim();
      if (nombreDeLettres(text) >= 2) {
        fautes.push({ texte: text, fichier: file, ligne: lineOf(node), raison: 'texte JSX écrit sans t()' });
      }
    } else if (ts.isJsxExpression(node) && node.expression && ts.isJsxElement(node.parent)) {
      const text = texteLitteral(node.expression);
      if (text !== undefined && nombreDeLettres(text) >= 2) {
        fautes.push({ texte: text, fichier: file, ligne: lineOf(node), raison: 'texte littéral dans le JSX sans t()' });
      }
    } else if (ts.isJsxAttribute(node) && node.initializer) {
      const name = node.name.getText(tree);
      const value = ts.isJsxExpression(node.initializer) ? node.initializer.expression : node.initializer;
      const text = value ? texteLitteral(value) : undefined;
      if (ATTRIBUTS_LUS.includes(name) && text !== undefined && nombreDeLettres(text) >= 2) {
        fautes.push({ texte: text, fichier: file, ligne: lineOf(node), raison: `attribut ${name} écrit sans t()` });
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(tree);
  return { textes, fautes };
}

export function fichiersInterface(root = RACINE): string[] {
  return fichiersSous(join(root, 'web', 'src'), (path) => {
    const name = nomRelatif(root, path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.(ts|tsx)$/.test(name) && !name.startsWith('web/src/essais/');
  });
}

export function textesDeLInterface(root = RACINE): { textes: TexteTrouve[]; fautes: Faute[] } {
  const textes: TexteTrouve[] = [];
  const fautes: Faute[] = [];
  for (const path of fichiersInterface(root)) {
    const found = textesDuSourceTs(readFileSync(path, 'utf8'), nomRelatif(root, path));
    textes.push(...found.textes);
    fautes.push(...found.fautes);
  }
  return { textes, fautes };
}

// ───────────────────────────── C++ ─────────────────────────────

interface Jeton {
  kind: 'literal' | 'word' | 'punct';
  value: string;
  line: number;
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
  const tokens: Jeton[] = [];
  let i = 0;
  let line = 1;
  let lineStart = true;
  const n = source.length;
  const advance = (to: number) => {
    for (let k = i; k < to; k += 1) if (source[k] === '\n') line += 1;
    i = to;
  };
  while (i < n) {
    const c = source[i]!;
    if (c === '\n') {
      line += 1;
      i += 1;
      lineStart = true;
      continue;
    }
    if (c === ' ' || c === '\t' || c === '\r' || c === '\f' || c === '\v') {
      i += 1;
      continue;
    }
    if (c === '#' && lineStart) {
      // A preprocessor line, with its backslash continuations.
      let k = i;
      while (k < n && !(source[k] === '\n' && source[k - 1] !== '\\')) k += 1;
      advance(k);
      continue;
    }
    lineStart = false;
    if (source.startsWith('//', i)) {
      let k = source.indexOf('\n', i);
      if (k < 0) k = n;
      advance(k);
      continue;
    }
    if (source.startsWith('/*', i)) {
      let k = source.indexOf('*/', i + 2);
      k = k < 0 ? n : k + 2;
      advance(k);
      continue;
    }
    const startLine = line;
    if (/[A-Za-z_]/.test(c)) {
      let k = i;
      while (k < n && /[A-Za-z0-9_]/.test(source[k]!)) k += 1;
      const word = source.slice(i, k);
      if (source[k] === '"' && PREFIXES_BRUTS.has(word)) {
        const open = source.indexOf('(', k);
        const delimiter = source.slice(k + 1, open);
        const close = source.indexOf(`)${delimiter}"`, open);
        const end = close < 0 ? n : close;
        tokens.push({ kind: 'literal', value: source.slice(open + 1, end), line: startLine });
        advance(close < 0 ? n : close + delimiter.length + 2);
        continue;
      }
      if ((source[k] === '"' || source[k] === "'") && PREFIXES_CHAINE.has(word)) {
        advance(k);
        continue; // the quote is read next, as an ordinary literal
      }
      tokens.push({ kind: 'word', value: word, line: startLine });
      advance(k);
      continue;
    }
    if (/[0-9]/.test(c) || (c === '.' && /[0-9]/.test(source[i + 1] ?? ''))) {
      // Numbers, with digit separators (60'000) and suffixes.
      let k = i;
      while (k < n && /[A-Za-z0-9_.']/.test(source[k]!)) k += 1;
      tokens.push({ kind: 'word', value: source.slice(i, k), line: startLine });
      advance(k);
      continue;
    }
    if (c === '"' || c === "'") {
      let k = i + 1;
      while (k < n && source[k] !== c && source[k] !== '\n') k += source[k] === '\\' ? 2 : 1;
      if (c === '"') tokens.push({ kind: 'literal', value: decoderEchappements(source.slice(i + 1, k)), line: startLine });
      else tokens.push({ kind: 'punct', value: "'c'", line: startLine });
      advance(Math.min(k + 1, n));
      continue;
    }
    const two = source.slice(i, i + 2);
    if (PONCTUATION_DOUBLE.has(two)) {
      tokens.push({ kind: 'punct', value: two, line: startLine });
      i += 2;
      continue;
    }
    tokens.push({ kind: 'punct', value: c, line: startLine });
    i += 1;
  }
  // Adjacent literals are one literal, as for the compiler.
  const joined: Jeton[] = [];
  for (const token of tokens) {
    const last = joined[joined.length - 1];
    if (token.kind === 'literal' && last?.kind === 'literal') last.value += token.value;
    else joined.push({ ...token });
  }
  return joined;
}

const OUVRANTS = new Set(['(', '[', '{']);
const FERMANTS = new Set([')', ']', '}']);
const MOTS_DE_CONTROLE = new Set(['if', 'while', 'for', 'switch', 'return', 'catch', 'sizeof', 'throw']);

/** The name called just before the opening bracket at `open` ("std::runtime_error"), if any. */
function nomAvant(tokens: Jeton[], open: number): string | undefined {
  let k = open - 1;
  // A template argument list: static_cast<int>(…), std::vector<X>{…}.
  if (tokens[k]?.value === '>') {
    let depth = 0;
    for (; k >= 0; k -= 1) {
      if (tokens[k]!.value === '>') depth += 1;
      else if (tokens[k]!.value === '<') {
        depth -= 1;
        if (depth === 0) break;
      }
    }
    k -= 1;
  }
  const word = tokens[k];
  if (word?.kind !== 'word' || MOTS_DE_CONTROLE.has(word.value) || /^[0-9]/.test(word.value)) return undefined;
  let name = word.value;
  while (tokens[k - 1]?.value === '::' && tokens[k - 2]?.kind === 'word') {
    name = `${tokens[k - 2]!.value}::${name}`;
    k -= 2;
  }
  return name;
}

/** Index of the bracket that encloses `at`, or -1 at statement level. */
function ouvrantEnglobant(tokens: Jeton[], at: number): number {
  let depth = 0;
  for (let k = at - 1; k >= 0; k -= 1) {
    const v = tokens[k]!.value;
    if (tokens[k]!.kind !== 'punct') continue;
    if (FERMANTS.has(v)) depth += 1;
    else if (OUVRANTS.has(v)) {
      if (depth === 0) return k;
      depth -= 1;
    } else if (v === ';' && depth === 0) return -1;
  }
  return -1;
}

const nomDeBase = (name: string) => name.split('::').pop()!;

/** The calls around a token, innermost first (transparent string wrappers included). */
function appelsEnglobants(tokens: Jeton[], at: number): string[] {
  const calls: string[] = [];
  let k = at;
  for (;;) {
    const open = ouvrantEnglobant(tokens, k);
    if (open < 0) break;
    const name = nomAvant(tokens, open);
    if (name) calls.push(name);
    // A block brace ends the statement; a braced initialiser (Type{…}, {…} after , = or {) does not.
    if (tokens[open]!.value === '{' && !name && !['{', ',', '=', '(', 'return'].includes(tokens[open - 1]?.value ?? '')) break;
    k = open;
  }
  return calls;
}

/** The tokens of the statement holding `at`: back to the previous ; { or }. */
function debutInstruction(tokens: Jeton[], at: number): number {
  for (let k = at - 1; k >= 0; k -= 1) {
    const v = tokens[k]!.value;
    if (tokens[k]!.kind === 'punct' && (v === ';' || v === '{' || v === '}')) return k + 1;
  }
  return 0;
}

function finInstruction(tokens: Jeton[], at: number): number {
  for (let k = at + 1; k < tokens.length; k += 1) {
    const v = tokens[k]!.value;
    if (tokens[k]!.kind === 'punct' && (v === ';' || v === '{' || v === '}')) return k;
  }
  return tokens.length;
}

/** A literal alone or wrapped in std::string(…): the span [first, last] it takes, as one operand. */
function operandeLitterale(tokens: Jeton[], at: number): [number, number] {
  const open = at - 1;
  if (tokens[open]?.value === '(' && tokens[at + 1]?.value === ')') {
    const name = nomAvant(tokens, open);
    if (name && APPELS_TRANSPARENTS.includes(name)) {
      let first = open - 1;
      while (tokens[first - 1]?.value === '::') first -= 2;
      return [first, at + 1];
    }
  }
  return [at, at];
}

const BORNES_OPERANDE = new Set([',', ';', '=', '<<', '>>', '?', ':', 'return', 'throw', '&&', '||', '==', '!=']);

/**
 * When the literal is a piece of a + chain, the chain as one text ({1}, {2}… for the other
 * parts) and the literal tokens it used; otherwise undefined.
 */
function concatenation(tokens: Jeton[], at: number): { text: string; used: number[] } | undefined {
  const [first, last] = operandeLitterale(tokens, at);
  if (tokens[first - 1]?.value !== '+' && tokens[last + 1]?.value !== '+') return undefined;
  // Walk to both ends of the chain at this bracket depth.
  const isBoundary = (k: number) => BORNES_OPERANDE.has(tokens[k]!.value);
  let start = first;
  for (let depth = 0, k = first - 1; ; k -= 1) {
    if (k < 0) {
      start = 0;
      break;
    }
    const v = tokens[k]!.value;
    if (tokens[k]!.kind === 'punct' && FERMANTS.has(v)) depth += 1;
    else if (tokens[k]!.kind === 'punct' && OUVRANTS.has(v)) {
      if (depth === 0) {
        start = k + 1;
        break;
      }
      depth -= 1;
    } else if (depth === 0 && isBoundary(k)) {
      start = k + 1;
      break;
    }
  }
  let end = last;
  for (let depth = 0, k = last + 1; ; k += 1) {
    if (k >= tokens.length) {
      end = tokens.length - 1;
      break;
    }
    const v = tokens[k]!.value;
    if (tokens[k]!.kind === 'punct' && OUVRANTS.has(v)) depth += 1;
    else if (tokens[k]!.kind === 'punct' && FERMANTS.has(v)) {
      if (depth === 0) {
        end = k - 1;
        break;
      }
      depth -= 1;
    } else if (depth === 0 && isBoundary(k)) {
      end = k - 1;
      break;
    }
  }
  // Split the chain at its top-level + signs.
  const operands: [number, number][] = [];
  let from = start;
  for (let depth = 0, k = start; k <= end + 1; k += 1) {
    if (k === end + 1 || (depth === 0 && tokens[k]!.value === '+')) {
      operands.push([from, k - 1]);
      from = k + 1;
      continue;
    }
    const v = tokens[k]!.value;
    if (tokens[k]!.kind === 'punct' && OUVRANTS.has(v)) depth += 1;
    else if (tokens[k]!.kind === 'punct' && FERMANTS.has(v)) depth -= 1;
  }
  let text = '';
  let placeholder = 0;
  const used: number[] = [];
  for (const [a, b] of operands) {
    const literal = tokens.slice(a, b + 1).findIndex((tk) => tk.kind === 'literal');
    const index = literal < 0 ? -1 : a + literal;
    const span = index < 0 ? undefined : operandeLitterale(tokens, index);
    if (span && span[0] === a && span[1] === b) {
      text += tokens[index]!.value;
      used.push(index);
    } else {
      placeholder += 1;
      text += `{${placeholder}}`;
    }
  }
  return { text, used };
}

const DEBUT_SQL = /^\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE|PRAGMA|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE|CREATE|DROP|ALTER|WITH|VACUUM|ANALYZE|ATTACH|DETACH|ON CONFLICT|AND|OR|WHERE|FROM|ORDER BY|GROUP BY|VALUES|LIMIT)\b/;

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
  if (DEBUT_SQL.test(text)) return false;
  if (/^(application|text|image|audio|video|font|multipart)\/[\w.+-]+/.test(text)) return false;
  if (/^\s*</.test(text)) return false;
  if (/%[-+ #0]*\d*(\.\d+)?(l|ll|h|z)?[sdiufFeEgGxXcp]/.test(text)) return false;
  if (/^kelvo-/.test(text)) return false;
  if (!/\s/.test(text) && (/[/\\]/.test(text) || /^[-.]/.test(text) || /:\/\//.test(text))) return false;
  return true;
}

/** Why a literal at `at` is not a text for a person, or undefined when it is one. */
function exclusionParContexte(tokens: Jeton[], at: number, calls: string[]): string | undefined {
  const bases = calls.map(nomDeBase);
  if (bases.some((c) => APPELS_JOURNAL.includes(c))) return 'journal';
  const from = debutInstruction(tokens, at);
  const to = finInstruction(tokens, at);
  for (let k = from; k < to; k += 1) {
    if (tokens[k]!.kind === 'word' && FLUX_JOURNAL.includes(tokens[k]!.value)) return 'journal';
  }
  const inner = calls.find((c) => !APPELS_TRANSPARENTS.includes(c));
  if (inner && (TYPES_FAUTE.includes(nomDeBase(inner)) && (inner.startsWith('std::') || inner === nomDeBase(inner)))) {
    return 'faute';
  }
  if (inner && APPELS_TECHNIQUES.includes(nomDeBase(inner))) return 'technique';
  const [first, last] = operandeLitterale(tokens, at);
  if (['==', '!='].includes(tokens[first - 1]?.value ?? '') || ['==', '!='].includes(tokens[last + 1]?.value ?? '')) {
    return 'comparaison';
  }
  return undefined;
}

/** Texts of one C++ source (before the explicit exclusion list). */
export function textesDuSourceCpp(source: string, file: string): TexteTrouve[] {
  const tokens = jetonsCpp(source);
  const found: TexteTrouve[] = [];
  const done = new Set<number>();
  tokens.forEach((token, at) => {
    if (token.kind !== 'literal' || done.has(at)) return;
    const calls = appelsEnglobants(tokens, at);
    const chain = concatenation(tokens, at);
    if (chain) chain.used.forEach((k) => done.add(k));
    const text = chain ? chain.text : token.value;
    if (!ressembleAUnTexte(chain ? text.replace(/\{\d+\}/g, '') : text)) return;
    if (exclusionParContexte(tokens, at, calls)) return;
    found.push({ texte: text, fichier: file, ligne: token.line, ...(chain ? { concatene: true } : {}) });
  });
  return found;
}

export function fichiersCpp(root = RACINE): string[] {
  return DOSSIERS_CPP.flatMap((folder) =>
    fichiersSous(join(root, folder), (path) => {
      const name = path.split(sep).pop()!;
      return /\.(cpp|hpp)$/.test(name) && !/_test\.(cpp|hpp)$/.test(name) && !/^test_/.test(name);
    }),
  );
}

export function textesDuCpp(root = RACINE): TexteTrouve[] {
  return fichiersCpp(root).flatMap((path) => textesDuSourceCpp(readFileSync(path, 'utf8'), nomRelatif(root, path)));
}

// ───────────────────────────── Lists and dictionaries ─────────────────────────────

function lireJson(path: string): unknown {
  return JSON.parse(readFileSync(path, 'utf8'));
}

export function lireDictionnaire(language: 'en' | 'ha', root = RACINE): Record<string, string> {
  return lireJson(join(root, 'web', 'i18n', `${language}.json`)) as Record<string, string>;
}

/** Texts left without an entry on purpose, with their one-word reason. */
export function lireExclusions(root = RACINE): Record<string, string> {
  return lireJson(join(root, 'web', 'i18n', 'textes-hors-dictionnaire.json')) as Record<string, string>;
}

/** Per language, the texts whose translation may be the French text itself. */
export function lireIdentiquesPermis(root = RACINE): Record<'en' | 'ha', string[]> {
  return lireJson(join(root, 'web', 'i18n', 'textes-identiques.json')) as Record<'en' | 'ha', string[]>;
}

/** Every text the program shows and that needs an entry, with where it was found. */
export function textesATraduire(root = RACINE): { textes: TexteTrouve[]; fautes: Faute[] } {
  const excluded = lireExclusions(root);
  const ui = textesDeLInterface(root);
  const textes = [...ui.textes, ...textesDuCpp(root)].filter(
    (found) => !Object.prototype.hasOwnProperty.call(excluded, found.texte),
  );
  return { textes, fautes: ui.fautes };
}

/** The {…} placeholders of a text, sorted, each once. */
export function marques(text: string): string[] {
  return [...new Set(text.match(/\{[^{}\s]+\}/g) ?? [])].sort();
}
