/*
 * Keeps the staff register, the attendance marks, the task entries and the salary advances on top
 * of a shared Store. Reads hand out typed views held by shared pointer, and a write goes back to
 * the store only after the input checks of its method have passed. Attendance is one JSON object,
 * so changing a single mark rewrites the whole text through textePresences. Tasks of a month come
 * from a derived index table, while an advance first records a money operation and then stores its
 * own record pointing to it. Calendar and pay calculations work on values passed in, without
 * touching the store.
 */
#include "equipe/personnel.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cmath>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/fiches_typees.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "equipe/paie.hpp"
#include "finances/tresorerie.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// The comparison is exact and an empty text is not a mark, so a caller that accepts "" as a
// removal has to test for it separately.
bool estMarque(std::string_view texte) {
  return texte == kPresent || texte == kAbsent || texte == kDemiJournee;
}

}  // namespace

// Employee "e1" on 3 November 2026 gives "e1|2026-11-03". The date has a fixed width with the year
// first, so one employee's keys sort in calendar order; presencesDuMois relies on that, and also
// passes a month here to build a prefix.
std::string clePresence(std::string_view employeId, std::string_view jour) {
  std::string cle(employeId);
  cle += '|';
  cle += jour;
  return cle;
}

// Reading and writing both go through the list returned by the struct's membres(), so a field
// missing from that list would not reach the stored record.
Employe lireEmploye(const json& fiche) { return lireMembres<Employe>(fiche); }
json versJson(const Employe& employe) { return ecrireMembres(employe); }
Tache lireTache(const json& fiche) { return lireMembres<Tache>(fiche); }
json versJson(const Tache& tache) { return ecrireMembres(tache); }
Avance lireAvance(const json& fiche) { return lireMembres<Avance>(fiche); }
json versJson(const Avance& avance) { return ecrireMembres(avance); }

Presences lirePresences(const json& objet) {
  Presences p;
  if (!objet.is_object()) return p;
  for (auto it = objet.begin(); it != objet.end(); ++it) {
    // The kind is tested before get_ref, which throws on a value that is not a string.
    if (it->is_string() && estMarque(it->get_ref<const std::string&>())) {
      p.marques.emplace(it.key(), it->get<std::string>());
    }
  }
  return p;
}

json versJson(const Presences& presences) {
  json objet = json::object();
  for (const auto& [cle, marque] : presences.marques) objet[cle] = marque;
  return objet;
}

std::shared_ptr<const std::vector<Employe>> lireEmployes(const Store& store) {
  return vueCollection<Employe>(store, cles::employes, lireMembres<Employe>);
}

std::shared_ptr<const std::vector<Tache>> lireTaches(const Store& store) {
  return vueCollection<Tache>(store, cles::taches, lireMembres<Tache>);
}

std::shared_ptr<const std::vector<Avance>> lireAvances(const Store& store) {
  return vueCollection<Avance>(store, cles::avances, lireMembres<Avance>);
}

// --- Rules ---------------------------------------------------------------------------------

