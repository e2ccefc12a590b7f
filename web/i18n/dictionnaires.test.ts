// @vitest-environment node
// The English and Hausa dictionaries against the French texts the program shows: every text has
// an entry in both, the entries keep the placeholders and leading symbols, and nothing is left
// in French by mistake. How the texts are found is described at the top of extraire-textes.ts.
import { describe, expect, it } from 'vitest';
import {
  lireDictionnaire,
  lireExclusions,
  lireIdentiquesPermis,
  marques,
  textesATraduire,
  textesDuSourceCpp,
  textesDuSourceTs,
} from './extraire-textes';

const LANGUES = ['en', 'ha'] as const;
const dictionnaires = { en: lireDictionnaire('en'), ha: lireDictionnaire('ha') };
const identiquesPermis = lireIdentiquesPermis();
const exclusions = lireExclusions();
const { textes, fautes } = textesATraduire();

const ou = (f: { fichier: string; ligne: number }) => `${f.fichier}:${f.ligne}`;
const possede = (objet: object, cle: string) => Object.prototype.hasOwnProperty.call(objet, cle);
const paire = ([cle, traduction]: [string, string]) => `${JSON.stringify(cle)} → ${JSON.stringify(traduction)}`;

describe('finding the texts of the interface', () => {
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
    const trouves = textesDuSourceTs(source, 'a.ts').textes.map((x) => [x.texte, x.ligne]);
    expect(trouves).toEqual([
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
    const trouves = textesDuSourceTs(source, 'a.tsx');
    expect(trouves.fautes.map((f) => [f.texte, f.ligne])).toEqual([
      ['Aide', 2],
      ['Bonjour', 3],
      ['Au revoir', 4],
      ['Rechercher', 5],
    ]);
    expect(trouves.textes.map((x) => x.texte)).toEqual(['Fermer', 'Enregistrer']);
  });
});

