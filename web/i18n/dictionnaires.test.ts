// @vitest-environment node
// The English and Hausa dictionaries against the French textes the program shows: every text has
// an entry in both, the entries keep the marques and leading symbols, and nothing is left
// in French by mistake. How the textes are found is described at the top of extraire-textes.ts.
import { describe, expect, it } from 'vitest';
import {
  marques,
  lireIdentiquesPermis,
  lireDictionnaire,
  lireExclusions,
  textesDuSourceCpp,
  textesDuSourceTs,
  textesATraduire,
  type TexteTrouve,
} from './extraire-textes';

const LANGUAGES = ['en', 'ha'] as const;
const dictionaries = { en: lireDictionnaire('en'), ha: lireDictionnaire('ha') };
const allowedIdentical = lireIdentiquesPermis();
const exclusions = lireExclusions();
const { textes, fautes } = textesATraduire();

const where = (f: { fichier: string; ligne: number }) => `${f.fichier}:${f.ligne}`;
const has = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);

describe('finding the textes of the interface', () => {
  it('takes the literal keys of t(), traduire() and traduireSiTexte(), and both branches of a condition', () => {
    const source = [
      "import { t } from './traduire';",
      "const a = t('Imprimer');",
      'const b = traduire(`Chargement…`, { 1: 2 });',
      "const c = traduireSiTexte(ok ? 'Actif' : 'Suspendu');",
      'const d = t(variable);',
      'const e = `${x} non`;',
      "const f = autre('Pas une clé');",
    ].join('\n');
    const found = textesDuSourceTs(source, 'a.ts').textes.map((x) => [x.texte, x.ligne]);
    expect(found).toEqual([
      ['Imprimer', 2],
      ['Chargement…', 3],
      ['Actif', 4],
      ['Suspendu', 4],
    ]);
  });

  it('reports JSX text, JSX literals and read attributes written without t()', () => {
    const source = [
      'export const A = () => (',
      '  <div title="Aide" class="boite" aria-label={t(\'Fermer\')}>',
      '    Bonjour',
      "    {'Au revoir'}",
      "    <input placeholder={'Rechercher'} alt=\"\" />",
      '    ×',
      '    {t(\'Enregistrer\')}',
      '  </div>',
      ');',
    ].join('\n');
    const { textes: keys, fautes: found } = textesDuSourceTs(source, 'a.tsx');
    expect(found.map((f) => [f.texte, f.ligne])).toEqual([
      ['Aide', 2],
      ['Bonjour', 3],
      ['Au revoir', 4],
      ['Rechercher', 5],
    ]);
    expect(keys.map((k) => k.texte)).toEqual(['Fermer', 'Enregistrer']);
  });
});

describe('finding the textes of the C++ code', () => {
  const scan = (source: string) => textesDuSourceCpp(source, 'x.cpp').map((f) => f.texte);

  it('keeps business messages, catalogue labels and joined literals, and skips comments', () => {
    const source = [
      '#include "core/erreurs.hpp"',
      '// throw ErreurMetier("Dans un commentaire.");',
      '/* "Aussi dans un commentaire" */',
      'void f() { throw ErreurMetier("Le nom de l\'entreprise est obligatoire."); }',
      'constexpr Espace e{"PILOTAGE", "bleu", "#0180cb"};',
      'constexpr const char* k = "La requête est "',
      '                          "illisible.";',
      'const char* q = "Guillemets \\"inclus\\" ici";',
      'std::array<std::string_view, 2> f{"Niger", "SARL"};',
    ].join('\n');
    expect(scan(source)).toEqual([
      "Le nom de l'entreprise est obligatoire.",
      'PILOTAGE',
      'La requête est illisible.',
      'Guillemets "inclus" ici',
      'Niger',
    ]);
  });

  it('drops SQL, logs, programming fautes, technical names, comparisons, keys, paths and formats', () => {
    const source = [
      'auto a = "SELECT numero, cle FROM valeurs WHERE numero = ?1";',
      'journaliser(Niveau::erreur, "Erreur interne pendant " + decrire(r));',
      'std::cerr << "Le programme est déjà ouvert." << std::endl;',
      'throw std::runtime_error("le calcul SHA-256 a échoué");',
      'reponse.set_header("Cache-Control", "no-store");',
      'if (requete.method == "POST") return;',
      'const char* c = "kelvo-dubri-langue";',
      'const char* d = "Africa/Niamey";',
      'reponse.set_content(x, "application/json; charset=utf-8");',
      'std::snprintf(b, 9, "%04d-%02d Année", 1, 2);',
      'const char* u = "Usage : kelvo-dubri [--port N]\\n  --port N   port local\\n";',
      'const char* h = "<p>Adresse de connexion invalide</p>";',
      'remplacerTout(texte, "Hivernage", "Saison des pluies");',
    ].join('\n');
    expect(scan(source)).toEqual([]);
  });

  it('takes a sentence built with + as one text with numbered marques', () => {
    const source = [
      'void f(std::string_view nom) {',
      '  refuser(reponse, 404, "Fonction inconnue : " + std::string(nom) + ".");',
      '  throw ErreurMetier(std::string("Impossible de lire : ") + std::strerror(errno));',
      '  throw ErreurMetier("Dossier " + a.string() + " introuvable (" + b + ").");',
      '}',
    ].join('\n');
    const found = textesDuSourceCpp(source, 'x.cpp');
    expect(found.map((f) => [f.texte, f.concatene])).toEqual([
      ['Fonction inconnue : {1}.', true],
      ['Impossible de lire : {1}', true],
      ['Dossier {1} introuvable ({2}).', true],
    ]);
  });

  it('finds the textes of the real program, both sides', () => {
    const found = (text: string, file: string) => textes.some((x) => x.texte === text && x.fichier.startsWith(file));
    expect(found('Chargement…', 'web/src/')).toBe(true);
    expect(found('{1} alerte(s) à suivre', 'web/src/')).toBe(true);
    expect(found('Tableau de bord', 'core/modules.cpp')).toBe(true);
    expect(found('PILOTAGE', 'core/modules.cpp')).toBe(true);
    expect(found('Projet en création', 'core/structure.hpp')).toBe(true);
    expect(found("L'enregistrement a échoué : espace de stockage indisponible.", 'core/')).toBe(true);
    expect(found('Adresse refusée.', 'serveur/')).toBe(true);
  });
});

