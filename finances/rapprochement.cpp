/*
 * Turns the CSV text of a bank statement into dated, signed lines, pairs them with the recorded
 * flows of one account and stores the pairs a person accepts. Reading goes from raw text to
 * header, columns and cells, and matching then works on equal amounts and close dates. Accepted
 * links are JSON records, and a derived SQL table built from them answers which flows and lines
 * are already taken. That table is brought up to date before it is queried, and before links are
 * added or removed. Validation checks the whole request again against stored records before it
 * writes anything.
 */
#include "finances/rapprochement.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "finances/livres.hpp"
#include "finances/livres_sources.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kAucuneOperation = "Le fichier ne contient aucune opération.";
constexpr const char* kColonnesIntrouvables =
    "Colonnes introuvables : il faut au moins « Date » et « Montant » (ou « Débit » et "
    "« Crédit »).";
// One message covers an account that is missing, inactive or a cash box, both when a statement is
// read and when links or lines are sent.
constexpr const char* kCompteIntrouvable = "Compte introuvable.";
constexpr const char* kDateInvalide = "La date de la ligne du relevé est invalide.";
constexpr const char* kMontantInvalide = "Le montant de la ligne du relevé est invalide.";

// U+FEFF, the byte order mark, is not white space for ICU, so it is tested apart.
bool blanc(UChar32 c) { return c == 0xFEFF || u_isUWhiteSpace(c); }

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// The text without one double quote at its start and one at its end.
std::string_view sansGuillemets(std::string_view t) {
  // Each end is tested alone, so an unpaired quote goes too. A text made of a single quote is
  // emptied by the first test and the second then finds nothing.
  if (t.starts_with('"')) t.remove_prefix(1);
  if (t.ends_with('"')) t.remove_suffix(1);
  return t;
}

// The code points of a UTF-8 text, each with its bytes; an invalid byte is a code point of −1.
template <class F>
void parcourirPoints(std::string_view texte, F&& point) {
  const auto* octets = reinterpret_cast<const std::uint8_t*>(texte.data());
  // ICU indexes with 32-bit signed integers. The text of a statement fits because lireReleve
  // refuses larger files before any cell is read.
  const auto taille = static_cast<std::int32_t>(texte.size());
  std::int32_t i = 0;
  while (i < taille) {
    const std::int32_t debut = i;
    UChar32 c;
    // U8_NEXT moves i past what it read, never beyond taille, and sets c negative on ill-formed
    // input. The loop therefore always advances, and the slices handed to the callback cover the
    // text without gap or overlap.
    U8_NEXT(octets, i, taille, c);
    point(c, texte.substr(static_cast<std::size_t>(debut), static_cast<std::size_t>(i - debut)));
  }
}

// Valid UTF-8 of at most `maximum` characters (an invalid byte becomes U+FFFD).
std::string libelleBorne(std::string_view texte, std::size_t maximum) {
  std::string sortie;
  std::size_t n = 0;
  parcourirPoints(texte, [&](UChar32 c, std::string_view octets) {
    // The limit counts code points, not bytes, so a cut never splits an accented letter. Trimming
    // comes after the cut, so the result can be shorter than the limit.
    if (n >= maximum) return;
    ++n;
    if (c < 0) {
      sortie += "\xEF\xBF\xBD";
    } else {
      sortie += octets;
    }
  });
  return rogner(sortie);
}