namespace {

// A text member as typed: "" when absent or null; one of another kind is refused, `quoi`
// naming it.
std::string texteSaisi(const json& objet, const char* membre, std::string_view quoi) {
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return {};
  if (!it->is_string()) throw ErreurMetier(std::string(quoi) + " doit être un texte.");
  return it->get<std::string>();
}

// The length test comes first, so a text of another length is refused without lireJour being
// asked. The caller gets only the verdict; one that needs the numbers calls lireJour again.
bool estJour(std::string_view texte) {
  int a, m, j;
  return texte.size() == 10 && lireJour(texte, a, m, j);
}

// A month YYYY-MM: its year and month; false when it is not one.
bool lireMois(std::string_view mois, int& annee, int& numero) {
  // "2026-11" is tried as the day "2026-11-01", so a month is valid when its first day is. A text
  // of the wrong length leaves both outputs unset: callers must look at the result before reading
  // them.
  int jour;
  return mois.size() == 7 && lireJour(std::string(mois) + "-01", annee, numero, jour);
}

bool estTypePaie(std::string_view type) {
  return type == kPaieMensuelle || type == kPaieJournaliere || type == kPaieALaTache;
}

// A key of the attendance object as a JSON string: written as it is unless it holds a
// character JSON escapes (the ids are UUIDs; a hand-made one may hold anything).
void ajouterCle(std::string& texte, std::string_view cle) {
  // The cast matters where char is signed: the bytes of an accented letter would be negative,
  // hence below 0x20, and would take the slow path for nothing.
  const bool simple = std::none_of(cle.begin(), cle.end(), [](char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
  if (simple) {
    texte += '"';
    texte += cle;
    texte += '"';
  } else {
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character
    // here; the default handler would throw.
    texte += json(std::string(cle)).dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

// The attendance object as stored, keys in order, with `changes` applied on the way (a mark,
// or "" to remove the entry): one pass over the stored marks, without copying them first.
std::string textePresences(const Presences& presences,
                           const std::map<std::string, std::string, std::less<>>& changes) {
  std::string texte;
  // A UUID key takes 36 + 1 + 10 = 47 characters; four quotes, a colon, a comma and "present"
  // bring the entry to 60. The 2 is for the braces. Longer ids only cost a reallocation.
  texte.reserve(presences.marques.size() * 60 + 2);
  texte += '{';
  const auto ecrire = [&](std::string_view cle, std::string_view marque) {
    // Skipping an empty mark is what removes an entry: its key is simply not written.
    if (marque.empty()) return;
    // A length above 1 means an entry already follows the brace. Counting loop turns instead would
    // leave a stray comma when the first entry is removed.
    if (texte.size() > 1) texte += ',';
    ajouterCle(texte, cle);
    texte += ":\"";
    // Marks are written without escaping, which holds because callers pass only the three known
    // words and the stored marks were filtered by estMarque when read.
    texte += marque;
    texte += '"';
  };
  // A merge of two maps sorted by the same comparison. With "a" and "c" stored and the changes "b"
  // = "absent" and "c" = "", the result holds "a" and "b". Keys must stay in order for the
  // reader's insertion at the end to remain cheap.
  auto change = changes.begin();
  for (const auto& [cle, marque] : presences.marques) {
    for (; change != changes.end() && change->first < cle; ++change) {
      ecrire(change->first, change->second);
    }
    // On an equal key the change wins and is consumed, so the key is not written a second time by
    // a later turn.
    if (change != changes.end() && change->first == cle) {
      ecrire(cle, change->second);
      ++change;
    } else {
      ecrire(cle, marque);
    }
  }
  // What is left sorts after the last stored key; with nothing stored, that is the whole set of
  // changes.
  for (; change != changes.end(); ++change) ecrire(change->first, change->second);
  texte += '}';
  return texte;
}

void ecrirePresences(Store& store, const Presences& presences,
                     const std::map<std::string, std::string, std::less<>>& changes) {
  if (!store.ecrireTexte(cles::presences, textePresences(presences, changes))) {
    throw ErreurStockage();
  }
}

// The stored object read with simdjson: ten employees over ten years are some 40 000 marks,
// which the general reader takes several times longer to go through.
Presences lireTextePresences(std::string_view texte) {
  Presences p;
  // The parser owns the memory that racine, objet and the string views point into, so it has to
  // outlive them; the marks are copied into std::string before it goes. Given a pointer and a
  // length, it makes its own padded copy of the text by default.
  simdjson::dom::parser parseur;
  simdjson::dom::element racine;
  simdjson::dom::object objet;
  if (parseur.parse(texte.data(), texte.size()).get(racine) != simdjson::SUCCESS ||
      racine.get_object().get(objet) != simdjson::SUCCESS) {
    return p;
  }
  for (const auto champ : objet) {
    std::string_view marque;
    // An entry with an unknown mark is dropped alone and the rest is kept. For a key present
    // twice, the last valid mark wins. The end position below is only a hint: a key out of order
    // still lands in its place, just more slowly.
    if (champ.value.get_string().get(marque) != simdjson::SUCCESS || !estMarque(marque)) continue;
    // The stored keys come in order: each goes at the end without a search.
    p.marques.insert_or_assign(p.marques.end(), std::string(champ.key), std::string(marque));
  }
  return p;
}

// The reference points into the vector, so the caller must hold the shared list for as long as it
// uses the employee.
const Employe& employeExistant(const std::vector<Employe>& employes, std::string_view id) {
  const Employe* e = employeParId(employes, id);
  if (!e) throw ErreurMetier("Employé introuvable.");
  return *e;
}

// Built on the first call and then kept, so later calls hand the store the same table description.
const TableDerivee& tableTaches() {
  static const TableDerivee table = tableIndex<Tache>("taches_index", cles::taches);
  return table;
}

}  // namespace

std::shared_ptr<const Presences> lirePresences(const Store& store) {
  // A store without the key gives an empty set of marks, not an error.
  return store.vueTypee<Presences>(cles::presences, [](const Store& s) {
    const std::optional<std::string> texte = s.texte(cles::presences);
    return texte ? lireTextePresences(*texte) : Presences{};
  });
}

// An empty id finds nobody, even if a stored record had an empty id itself. The pointer is valid
// only while the vector lives unchanged.
const Employe* employeParId(const std::vector<Employe>& employes, std::string_view id) {
  if (id.empty()) return nullptr;
  const auto it =
      std::find_if(employes.begin(), employes.end(), [&](const Employe& e) { return e.id == id; });
  return it == employes.end() ? nullptr : &*it;
}

Employe enregistrerEmploye(Store& store, const Horloge& horloge, const json& fiche) {
  // Anything that is not an object is treated as an empty form, so it ends in the refusal for a
  // missing name.
  const json entree = fiche.is_object() ? fiche : json::object();
  const std::string nom = rogner(texteSaisi(entree, "nom", "Le nom"));
  if (nom.empty()) throw ErreurMetier("Le nom de l'employé est obligatoire.");
  const std::optional<double> montant = nombreSaisi(entree, "montantBase");
  // Written as a negated comparison so that NaN is refused too. Zero is a valid salary.
  if (!montant || !(*montant >= 0)) throw ErreurMetier("Indiquez le salaire.");
  verifierLongueur(nom, kLongueurNomEmployeMaximum, "Le nom");
  verifierMontant(*montant, "Le salaire");

  const std::string id = referenceSaisie(entree, "id", "Employé introuvable.");
  // This pointer must stay in scope: ancien points into the list it holds.
  const auto employes = lireEmployes(store);
  const Employe* ancien = employeParId(*employes, id);
  // A form that edits an employee nobody has any more saves nothing rather than a new one.
  if (!id.empty() && !ancien) throw ErreurMetier("Employé introuvable.");
  // Starting from a copy keeps what the form does not send, including the unknown members held in
  // autres.
  Employe e = ancien ? *ancien : Employe{};
  e.nom = nom;
  e.montantBase = arrondirMontant(*montant);
  // A member absent from the form leaves the field as it was, while one sent as null or "" clears
  // it.
  const auto texte = [&](const char* membre, std::string_view quoi, std::string& champ) {
    if (!entree.contains(membre)) return;
    champ = rogner(texteSaisi(entree, membre, quoi));
    verifierNom(champ, quoi);
  };
  texte("poste", "Le poste", e.poste);
  texte("telephone", "Le téléphone", e.telephone);
  texte("uniteTache", "L'unité de travail", e.uniteTache);
  texte("numeroCnss", "Le numéro CNSS", e.numeroCnss);
  if (entree.contains("note")) {
    e.note = texteSaisi(entree, "note", "La note");
    verifierNote(e.note);
  }
  // A type that is sent must be one of the three, so null or "" is refused. When none is sent, an
  // unknown type in the old record is replaced by the monthly one.
  if (entree.contains("typePaie")) {
    e.typePaie = texteSaisi(entree, "typePaie", "Le type de paie");
    if (!estTypePaie(e.typePaie)) throw ErreurMetier("Type de paie inconnu.");
  } else if (!estTypePaie(e.typePaie)) {
    e.typePaie = std::string(kPaieMensuelle);
  }
  // A date sent empty stays empty, even for a new employee: today is filled in only when the
  // member is absent. An edit without the member keeps the old date.
  if (entree.contains("dateEntree")) {
    e.dateEntree = rogner(texteSaisi(entree, "dateEntree", "La date d'entrée"));
    if (!e.dateEntree.empty() && !estJour(e.dateEntree)) {
      throw ErreurMetier("La date d'entrée n'est pas valide.");
    }
  } else if (!ancien) {
    e.dateEntree = aujourdhui(horloge);
  }
  if (const auto actif =
          choixSaisi(entree, "actif", "Le choix « Travaille encore dans l'entreprise »")) {
    e.actif = *actif;
  }

  // An edit saves only this record. The id and code came with the copy and nothing above changes
  // them.
  if (ancien) {
    enregistrerFiche(store, cles::employes, versJson(e));
    return e;
  }
  e.id = nouvelId();
  std::vector<std::string> codes;
  codes.reserve(employes->size());
  // Codes of inactive employees are included, so the next code is worked out from the whole
  // register.
  for (const Employe& autre : *employes) codes.push_back(autre.code);
  e.code = prochainCode(codes, "EMP");
  // The list is rebuilt from the stored records with the new one last, which keeps the register in
  // creation order.
  std::vector<Fiche> fiches = store.fiches(cles::employes);
  fiches.push_back(versFiche(versJson(e)));
  if (!store.remplacerCollection(cles::employes, fiches)) throw ErreurStockage();
  return e;
}

void noterPresence(Store& store, std::string_view employeId, std::string_view jour,
                   std::string_view marque) {
  // Called only for its refusal; the employee it returns is not used.
  employeExistant(*lireEmployes(store), employeId);
  if (!estJour(jour)) throw ErreurMetier("La date n'est pas valide.");
  if (!marque.empty() && !estMarque(marque)) throw ErreurMetier("Marque de présence inconnue.");
  const auto presences = lirePresences(store);
  const std::string cle = clePresence(employeId, jour);
  // Removing a mark that does not exist returns early and spares rewriting the whole attendance
  // text.
  if (marque.empty() && !presences->marques.contains(cle)) return;
  ecrirePresences(store, *presences, {{cle, std::string(marque)}});
}

std::map<int, std::string> presencesDuMois(const Presences& presences, std::string_view employeId,
                                           std::string_view mois) {
  std::map<int, std::string> jours;
  int annee, numero;
  if (!lireMois(mois, annee, numero)) return jours;
  // For "e1" and "2026-11" the prefix is "e1|2026-11-", 11 characters. Its last 8 are the month
  // and its dash, so cutting a key at 11 - 8 = 3 leaves the full date. The final dash also keeps
  // the range to that month.
  const std::string debut = clePresence(employeId, mois) + "-";
  for (auto it = presences.marques.lower_bound(debut);
       it != presences.marques.end() && it->first.starts_with(debut); ++it) {
    // Only a key of exactly one calendar day of the month counts: "…|2026-11-31" is none.
    const std::string_view jour = std::string_view(it->first).substr(debut.size() - 8);
    int a, m, j;
    // estJour settles the length and validity; lireJour is then called for the day number, which
    // becomes the key of the result.
    if (estJour(jour) && lireJour(jour, a, m, j)) jours.emplace(j, it->second);
  }
  return jours;
}

std::vector<JourDuMois> joursDuMois(std::string_view mois) {
  std::vector<JourDuMois> jours;
  int annee, numero;
  if (!lireMois(mois, annee, numero)) return jours;
  const std::int64_t premier = numeroDeJour(annee, numero, 1);
  // The loop ends when the month changes, so month lengths and leap years come from jourDuNumero.
  // The remainder is adjusted because C++ gives a negative one before 1970: for day -4, 28
  // December 1969, -4 + 7 = 3, a Sunday.
  for (std::int64_t n = premier;; ++n) {
    int a, m, j;
    jourDuNumero(n, a, m, j);
    if (m != numero) break;
    // 1970-01-01, day 0, was a Thursday: Sunday is three days later.
    jours.push_back({j, texteDuJour(a, m, j), ((n % 7) + 7) % 7 == 3});
  }
  return jours;
}

std::string_view marqueSuivante(std::string_view marque) {
  if (marque.empty()) return kPresent;
  if (marque == kPresent) return kAbsent;
  if (marque == kAbsent) return kDemiJournee;
  // The half day ends the cycle here, and so does an unknown mark. The empty result is the value
  // noterPresence takes as a removal.
  return {};
}

double joursTravailles(const ComptePresences& compte) {
  // 20 present days and 3 half days give 21.5. The conversion comes before the division, which
  // would otherwise drop the half.
  return static_cast<double>(compte.presents) + static_cast<double>(compte.demis) / 2;
}

ComptePresences compterPresences(const Presences& presences, std::string_view employeId,
                                 std::string_view mois) {
  ComptePresences c;
  for (const auto& [jour, marque] : presencesDuMois(presences, employeId, mois)) {
    if (marque == kPresent) ++c.presents;
    if (marque == kAbsent) ++c.absents;
    if (marque == kDemiJournee) ++c.demis;
  }
  // Summed from the three counters, so a mark of another kind in a hand-built Presences would not
  // count.
  c.saisis = c.presents + c.absents + c.demis;
  return c;
}

std::vector<std::string> presencesARemplir(const std::vector<Employe>& employes,
                                           const Presences& presences, std::string_view mois,
                                           std::string_view aujourdhui) {
  std::vector<std::string> cles;
  const std::vector<JourDuMois> jours = joursDuMois(mois);
  for (const Employe& e : employes) {
    if (!e.actif) continue;
    const auto notes = presencesDuMois(presences, e.id, mois);
    for (const JourDuMois& j : jours) {
      // Dates written YYYY-MM-DD compare as text in calendar order, and the days come in ascending
      // order, so the first one after today ends the employee's month. A future month gives
      // nothing.
      if (j.date > aujourdhui) break;
      // Any mark blocks the fill, so a day noted absent or half is never overwritten.
      if (j.dimanche || notes.contains(j.jour)) continue;
      cles.push_back(clePresence(e.id, j.date));
    }
  }
  return cles;
}

std::size_t remplirPresences(Store& store, const Horloge& horloge, std::string_view mois) {
  int annee, numero;
  // Checked here because presencesARemplir would return an empty list for a bad month, which would
  // look like a month with nothing left to fill.
  if (!lireMois(mois, annee, numero)) throw ErreurMetier("Le mois n'est pas valide.");
  const auto presences = lirePresences(store);
  const std::vector<std::string> cles =
      presencesARemplir(*lireEmployes(store), *presences, mois, aujourdhui(horloge));
  if (cles.empty()) return 0;
  std::map<std::string, std::string, std::less<>> changes;
  // None of these keys is stored yet, so the merge only inserts and the number of keys is the
  // number of days marked.
  for (const std::string& cle : cles) changes.emplace(cle, kPresent);
  ecrirePresences(store, *presences, changes);
  return cles.size();
}

Tache ajouterTache(Store& store, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  Tache t;
  t.employeId = referenceSaisie(entree, "employeId", "Employé introuvable.");
  const auto employes = lireEmployes(store);
  const Employe& e = employeExistant(*employes, t.employeId);
  if (e.typePaie != kPaieALaTache) throw ErreurMetier("Cet employé n'est pas payé à la tâche.");
  t.date = texteSaisi(entree, "date", "La date");
  if (!estJour(t.date)) throw ErreurMetier("La date n'est pas valide.");
  const std::optional<double> quantite = nombreSaisi(entree, "quantite");
  // The negated comparison refuses NaN along with zero and negative quantities.
  if (!quantite || !(*quantite > 0)) throw ErreurMetier("Indiquez une quantité.");
  verifierQuantite(*quantite);
  t.quantite = *quantite;
  t.note = texteSaisi(entree, "note", "La note");
  verifierNote(t.note);
  t.id = nouvelId();
  enregistrerEnTete(store, cles::taches, {versJson(t)});
  return t;
}

void supprimerTache(Store& store, std::string_view id) {
  // The record is looked up before the removal so that an unknown id is reported as an error.
  if (id.empty() || !store.ficheParId(cles::taches, id)) throw ErreurMetier("Tâche introuvable.");
  enregistrerRetrait(store, cles::taches, id);
}

std::vector<Tache> dernieresTaches(const Store& store, std::size_t nombre) {
  std::vector<Tache> taches;
  for (const Fiche& f : store.page(cles::taches, 0, nombre)) {
    // With exceptions turned off, a text that does not parse gives a discarded value, which is not
    // an object and is skipped. The result can therefore be shorter than the page read.
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) taches.push_back(lireTache(objet));
  }
  return taches;
}

std::vector<Tache> tachesDuMois(const Store& store, std::string_view mois) {
  std::vector<Tache> taches;
  int annee, numero;
  if (!lireMois(mois, annee, numero)) return taches;
  // The query below reads taches_index, so its table goes through deriver first.
  store.deriver(tableTaches());
  const std::string debut = std::string(mois) + "-01";
  // The upper bound is excluded and compared as text: "2026-11-32" sorts after "2026-11-31" and
  // before "2026-12-01", so one bound fits every month whatever its length.
  const std::string fin = std::string(mois) + "-32";
  for (const Fiche& f : fichesSelectionnees(store, cles::taches,
                                            "SELECT t.id, f.json FROM taches_index t "
                                            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                                            "WHERE t.date >= ?1 AND t.date < ?2 ORDER BY t.rang",
                                            {debut, fin})) {
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) taches.push_back(lireTache(objet));
  }
  return taches;
}

Avance donnerAvance(Store& store, const Horloge& horloge, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  Avance a;
  a.employeId = referenceSaisie(entree, "employeId", "Employé introuvable.");
  const auto employes = lireEmployes(store);
  const Employe& e = employeExistant(*employes, a.employeId);
  if (!e.actif) throw ErreurMetier("Employé introuvable.");
  const std::optional<double> montant = nombreSaisi(entree, "montant");
  // The last test refuses a positive amount that rounds to less than 1, which would otherwise be
  // stored as an advance of nothing.
  if (!montant || !(*montant > 0) || arrondirMontant(*montant) < 1) {
    throw ErreurMetier("Indiquez un montant.");
  }
  a.mode = entree.contains("mode") ? texteSaisi(entree, "mode", "Le mode de remboursement")
                                   : std::string(kAvanceEnTotalite);
  if (a.mode != kAvanceEnTotalite && a.mode != kAvanceParTranches) {
    throw ErreurMetier("Mode de remboursement inconnu.");
  }
  // At once, no instalment is kept; one sent anyway must still be an amount.
  double tranche = 0;
  if (a.mode == kAvanceEnTotalite) {
    verifierMontant(nombreSaisi(entree, "tranche").value_or(0), "La retenue à chaque paie");
  } else {
    const std::optional<double> saisie = nombreSaisi(entree, "tranche");
    if (!saisie || !(*saisie > 0) || arrondirMontant(*saisie) < 1) {
      throw ErreurMetier("Indiquez le montant retenu à chaque paie.");
    }
    tranche = *saisie;
  }
  verifierMontant(*montant, "Le montant");
  verifierMontant(tranche, "La retenue à chaque paie");
  a.montant = arrondirMontant(*montant);
  a.tranche = arrondirMontant(tranche);
  a.compteId = referenceSaisie(entree, "compteId", "Compte introuvable.");
  a.note = texteSaisi(entree, "note", "La note");
  verifierNote(a.note);

  // The operation is written before the advance because the advance needs its id and date. If
  // enregistrerOperation refuses by throwing, no advance has been stored yet.
  Operation op;
  op.type = "avance";
  op.compteId = a.compteId;
  op.montant = a.montant;
  op.employeId = e.id;
  op.libelle = "Avance sur salaire – " + e.nom;
  op.date = isoUtc(horloge.maintenantMs());
  const Operation ecrite = enregistrerOperation(store, horloge, std::move(op));

  a.id = nouvelId();
  // Taken from the operation as written, so that the two records carry the same moment.
  a.date = ecrite.date;
  std::vector<std::string> numeros;
  for (const Avance& autre : *lireAvances(store)) numeros.push_back(autre.numero);
  const std::optional<std::int64_t> instant = lireDate(a.date);
  // The year is the local one: where local time is an hour ahead of UTC, an advance given at 23:30
  // UTC on 31 December 2026 is numbered in 2027.
  a.numero = prochainNumero(numeros, "AVA", anneeLocale(instant.value_or(0)));
  a.operationId = ecrite.id;
  if (!store.insererEnTete(cles::avances, {versFiche(versJson(a))})) {
    throw ErreurStockage(json{{"operation", versJson(ecrite)}});
  }
  return a;
}

std::int64_t resteAvance(const std::vector<Avance>& avances, const std::vector<Bulletin>& bulletins,
                         std::string_view employeId) {
  // Advances are settled as one total per employee, not one by one: 50000 and 20000 given, with
  // 30000 deducted, leave 40000. Payslips not yet paid do not reduce it.
  std::int64_t donne = 0, deduit = 0;
  for (const Avance& a : avances) {
    if (a.employeId == employeId) donne += a.montant;
  }
  for (const Bulletin& b : bulletins) {
    if (b.employeId == employeId && b.statut == kStatutPaye) deduit += b.avanceDeduite;
  }
  return std::max<std::int64_t>(0, donne - deduit);
}

std::int64_t avanceProposee(const std::vector<Avance>& avances, std::int64_t reste,
                            std::string_view employeId) {
  if (reste <= 0) return 0;
  // With 40000 left and instalments of 10000 and 15000, the proposal is 15000: the largest one,
  // not their sum. With 8000 left it is 8000.
  std::int64_t plusGrande = 0;
  for (const Avance& a : avances) {
    if (a.employeId != employeId) continue;
    if (a.mode == kAvanceEnTotalite) return reste;
    if (a.mode == kAvanceParTranches) plusGrande = std::max(plusGrande, a.tranche);
  }
  // Zero means that no instalment above 0 was found, so the whole remainder is proposed instead of
  // nothing.
  return plusGrande == 0 ? reste : std::min(reste, plusGrande);
}

std::int64_t resteAvance(const Store& store, std::string_view employeId) {
  return resteAvance(*lireAvances(store), *lireBulletins(store), employeId);
}

std::int64_t avanceProposee(const Store& store, std::string_view employeId) {
  // Held in a variable because it is used twice: the remainder and the instalments are then worked
  // out from the same list.
  const auto avances = lireAvances(store);
  return avanceProposee(*avances, resteAvance(*avances, *lireBulletins(store), employeId),
                        employeId);
}

}  // namespace kelvo