describe('the lists next to the dictionaries', () => {
  it('give each text left out a one-word reason', () => {
    const bad = Object.entries(exclusions).filter(([, reason]) => !/^[a-zé]+$/.test(reason));
    expect(bad, 'reasons must be one lower-case word').toEqual([]);
  });

  it('allow only textes that have an entry to stay identical', () => {
    for (const language of LANGUAGES) {
      const stale = allowedIdentical[language].filter((text) => !has(dictionaries[language], text));
      expect(stale, `textes-identiques.json (${language}) names textes without entry`).toEqual([]);
    }
  });
});

describe('the dictionaries', () => {
  it('are flat objects of non-empty textes with sorted keys', () => {
    for (const language of LANGUAGES) {
      const dictionary = dictionaries[language];
      expect(typeof dictionary === 'object' && dictionary !== null && !Array.isArray(dictionary)).toBe(true);
      const notText = Object.entries(dictionary).filter(([, v]) => typeof v !== 'string' || v.trim() === '');
      expect(notText, `${language}.json: empty or non-text translations`).toEqual([]);
      const keys = Object.keys(dictionary);
      expect(keys, `${language}.json: keys must be sorted (JavaScript sort order)`).toEqual([...keys].sort());
    }
  });

  it('have the same keys', () => {
    const onlyIn = (a: object, b: object) => Object.keys(a).filter((k) => !has(b, k));
    expect(onlyIn(dictionaries.en, dictionaries.ha), 'in en.json, not in ha.json').toEqual([]);
    expect(onlyIn(dictionaries.ha, dictionaries.en), 'in ha.json, not in en.json').toEqual([]);
  });

  it('have an entry for every French text the program shows', () => {
    const concatenations = textes.filter((x) => x.concatene);
    if (concatenations.length > 0) {
      // These sentences are built with + in C++: their entry is ready for when they pass the
      // variable parts as marques.
      console.info(
        `French sentences built by concatenation (switch them to marques):\n${concatenations
          .map((x) => `  ${where(x)}  ${x.texte}`)
          .join('\n')}`,
      );
    }
    const missing: string[] = [];
    for (const found of textes as TexteTrouve[]) {
      const absent = LANGUAGES.filter((language) => !has(dictionaries[language], found.texte));
      if (absent.length > 0) missing.push(`${where(found)}  [${absent.join(', ')}]  ${JSON.stringify(found.texte)}`);
    }
    expect(missing, `texts without a dictionary entry:\n${missing.join('\n')}`).toEqual([]);
  });

  it('receive no interface text that bypasses t()', () => {
    const shown = fautes.map((f) => `${where(f)}  ${f.raison}: ${JSON.stringify(f.texte)}`);
    expect(shown, `texts written without t():\n${shown.join('\n')}`).toEqual([]);
  });

  it('keep every placeholder of the French text, with its name', () => {
    for (const language of LANGUAGES) {
      const wrong = Object.entries(dictionaries[language])
        .filter(([key, value]) => marques(key).join() !== marques(value).join())
        .map(([key, value]) => `${JSON.stringify(key)} → ${JSON.stringify(value)}`);
      expect(wrong, `${language}.json: marques lost, added or renamed`).toEqual([]);
    }
  });

  it('translate every text, except those allowed to stay as in French', () => {
    for (const language of LANGUAGES) {
      const allowed = new Set(allowedIdentical[language]);
      const same = Object.entries(dictionaries[language])
        .filter(([key, value]) => value === key && !allowed.has(key))
        .map(([key]) => key);
      expect(same, `${language}.json: translation identical to the French (add it to textes-identiques.json only if it is a name or code)`).toEqual([]);
    }
  });

  it('keep the leading symbols and the final mark of the French text', () => {
    const leading = (s: string) => /^(?:[\p{S}\p{Extended_Pictographic}\u200d\ufe0f•·]|\s)*/u.exec(s)![0];
    const final = (s: string) => /[.…?!:]$/u.exec(s.trimEnd())?.[0];
    for (const language of LANGUAGES) {
      const wrong = Object.entries(dictionaries[language])
        .filter(([key, value]) => !value.startsWith(leading(key)) || (final(key) !== undefined && final(value) !== final(key)))
        .map(([key, value]) => `${JSON.stringify(key)} → ${JSON.stringify(value)}`);
      expect(wrong, `${language}.json: leading symbol or final punctuation changed`).toEqual([]);
    }
  });
});