// A number as JavaScript's Number() reads what is left of an amount: an optional sign, digits
// with an optional decimal point; the empty text is 0; anything else is no number.
std::optional<double> nombreDecimal(std::string_view t) {
  // A missing or blank cell ends up here as an empty text. It counts as 0, which lets a row fill
  // only its debit or only its credit.
  if (t.empty()) return 0.0;
  std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  std::size_t chiffres = 0, points = 0;
  for (std::size_t k = i; k < t.size(); ++k) {
    if (chiffre(t[k])) {
      ++chiffres;
    } else if (t[k] == '.' && points == 0) {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or a lone point has passed the loop but holds no digit.
  if (chiffres == 0) return std::nullopt;
  // The loop has let through only a sign, digits and one point, so strtod never meets an exponent,
  // a hexadecimal form or "nan". The copy gives it the terminating zero that a view does not have.
  return std::strtod(std::string(t).c_str(), nullptr);
}

// The words are compared with headers already passed through nomDeColonne, so a word added to
// these lists must be lower case and without accents, or it will never match.
const std::array<std::string_view, 1> kMotsDate{"date"};
const std::array<std::string_view, 6> kMotsLibelle{"libelle",  "description", "operation",
                                                   "intitule", "motif",       "details"};
const std::array<std::string_view, 2> kMotsMontant{"montant", "amount"};
const std::array<std::string_view, 3> kMotsDebit{"debit", "retrait", "sortie"};
const std::array<std::string_view, 3> kMotsCredit{"credit", "depot", "entree"};

// The position of the first header holding one of the words, or −1.
template <std::size_t N>
int colonne(const std::vector<std::string>& entetes, const std::array<std::string_view, N>& mots) {
  for (std::size_t k = 0; k < entetes.size(); ++k) {
    for (std::string_view mot : mots) {
      // Headers are walked first and words second, so the leftmost matching column wins whatever
      // the order of the words. The match is on part of the header: "date" finds "date valeur".
      if (entetes[k].find(mot) != std::string::npos) return static_cast<int>(k);
    }
  }
  return -1;
}

std::string_view cellule(const std::vector<std::string>& cellules, int k) {
  // A column that was not found (−1) and a row shorter than the header both give an empty cell,
  // which reads as no date, amount 0 or an empty label. The view returned points into `cellules`,
  // which must outlive it.
  if (k < 0 || static_cast<std::size_t>(k) >= cellules.size()) return {};
  return cellules[static_cast<std::size_t>(k)];
}

char separateurDe(std::string_view entete) {
  char choisi = ';';
  std::size_t pieces = 0;
  for (const char candidat : {';', '\t', ','}) {
    const auto n = static_cast<std::size_t>(std::count(entete.begin(), entete.end(), candidat));
    // The comparison is strict, so on a tie the earlier candidate stays, and a header with no
    // separator gives ";". For "Date,Libellé,Montant" the counts of pieces are 1, 1 and 3, and the
    // comma is chosen.
    if (n + 1 > pieces) {
      pieces = n + 1;
      choisi = candidat;
    }
  }
  return choisi;
}

}  // namespace

namespace releve {

std::vector<std::string> decouperLigneCsv(std::string_view ligne, char separateur) {
  std::vector<std::string> champs;
  std::string champ;
  bool entreGuillemets = false;
  for (const char c : ligne) {
    if (c == '"') {
      // A doubled quote inside a quoted field toggles twice: both quotes are dropped and the field
      // remains quoted, so a separator after them is still text.
      entreGuillemets = !entreGuillemets;
    } else if (c == separateur && !entreGuillemets) {
      champs.push_back(rogner(champ));
      champ.clear();
    } else {
      champ += c;
    }
  }
  // The last field has no separator after it. An empty line therefore gives one empty field, never
  // an empty list.
  champs.push_back(rogner(champ));
  return champs;
}

std::optional<std::string> lireDate(std::string_view texte) {
  // The trimmed text needs a name of its own because `t` is only a view into it.
  const std::string rogne = rogner(texte);
  const std::string_view t = sansGuillemets(rogne);
  std::string jour;
  // Whatever follows the tenth character is ignored, so "2026-03-05 14:20" reads as 2026-03-05.
  if (t.size() >= 10 && chiffre(t[0]) && chiffre(t[1]) && chiffre(t[2]) && chiffre(t[3]) &&
      t[4] == '-' && chiffre(t[5]) && chiffre(t[6]) && t[7] == '-' && chiffre(t[8]) &&
      chiffre(t[9])) {
    jour = std::string(t.substr(0, 10));
  } else {
    // Day, month and year: three runs of digits, the first two of one or two, the last of two
    // to four, joined by "/", "." or "-".
    std::array<std::string, 3> parties;
    std::size_t p = 0;
    for (const char c : t) {
      if (chiffre(c)) {
        // `p` cannot pass 2, because a separator is accepted only while it is below 2 and the
        // current part has digits. "5//3" and "5/3/2026/1" are both refused by the last branch.
        parties[p] += c;
      } else if ((c == '/' || c == '.' || c == '-') && p < 2 && !parties[p].empty()) {
        ++p;
      } else {
        return std::nullopt;
      }
    }
    if (p != 2 || parties[0].size() > 2 || parties[1].size() > 2 || parties[2].size() < 2 ||
        parties[2].size() > 4) {
      return std::nullopt;
    }
    const auto deux = [](const std::string& s) { return s.size() == 1 ? "0" + s : s; };
    const std::string annee = parties[2].size() == 2 ? "20" + parties[2] : parties[2];
    // "5/3/26" gives the parts 5, 3 and 26, then the year 2026, then "2026-03-05". The day is
    // taken to come before the month.
    jour = annee + "-" + deux(parties[1]) + "-" + deux(parties[0]);
  }
  int a = 0, m = 0, j = 0;
  // The length test refuses a three-digit year, which the checks above let through: "5/3/026"
  // gives "026-03-05", nine characters. lireJour then refuses days that are not in the calendar.
  if (jour.size() != 10 || !lireJour(jour, a, m, j)) return std::nullopt;
  return jour;
}

std::int64_t lireMontant(std::string_view texte) {
  const std::string rogne = rogner(texte);
  std::string t;
  parcourirPoints(sansGuillemets(rogne), [&](UChar32 c, std::string_view octets) {
    const bool lettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool devise = c == 0x20AC || c == 0x20A6 || c == 0x20B5;  // € ₦ ₵
    // An ill-formed byte is kept on purpose: it makes the number unreadable, and the amount
    // becomes 0 instead of a figure with a character missing.
    if (c >= 0 && (blanc(c) || lettre || devise)) return;
    t += octets;
  });
  const std::size_t virgule = t.rfind(',');
  // Counting the comma itself, two or three characters must remain. "1.234,56" leaves three, so it
  // becomes "1234.56"; "12,500" leaves four, so its comma is a group mark and it becomes "12500".
  const bool decimale =
      virgule != std::string::npos && t.size() - virgule >= 2 && t.size() - virgule <= 3 &&
      std::all_of(t.begin() + static_cast<std::ptrdiff_t>(virgule) + 1, t.end(), chiffre);
  if (decimale) {
    t[virgule] = '.';
    const std::string entiere = t.substr(0, virgule);
    std::string sansPoints;
    for (const char c : entiere) {
      if (c != '.') sansPoints += c;
    }
    t = sansPoints + t.substr(virgule);
  } else {
    std::erase(t, ',');
  }
  const std::optional<double> x = nombreDecimal(t);
  // The bound is checked on the double, before rounding to an integer. Callers cannot tell an
  // unreadable amount from a true 0, and lireReleve skips both.
  if (!x || !std::isfinite(*x) || std::fabs(*x) > static_cast<double>(kMontantMaximum)) return 0;
  return arrondirMontant(*x);
}

std::string nomDeColonne(std::string_view texte) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texte.data(), static_cast<int32_t>(texte.size())));
  // The root locale makes the result independent of the machine's language; under Turkish rules,
  // for instance, "I" would not become "i".
  u.toLower(icu::Locale::getRoot());
  UErrorCode erreur = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erreur);
  if (U_SUCCESS(erreur)) {
    // NFD splits an accented letter into its base and a combining mark, which the loop below
    // removes: "Débit" becomes "debit". If ICU cannot supply the normalizer, the text goes on with
    // its accents.
    icu::UnicodeString decompose = nfd->normalize(u, erreur);
    if (U_SUCCESS(erreur)) u = std::move(decompose);
  }
  icu::UnicodeString sans;
  for (int32_t i = 0; i < u.length(); ++i) {
    const char16_t c = u.charAt(i);
    // Surrogates lie outside this range, so walking by UTF-16 unit cannot break a pair.
    if (c < 0x0300 || c > 0x036F) sans.append(c);
  }
  std::string sortie;
  sans.toUTF8String(sortie);
  return sortie;
}

}  // namespace releve