describe('finding the texts of the C++ code', () => {
  const extraire = (source: string) => textesDuSourceCpp(source, 'x.cpp').map((f) => f.texte);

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
      'constexpr int attente = 30\'000;',
      'const char* apres = "Encore visible";',
      'json j = {{"reponse", traducteur.traduire("oui")}, {"cle", "non"}};',
      'verifierMontant(cout, "Le coût unitaire");',
      'std::cerr << "Pas pour l\'écran";',
    ].join('\n');
    expect(extraire(source)).toEqual([
      "Le nom de l'entreprise est obligatoire.",
      'PILOTAGE',
      'La requête est illisible.',
      'Guillemets "inclus" ici',
      'Niger',
      'Encore visible',
      'oui',
      'Le coût unitaire',
    ]);
  });

  it('drops SQL, logs, programming faults, technical names, comparisons, keys, paths and formats', () => {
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
      'remplacerTout(texte, "Hivernage", "Saison des pluies");',
      'const auto dossier = home / "Documents" / "KELVO Sauvegardes";',
      'constexpr const char* kStyle = "<style>body{font-family:Arial, sans-serif} h1{color:#016aa8}</style>";',
    ].join('\n');
    expect(extraire(source)).toEqual([]);
  });

  it('drops SQL in every piece a statement is built from', () => {
    const source = [
      'const std::vector<std::string> c{"genre INTEGER NOT NULL", "date TEXT", "cout REAL", "n NUMERIC"};',
      'const char* typeSql() { return entier ? "INTEGER" : "TEXT"; }',
      'void f(std::string sql, std::string nom, std::string c, std::string e) {',
      '  sql += "CREATE TABLE " + nom + "(rang INTEGER NOT NULL";',
      '  sql += ") VALUES(?1";',
      '  sql += " RETURNING ";',
      '  const std::string un = remplacer(sql, "mois = ?1");',
      '  const char* k = "((length(CAST(mois AS BLOB)) < 7 AND mois >= ?1) OR (mois <> ?2))";',
      '  schema += "CREATE INDEX IF NOT EXISTS " + nom + "_" + c + " ON " + nom + "(" + c + ");";',
      '  schema += nom + "_" + c + " ON " + nom + "(" + c + ");";',
      '  const std::string ordre = recents ? "date DESC, rang, sous" : "date, rang, sous";',
      '  const std::string bas = "sum(" + e + " & 4294967295)";',
      '  const char* j = " LEFT JOIN fiches f ON f.rang = t.rang";',
      '  const char* w = "CASE WHEN annule = 0 THEN total ELSE 0 END";',
      '  const char* h = ") HAVING total > 0 UNION ALL SELECT id";',
      '  const char* o = " ON ventes(date)";',
      '  const char* a = ", montant AS total";',
      '}',
      'static_assert(sizeof(V) == 0, "type de membre non pris en charge");',
    ].join('\n');
    expect(extraire(source)).toEqual([]);
  });

  it('keeps French texts that come close to the forms of SQL', () => {
    const source = [
      'throw ErreurMetier("Le BON de commande est déjà validé (copie).");',
      'constexpr Espace u{"UNION DES COMMERÇANTS", "ON AIR", "AS DU VOLANT"};',
      'const char* r = "EXCEPTÉ le dimanche";',
      'const char* s = "Somme (FCFA)";',
      'const char* n = recents ? "Nombre d\'articles" : "Date, rang, montant";',
      'const char* q = "Combien ? 12 au plus";',
      'refuser(r, 413, "La requête est trop volumineuse : " + std::to_string(n) + " Mio au plus.");',
      'const char* p = "{part} % des ventes du mois, {taux} % d\'écart, 5 % sur 12 mois";',
    ].join('\n');
    expect(extraire(source)).toEqual([
      'Le BON de commande est déjà validé (copie).',
      'UNION DES COMMERÇANTS',
      'ON AIR',
      'AS DU VOLANT',
      'EXCEPTÉ le dimanche',
      'Somme (FCFA)',
      "Nombre d'articles",
      'Date, rang, montant',
      'Combien ? 12 au plus',
      'La requête est trop volumineuse : {1} Mio au plus.',
      "{part} % des ventes du mois, {taux} % d'écart, 5 % sur 12 mois",
    ]);
  });

  it('takes each run of words between the tags of markup as a text of its own', () => {
    const source = [
      'const char* page = "<!doctype html><html><head><title>PELTO VUSK</title></head>"',
      '                   "<body><p>Adresse de connexion invalide.</p><p>Ouvrez l\'adresse donnée.</p>"',
      '                   "<div class=\\"pied\\"></div></body></html>";',
      'std::string total = "<tr><td>Total à payer</td><td>" + montant + "</td></tr>";',
    ].join('\n');
    expect(extraire(source)).toEqual([
      'PELTO VUSK',
      'Adresse de connexion invalide.',
      "Ouvrez l'adresse donnée.",
      'Total à payer',
    ]);
  });

  it('takes a sentence built with + as one text with numbered placeholders', () => {
    const source = [
      'void f(std::string_view nom) {',
      '  refuser(reponse, 404, "Fonction inconnue : " + std::string(nom) + ".");',
      '  throw ErreurMetier(std::string("Impossible de lire : ") + std::strerror(errno));',
      '  throw ErreurMetier("Dossier " + a.string() + " introuvable (" + b + ").");',
      '  detail += " (reste " + std::to_string(reste) + " F)";',
      '}',
    ].join('\n');
    const trouves = textesDuSourceCpp(source, 'x.cpp');
    expect(trouves.map((f) => [f.texte, f.concatene])).toEqual([
      ['Fonction inconnue : {1}.', true],
      ['Impossible de lire : {1}', true],
      ['Dossier {1} introuvable ({2}).', true],
      [' (reste {1} F)', true],
    ]);
  });

  it('finds the texts of the real program, both sides', () => {
    const trouve = (texte: string, fichier: string) =>
      textes.some((x) => x.texte === texte && x.fichier.startsWith(fichier));
    expect(trouve('Chargement…', 'web/src/')).toBe(true);
    expect(trouve('{1} alerte(s) à suivre', 'web/src/')).toBe(true);
    expect(trouve('Tableau de bord', 'acces/modules.cpp')).toBe(true);
    expect(trouve('PILOTAGE', 'acces/modules.cpp')).toBe(true);
    expect(trouve('Projet en création', 'core/structure.hpp')).toBe(true);
    expect(trouve("L'enregistrement a échoué : espace de stockage indisponible.", 'core/')).toBe(true);
    expect(trouve('Adresse refusée.', 'serveur/')).toBe(true);
  });
});

describe('the lists next to the dictionaries', () => {
  it('give each text left out a one-word reason', () => {
    const mauvaises = Object.entries(exclusions).filter(([, raison]) => !/^[a-zé]+$/.test(raison));
    expect(mauvaises, 'textes-hors-dictionnaire.json: reasons must be one lower-case word').toEqual([]);
  });

  it('allow only texts that have an entry to stay identical', () => {
    for (const langue of LANGUES) {
      const perimes = identiquesPermis[langue].filter((texte) => !possede(dictionnaires[langue], texte));
      expect(perimes, `textes-identiques.json (${langue}) names texts without an entry`).toEqual([]);
    }
  });
});

describe('the interface', () => {
  it('passes every text it shows through t()', () => {
    const lignes = fautes.map((f) => `${ou(f)}  ${f.raison}: ${JSON.stringify(f.texte)}`);
    expect(lignes, `texts written without t():\n${lignes.join('\n')}`).toEqual([]);
  });
});

describe('the dictionaries', () => {
  it('are flat objects of non-empty texts with sorted keys', () => {
    for (const langue of LANGUES) {
      const dictionnaire = dictionnaires[langue];
      expect(typeof dictionnaire === 'object' && dictionnaire !== null && !Array.isArray(dictionnaire)).toBe(true);
      const vides = Object.entries(dictionnaire).filter(([, v]) => typeof v !== 'string' || v.trim() === '');
      expect(vides, `${langue}.json: empty or non-text translations`).toEqual([]);
      const cles = Object.keys(dictionnaire);
      expect(cles, `${langue}.json: keys must be sorted (JavaScript sort order)`).toEqual([...cles].sort());
    }
  });

  it('have the same keys', () => {
    const seulementDans = (a: object, b: object) => Object.keys(a).filter((cle) => !possede(b, cle));
    expect(seulementDans(dictionnaires.en, dictionnaires.ha), 'in en.json, not in ha.json').toEqual([]);
    expect(seulementDans(dictionnaires.ha, dictionnaires.en), 'in ha.json, not in en.json').toEqual([]);
  });

  it('have an entry for every French text the program shows', () => {
    const concatenes = textes.filter((x) => x.concatene);
    if (concatenes.length > 0) {
      // Their entry is ready for the day the variable parts are passed as placeholders.
      console.info(
        `French sentences built with + in C++ (to switch to placeholders):\n${concatenes
          .map((x) => `  ${ou(x)}  ${x.texte}`)
          .join('\n')}`,
      );
    }
    const manquants: string[] = [];
    for (const trouve of textes) {
      const absentes = LANGUES.filter((langue) => !possede(dictionnaires[langue], trouve.texte));
      if (absentes.length === 0) continue;
      manquants.push(`${ou(trouve)}  [${absentes.join(', ')}]  ${JSON.stringify(trouve.texte)}`);
    }
    expect(manquants, `texts without a dictionary entry:\n${manquants.join('\n')}`).toEqual([]);
  });

  it('keep every placeholder of the French text, with its name', () => {
    for (const langue of LANGUES) {
      const fautives = Object.entries(dictionnaires[langue])
        .filter(([cle, traduction]) => marques(cle).join() !== marques(traduction).join())
        .map(paire);
      expect(fautives, `${langue}.json: placeholders lost, added or renamed`).toEqual([]);
    }
  });

  it('translate every text, except the names and codes allowed to stay as in French', () => {
    for (const langue of LANGUES) {
      const permis = new Set(identiquesPermis[langue]);
      const identiques = Object.entries(dictionnaires[langue])
        .filter(([cle, traduction]) => traduction === cle && !permis.has(cle))
        .map(([cle]) => cle);
      const conseil = 'list it in textes-identiques.json only if it is a name or a code';
      expect(identiques, `${langue}.json: translation identical to the French (${conseil})`).toEqual([]);
    }
  });

  it('keep the leading symbols and the final mark of the French text', () => {
    const tete = (s: string) => /^(?:[\p{S}\p{Extended_Pictographic}\u200d\ufe0f•·]|\s)*/u.exec(s)![0];
    const finale = (s: string) => /[.…?!:]$/u.exec(s.trimEnd())?.[0];
    for (const langue of LANGUES) {
      const fautives = Object.entries(dictionnaires[langue])
        .filter(
          ([cle, traduction]) =>
            !traduction.startsWith(tete(cle)) || (finale(cle) !== undefined && finale(traduction) !== finale(cle)),
        )
        .map(paire);
      expect(fautives, `${langue}.json: leading symbol or final punctuation changed`).toEqual([]);
    }
  });
});