std::vector<LigneReleve> lireReleve(std::string_view texte) {
  if (texte.size() > kTailleReleveMaximum) {
    throw ErreurMetier("Le relevé est trop volumineux : 5 Mo au plus.");
  }
  // The byte order mark is removed before the lines are cut, so it cannot stick to the first
  // header.
  if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
  std::vector<std::string_view> lignes;
  while (!texte.empty()) {
    const std::size_t fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    texte.remove_prefix(fin == std::string_view::npos ? texte.size() : fin + 1);
    if (ligne.ends_with('\r')) ligne.remove_suffix(1);
    if (rogner(ligne).empty()) continue;
    // The test runs before the line is added and the header is counted in the list, so a header
    // and 20,000 other non-blank lines are accepted and the next one is refused.
    if (lignes.size() > kLignesReleveMaximum) {
      throw ErreurMetier("Le relevé compte trop de lignes : 20 000 au plus.");
    }
    lignes.push_back(ligne);
  }
  if (lignes.size() < 2) throw ErreurMetier(kAucuneOperation);
  const char separateur = separateurDe(lignes[0]);
  std::vector<std::string> entetes = releve::decouperLigneCsv(lignes[0], separateur);
  // Only the copies used to find columns are normalized; the rows below keep their case and
  // accents.
  for (std::string& e : entetes) e = releve::nomDeColonne(e);
  const int date = colonne(entetes, kMotsDate);
  const int libelle = colonne(entetes, kMotsLibelle);
  const int montant = colonne(entetes, kMotsMontant);
  const int debit = colonne(entetes, kMotsDebit);
  const int credit = colonne(entetes, kMotsCredit);
  if (date < 0 || (montant < 0 && debit < 0 && credit < 0)) {
    throw ErreurMetier(kColonnesIntrouvables);
  }
  std::vector<LigneReleve> releve;
  for (std::size_t k = 1; k < lignes.size(); ++k) {
    const std::vector<std::string> cellules = releve::decouperLigneCsv(lignes[k], separateur);
    std::optional<std::string> jour = releve::lireDate(cellule(cellules, date));
    if (!jour) continue;
    // A single amount column takes precedence over debit and credit. The debit's absolute value is
    // subtracted, so a debit printed as 2500 or as −2500 gives −2500 either way.
    const std::int64_t somme = montant >= 0
                                   ? releve::lireMontant(cellule(cellules, montant))
                                   : releve::lireMontant(cellule(cellules, credit)) -
                                         std::abs(releve::lireMontant(cellule(cellules, debit)));
    if (somme == 0) continue;
    releve.push_back(
        {std::move(*jour), libelleBorne(cellule(cellules, libelle), kLongueurNomMaximum), somme});
  }
  return releve;
}

std::vector<Proposition> proposerRapprochements(const std::vector<LigneReleve>& lignes,
                                                const std::vector<Flux>& flux,
                                                const std::unordered_set<std::string>& dejaLies,
                                                std::int64_t tolerance) {
  // The candidate flows of each amount, in their order (oldest first).
  std::map<std::int64_t, std::vector<std::size_t>> parMontant;
  for (std::size_t j = 0; j < flux.size(); ++j) {
    if (!dejaLies.contains(flux[j].id)) parMontant[flux[j].montant].push_back(j);
  }
  // A possible match, held as positions in the two input lists.
  struct Paire {
    std::int64_t ecart;
    std::size_t ligne, flux;
  };
  std::vector<Paire> paires;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const auto it = parMontant.find(lignes[i].montant);
    if (it == parMontant.end()) continue;
    for (const std::size_t j : it->second) {
      const std::int64_t ecart = std::abs(ecartJours(lignes[i].date, flux[j].date));
      if (ecart <= tolerance) paires.push_back({ecart, i, j});
    }
  }
  // The positions break ties, so no two pairs compare equal and the same input always gives the
  // same proposals.
  std::sort(paires.begin(), paires.end(), [](const Paire& a, const Paire& b) {
    return std::tie(a.ecart, a.ligne, a.flux) < std::tie(b.ecart, b.ligne, b.flux);
  });
  std::vector<Proposition> propositions(lignes.size());
  for (std::size_t i = 0; i < lignes.size(); ++i) propositions[i].index = i;
  std::vector<bool> donne(flux.size(), false);
  // Pairs are taken greedily, smallest gap first. With equal amounts, lines on 5 and 7 March and
  // flows on 4 and 7 March, the gap of 0 joins the two of the 7th, then the gap of 1 joins the 5th
  // to the 4th; the gaps of 2 and 3 find their line or flow already used.
  for (const Paire& p : paires) {
    Proposition& prop = propositions[p.ligne];
    // An empty fluxId also serves as the mark of a line that has nothing yet.
    if (!prop.fluxId.empty() || donne[p.flux]) continue;
    prop.fluxId = flux[p.flux].id;
    prop.ecart = p.ecart;
    donne[p.flux] = true;
  }
  return propositions;
}

Rapprochement lireRapprochement(const json& fiche) { return lireMembres<Rapprochement>(fiche); }

json versJson(const Rapprochement& lien) { return ecrireMembres(lien); }

std::optional<SourceDuFlux> sourceDuFlux(std::string_view fluxId) {
  const std::size_t deuxPoints = fluxId.find(':');
  if (deuxPoints == std::string_view::npos) return std::nullopt;
  const std::string_view prefixe = fluxId.substr(0, deuxPoints);
  std::string_view reste = fluxId.substr(deuxPoints + 1);
  SourceDuFlux s;
  if (prefixe == "vente") {
    s.cle = cles::ventes;
  } else if (prefixe == "enc") {
    s.cle = cles::encaissements;
  } else if (prefixe == "achat") {
    s.cle = cles::achats;
  } else if (prefixe == "paf") {
    s.cle = cles::paiementsFournisseurs;
  } else if (prefixe == "op") {
    s.cle = cles::operations;
    // A transfer gives two flows from one record, told apart by this suffix. "op:x:de" is record x
    // at place 0 and "op:x:vers" is record x at place 1, while "op:x" is place 0 without the
    // transfer mark.
    if (reste.ends_with(":de")) {
      reste.remove_suffix(3);
      s.transfert = true;
    } else if (reste.ends_with(":vers")) {
      reste.remove_suffix(5);
      s.transfert = true;
      s.sous = 1;
    }
  } else {
    return std::nullopt;
  }
  // Tested after the suffix is removed, so "op::de" is refused as well as "vente:".
  if (reste.empty()) return std::nullopt;
  s.ficheId = std::string(reste);
  return s;
}

namespace {

const SourceLivres* sourceDeCle(std::string_view cle) {
  for (const SourceLivres& s : sourcesLivres()) {
    // A source with a negative ordreFlux is passed over here and in fluxNonRapproches; the two
    // tests must stay alike.
    if (s.cle == cle && s.ordreFlux >= 0) return &s;
  }
  return nullptr;
}

// The record of that id read alone through the index of ids (a collection loaded in memory
// would otherwise be walked).
std::optional<Fiche> ficheSeule(const Store& store, std::string_view cle, std::string_view id) {
  if (!store.enLignes(cle)) return store.ficheParId(cle, id);
  std::optional<Fiche> trouvee;
  // Should several records of the collection share the id, the one of lowest rang is returned.
  store.lire(
      "SELECT f.id, f.json FROM fiches f JOIN valeurs v ON v.numero = f.numero "
      "WHERE v.cle = ?1 AND f.id = ?2 ORDER BY f.rang LIMIT 1",
      {std::string(cle), std::string(id)}, [&](const LigneSql& l) {
        trouvee = Fiche{std::string(l.texte(0)), std::string(l.texte(1))};
      });
  return trouvee;
}

void deriverLien(const Fiche& fiche, LignesDerivees& lignes) {
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object, so
  // such a record simply yields no row.
  const json objet = json::parse(fiche.json, nullptr, false);
  if (!objet.is_object()) return;
  const Rapprochement r = lireRapprochement(objet);
  const std::optional<SourceDuFlux> s = sourceDuFlux(r.fluxId);
  // The values must follow the order of `colonnes` in construireTable. A link whose flow id cannot
  // be resolved still gets its row, with a null source and record id: it counts among the
  // account's links but never joins to a flow.
  lignes.ajouter({r.id, r.compteId, r.fluxId, r.date, r.montant, r.libelle,
                  s ? ValeurSql(std::string(s->cle)) : ValeurSql(nullptr),
                  s ? ValeurSql(s->ficheId) : ValeurSql(nullptr), std::int64_t{s ? s->sous : 0},
                  std::int64_t{s && s->transfert ? 1 : 0}});
}

TableDerivee construireTable() {
  TableDerivee t;
  t.nom = kTableRapprochements;
  t.cle = std::string(cles::rapprochements);
  t.colonnes = {"id TEXT",      "compte TEXT", "flux TEXT",  "date TEXT",    "montant INTEGER",
                "libelle TEXT", "source TEXT", "fiche TEXT", "sous INTEGER", "transfert INTEGER"};
  // Each index serves one question: by flow for fluxDejaLies, by date for lignesDejaRapprochees,
  // by source for fluxNonRapproches.
  t.schema =
      "CREATE INDEX IF NOT EXISTS rapprochements_index_par_flux "
      "ON rapprochements_index(compte, flux);"
      "CREATE INDEX IF NOT EXISTS rapprochements_index_par_date "
      "ON rapprochements_index(compte, date);"
      "CREATE INDEX IF NOT EXISTS rapprochements_index_par_source "
      "ON rapprochements_index(compte, source);";
  t.deriver = deriverLien;
  return t;
}

// Called ahead of each query on rapprochements_index; a new reader of that table must do the same,
// or it could miss recent links.
void deriverLiens(const Store& store) { store.deriver(tableRapprochements()); }

json listeJson(const std::vector<std::string>& textes) {
  json liste = json::array();
  for (const std::string& t : textes) liste.push_back(t);
  return liste;
}

const Compte* compteRapprochable(const std::vector<Compte>& comptes, std::string_view id) {
  for (const Compte& c : comptes) {
    if (!id.empty() && c.id == id) {
      // The search stops at the first account with that id, even if it is unsuitable. The pointer
      // refers to the caller's list. The condition is the same as in comptesRapprochables, so that
      // an account offered for choice is also accepted.
      return c.actif && c.type != kCompteCaisse ? &c : nullptr;
    }
  }
  return nullptr;
}

// The statement line a request describes, each member checked.
LigneReleve ligneSaisie(const json& saisie) {
  LigneReleve l;
  const auto date = saisie.is_object() ? saisie.find("date") : saisie.end();
  int a = 0, m = 0, j = 0;
  // Exactly ten characters are required, so unlike a date in a file, one followed by a time is
  // refused.
  if (!saisie.is_object() || date == saisie.end() || !date->is_string() ||
      date->get_ref<const std::string&>().size() != 10 ||
      !lireJour(date->get_ref<const std::string&>(), a, m, j)) {
    throw ErreurMetier(kDateInvalide);
  }
  l.date = date->get<std::string>();
  const auto libelle = saisie.find("libelle");
  if (libelle != saisie.end() && !libelle->is_null()) {
    if (!libelle->is_string()) throw ErreurMetier("Le libellé doit être un texte.");
    l.libelle = libelle->get<std::string>();
  }
  verifierNom(l.libelle, "Le libellé");
  const std::optional<double> montant = nombreSaisi(saisie, "montant");
  // Amounts sent here must already be whole and non-zero; 2500.5 is refused, not rounded. The
  // bound is checked before the cast below, since converting a double too large for the integer is
  // undefined in C++.
  if (!montant || !std::isfinite(*montant) || *montant == 0 || std::trunc(*montant) != *montant ||
      std::fabs(*montant) > static_cast<double>(kMontantMaximum)) {
    throw ErreurMetier(kMontantInvalide);
  }
  l.montant = static_cast<std::int64_t>(*montant);
  return l;
}

std::string compteSaisi(const json& saisie, const std::vector<Compte>& comptes) {
  const std::string id = referenceSaisie(saisie, "compteId", kCompteIntrouvable);
  if (compteRapprochable(comptes, id) == nullptr) throw ErreurMetier(kCompteIntrouvable);
  return id;
}

std::string cleDeLigne(std::string_view date, std::int64_t montant, std::string_view libelle) {
  std::string cle(date);
  // The separator keeps neighbouring members apart: without it, amount 12 with label "3" and
  // amount 1 with label "23" would both end in "123".
  cle += '\x1f';
  cle += std::to_string(montant);
  cle += '\x1f';
  cle += libelle;
  return cle;
}

}  // namespace

const TableDerivee& tableRapprochements() {
  static const TableDerivee table = construireTable();
  return table;
}

std::optional<Flux> fluxParId(const Store& store, const std::vector<Compte>& comptes,
                              std::string_view fluxId) {
  const std::optional<SourceDuFlux> s = sourceDuFlux(fluxId);
  if (!s) return std::nullopt;
  const SourceLivres* source = sourceDeCle(s->cle);
  if (source == nullptr || source->flux == nullptr) return std::nullopt;
  const std::optional<Fiche> fiche = ficheSeule(store, s->cle, s->ficheId);
  if (!fiche) return std::nullopt;
  for (Flux& f : source->flux(*fiche, ComptesDesModes(comptes))) {
    // A record can give several flows, and it may have changed since the id was issued, so the
    // full id is compared with what the record gives now. Moving out is fine because the list is a
    // temporary.
    if (f.id == fluxId) return std::move(f);
  }
  return std::nullopt;
}

std::vector<Rapprochement> liensDuCompte(const Store& store, std::string_view compteId,
                                         std::size_t limite) {
  deriverLiens(store);
  // SQLite reads a negative LIMIT as no limit.
  const std::int64_t borne = limite == 0 ? -1 : static_cast<std::int64_t>(limite);
  std::vector<Rapprochement> liens;
  for (const Fiche& f : fichesSelectionnees(store, cles::rapprochements,
                                            "SELECT t.id, f.json FROM rapprochements_index t "
                                            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                                            "WHERE t.compte = ?1 ORDER BY t.rang, t.rowid LIMIT ?2",
                                            {std::string(compteId), borne})) {
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) liens.push_back(lireRapprochement(objet));
  }
  return liens;
}

std::size_t nombreDeLiens(const Store& store, std::string_view compteId) {
  deriverLiens(store);
  return static_cast<std::size_t>(store.lireEntier(
      "SELECT count(*) FROM rapprochements_index WHERE compte = ?1", {std::string(compteId)}));
}

std::unordered_set<std::string> fluxDejaLies(const Store& store, std::string_view compteId,
                                             const std::vector<std::string>& fluxIds) {
  std::unordered_set<std::string> lies;
  if (fluxIds.empty()) return lies;
  deriverLiens(store);
  // The ids travel as one JSON array in a single parameter, so their number does not run into
  // SQLite's limit on bound parameters.
  store.lire(
      "SELECT DISTINCT flux FROM rapprochements_index WHERE compte = ?1 AND flux IN "
      "(SELECT value FROM json_each(?2))",
      {std::string(compteId), listeJson(fluxIds).dump()},
      [&](const LigneSql& l) { lies.emplace(l.texte(0)); });
  return lies;
}

std::vector<bool> lignesDejaRapprochees(const Store& store, std::string_view compteId,
                                        const std::vector<LigneReleve>& lignes) {
  std::vector<bool> deja(lignes.size(), false);
  if (lignes.empty()) return deja;
  deriverLiens(store);
  // Dates written YYYY-MM-DD sort as text in calendar order, so the first and last bound the
  // query. The list is known not to be empty here, so both iterators can be read.
  const auto [premiere, derniere] = std::minmax_element(
      lignes.begin(), lignes.end(),
      [](const LigneReleve& a, const LigneReleve& b) { return a.date < b.date; });
  std::unordered_set<std::string> connues;
  store.lire(
      "SELECT date, montant, libelle FROM rapprochements_index WHERE compte = ?1 AND date >= ?2 "
      "AND date <= ?3",
      {std::string(compteId), premiere->date, derniere->date},
      [&](const LigneSql& l) { connues.insert(cleDeLigne(l.texte(0), l.entier(1), l.texte(2))); });
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    deja[i] = connues.contains(cleDeLigne(lignes[i].date, lignes[i].montant, lignes[i].libelle));
  }
  return deja;
}

std::size_t fluxNonRapproches(const Store& store, const std::vector<Compte>& comptes,
                              std::string_view compteId) {
  // The books' tables count the account's flows; the links that still point at one of those
  // flows are found by joining each link to its record's flow row, one indexed step each.
  const std::size_t tous =
      fluxEnregistresDeLaPeriode(store, comptes, "", "\xff", compteId, 0, 1).nombre;
  deriverLiens(store);
  const std::string cles = listeJson(clesDesFluxDuCompte(comptes, compteId)).dump();
  std::int64_t lies = 0;
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreFlux < 0) continue;
    // The table's name differs by source and SQL cannot bind a name, so it is joined into the
    // text; the values stay parameters. DISTINCT counts a flow once even if several links hold it.
    std::string sql =
        "SELECT count(DISTINCT r.flux) FROM rapprochements_index r "
        "JOIN valeurs v ON v.cle = r.source "
        "JOIN fiches f ON f.numero = v.numero AND f.id = r.fiche "
        "JOIN ";
    sql += s.table;
    // The last condition matters because a plain operation and the first side of a transfer both
    // have place 0. A link to "op:x:de" stops counting once record x is no longer a transfer, and
    // the reverse.
    sql +=
        " t ON t.rang = f.rang AND t.genre = 1 AND t.sous = r.sous "
        "WHERE r.compte = ?1 AND r.source = ?2 AND t.compte IN (SELECT value FROM json_each(?3)) "
        "AND (t.nature = 'transfert') = (r.transfert = 1)";
    lies += store.lireEntier(sql, {std::string(compteId), std::string(s.cle), cles});
  }
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(lies, 0));
  // The sizes are unsigned, so the comparison prevents a wrap to a huge number if more links than
  // flows are found.
  return tous > n ? tous - n : 0;
}

std::vector<Compte> comptesRapprochables(const std::vector<Compte>& comptes) {
  std::vector<Compte> choix;
  for (const Compte& c : comptes) {
    if (c.actif && c.type != kCompteCaisse) choix.push_back(c);
  }
  return choix;
}

CalculRapprochement calculerRapprochement(const Store& store, std::string_view compteId,
                                          std::string_view fichier) {
  const std::vector<Compte> comptes = lireComptes(store);
  if (compteRapprochable(comptes, compteId) == nullptr) throw ErreurMetier(kCompteIntrouvable);
  CalculRapprochement c;
  c.lignes = lireReleve(fichier);
  // The search for the first and last dates below needs at least one line.
  if (c.lignes.empty()) return c;
  const auto [premiere, derniere] = std::minmax_element(
      c.lignes.begin(), c.lignes.end(),
      [](const LigneReleve& a, const LigneReleve& b) { return a.date < b.date; });
  // Only the flows of the statement's days widened by the tolerance can match.
  const std::string debut = dateEcheance(premiere->date, -kToleranceJours);
  // For lines from 3 to 28 March 2026, the window runs from 26 February to 3 April. The extra day
  // at the end cannot create a wrong match, as proposerRapprochements checks the gap itself.
  const std::string fin = dateEcheance(derniere->date, kToleranceJours + 1);
  const std::vector<Flux> flux =
      fluxEnregistresDeLaPeriode(store, comptes, debut, fin, compteId, 0, 0, false).flux;
  std::vector<std::string> ids;
  ids.reserve(flux.size());
  for (const Flux& f : flux) ids.push_back(f.id);
  // Proposals and the flags of the next line keep the positions of c.lignes, so entry i of each
  // list describes the same statement line.
  c.propositions = proposerRapprochements(c.lignes, flux, fluxDejaLies(store, compteId, ids));
  c.dejaRapprochees = lignesDejaRapprochees(store, compteId, c.lignes);
  std::unordered_set<std::string> proposes;
  for (const Proposition& p : c.propositions) {
    if (!p.fluxId.empty()) proposes.insert(p.fluxId);
  }
  for (const Flux& f : flux) {
    if (proposes.contains(f.id)) c.fluxProposes.push_back(f);
  }
  return c;
}

std::vector<Rapprochement> validerRapprochements(Store& store, const Horloge& horloge,
                                                 const json& saisie) {
  const std::vector<Compte> comptes = lireComptes(store);
  const std::string compteId = compteSaisi(saisie, comptes);
  const auto liste = saisie.find("liens");
  if (liste == saisie.end() || !liste->is_array() || liste->empty()) {
    throw ErreurMetier("Cochez au moins un lien à valider.");
  }
  if (liste->size() > kLignesReleveMaximum) {
    throw ErreurMetier("Trop de liens à la fois : 20 000 au plus.");
  }
  std::vector<Rapprochement> liens;
  std::vector<LigneReleve> lignes;
  std::vector<std::string> ids;
  std::set<std::string> vus;
  for (const json& element : *liste) {
    if (!element.is_object()) throw ErreurMetier("Lien invalide.");
    const std::string fluxId =
        referenceSaisie(element, "fluxId", "Cette opération n'existe pas sur ce compte.");
    LigneReleve ligne = ligneSaisie(element);
    // The flow is read again from its stored record, so the checks below do not rest on what the
    // screen showed.
    const std::optional<Flux> flux = fluxParId(store, comptes, fluxId);
    if (!flux || flux->compteId != compteId) {
      throw ErreurMetier("Cette opération n'existe pas sur ce compte.");
    }
    // The same conditions as for a proposal, with the same tolerance. A link is refused if the
    // record's amount or date has since changed too much.
    if (flux->montant != ligne.montant ||
        std::abs(ecartJours(ligne.date, flux->date)) > kToleranceJours) {
      throw ErreurMetier("Ce lien ne correspond pas à l'opération (montant ou date).");
    }
    // This catches a flow named twice in the request; fluxDejaLies, after the loop, catches one
    // already linked in the store.
    if (!vus.insert(fluxId).second) throw ErreurMetier("Cette opération est déjà rapprochée.");
    Rapprochement r;
    r.compteId = compteId;
    r.fluxId = fluxId;
    r.date = ligne.date;
    r.libelle = ligne.libelle;
    r.montant = ligne.montant;
    liens.push_back(std::move(r));
    lignes.push_back(std::move(ligne));
    ids.push_back(fluxId);
  }
  if (!fluxDejaLies(store, compteId, ids).empty()) {
    throw ErreurMetier("Cette opération est déjà rapprochée.");
  }
  const std::vector<bool> deja = lignesDejaRapprochees(store, compteId, lignes);
  if (std::find(deja.begin(), deja.end(), true) != deja.end()) {
    throw ErreurMetier("Cette ligne du relevé est déjà rapprochée.");
  }
  // Reached only when the whole request has passed, so a refusal leaves no part of it stored.
  const std::string valideLe = isoUtc(horloge.maintenantMs());
  std::vector<json> fiches;
  fiches.reserve(liens.size());
  for (Rapprochement& r : liens) {
    r.id = nouvelId();
    r.valideLe = valideLe;
    fiches.push_back(versJson(r));
  }
  // Followed from before the write, the table takes the links in the write's transaction.
  deriverLiens(store);
  enregistrerEnTete(store, cles::rapprochements, fiches);
  return liens;
}

void defaireRapprochement(Store& store, std::string_view id) {
  // The link is looked up first, so an unknown id is reported instead of being a removal without
  // effect.
  if (id.empty() || !ficheSeule(store, cles::rapprochements, id)) {
    throw ErreurMetier("Lien introuvable.");
  }
  // The table follows the removal too, after which the flow and the statement line can be matched
  // again.
  deriverLiens(store);
  enregistrerRetrait(store, cles::rapprochements, id);
}

Operation enregistrerLigneReleve(Store& store, const Horloge& horloge, const json& saisie) {
  const std::vector<Compte> comptes = lireComptes(store);
  const std::string compteId = compteSaisi(saisie, comptes);
  const LigneReleve ligne = ligneSaisie(saisie);
  Operation op;
  op.compteId = compteId;
  op.date = midiLocal(ligne.date);
  // The operation holds a positive amount and its type carries the direction: a line of −2500
  // becomes a "depense" of 2500. No link is created here.
  op.montant = std::abs(ligne.montant);
  if (ligne.montant < 0) {
    op.type = "depense";
    op.categorie = "frais-bancaires";
    op.libelle = ligne.libelle.empty() ? "Frais bancaires" : ligne.libelle;
  } else {
    op.type = "autre-recette";
    op.libelle = ligne.libelle.empty() ? "Autre recette" : ligne.libelle;
  }
  return enregistrerOperation(store, horloge, std::move(op));
}

}  // namespace kelvo
