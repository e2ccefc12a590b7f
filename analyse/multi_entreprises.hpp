#pragma once
// The figures of several businesses side by side: a business's nine key figures computed once
// from a set of store entries (the `donnees` of one of its backups), kept as an entity of the
// collection `entites`, and the same figures of this computer's own business, read from the
// Store's summaries.
//
//   {"id":"…","nom":"Boutique Zinder","importeLe":"2026-11-30T10:00:00.000Z",
//    "sauvegardeDu":"2026-11-29T18:02:11.000Z",
//    "resume":{"nom":"Boutique Zinder","calculeLe":"2026-11-30T10:00:00.000Z","ventesMois":0,…}}
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/membres.hpp"
#include "core/montants.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kEntrepriseSansNom = "Entreprise sans nom";

// The key figures of one business at one moment.
struct ResumeEntreprise {
  std::string nom;
  std::string calculeLe;  // ISO 8601 UTC
  std::int64_t ventesMois = 0, ventesAnnee = 0, beneficeMois = 0, beneficeAnnee = 0, tresorerie = 0,
               creancesClients = 0, dettesFournisseurs = 0, valeurStock = 0, masseSalarialeMois = 0,
               employes = 0;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("nom", &ResumeEntreprise::nom),
                      membre("calculeLe", &ResumeEntreprise::calculeLe),
                      membre("ventesMois", &ResumeEntreprise::ventesMois),
                      membre("ventesAnnee", &ResumeEntreprise::ventesAnnee),
                      membre("beneficeMois", &ResumeEntreprise::beneficeMois),
                      membre("beneficeAnnee", &ResumeEntreprise::beneficeAnnee),
                      membre("tresorerie", &ResumeEntreprise::tresorerie),
                      membre("creancesClients", &ResumeEntreprise::creancesClients),
                      membre("dettesFournisseurs", &ResumeEntreprise::dettesFournisseurs),
                      membre("valeurStock", &ResumeEntreprise::valeurStock),
                      membre("masseSalarialeMois", &ResumeEntreprise::masseSalarialeMois),
                      membre("employes", &ResumeEntreprise::employes),
                      inconnus(&ResumeEntreprise::autres)};
  }
  friend bool operator==(const ResumeEntreprise& a, const ResumeEntreprise& b) {
    return ecrireMembres(a) == ecrireMembres(b);
  }
};

// The indicators in the order of the screen's columns, each with its French title.
struct Indicateur {
  std::string_view cle;
  std::string_view titre;
  std::int64_t ResumeEntreprise::*champ;
};
const std::array<Indicateur, 9>& indicateurs();

// Another business, brought in from one of its backups.
struct Entite {
  std::string id;
  std::string nom;
  std::string importeLe;     // ISO 8601 UTC
  std::string sauvegardeDu;  // creeLe of the backup
  ResumeEntreprise resume;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Entite::id),
                      membre("nom", &Entite::nom),
                      membre("importeLe", &Entite::importeLe),
                      membre("sauvegardeDu", &Entite::sauvegardeDu),
                      membre("resume", &Entite::resume),
                      inconnus(&Entite::autres)};
  }
};

// Store key → JSON text, as a Store or a backup's donnees holds them.
using EntreesStore = std::map<std::string, std::string, std::less<>>;

// The bounds the figures are read over at that instant: the UTC month of the instant
// (debut "YYYY-MM-01", fin the first day of the next month) and its year, both also as the
// month keys of the monthly summaries ("YYYY-MM" and "YYYY").
struct BornesResume {
  std::string moisDebut, moisFin, anneeDebut, anneeFin;
  std::string cleMois, cleMoisSuivant, cleAnnee, cleAnneeSuivante;
};
BornesResume bornesResume(std::int64_t maintenantMs);

// The figures of a set of entries. Each collection is read from its text: an unreadable text or
// one that is not a list gives nothing, elements that are not objects are dropped, no id is
// required. Without any account, a single active cash account "caisse" opened at 0 is assumed.
// The sales of a month are those whose date's first seven characters name it.
ResumeEntreprise resumeEntreprise(const EntreesStore& entrees, std::int64_t maintenantMs);

// The same figures for the business of this Store, read from its derived tables and summaries
// (books, sales per month, client and supplier balances, stock states) and its small
// collections, never from the whole history: equal to resumeEntreprise over the Store's entries.
ResumeEntreprise resumeDuStore(const Store& store, std::int64_t maintenantMs);

// The stored entities in import order; never fails.
std::vector<Entite> lireEntites(const Store& store);
// An entity with the same id, else with the same name without regard to case, is replaced in its
// place and keeps its id; otherwise the entity gets a new id and goes at the end. Gives the
// entity as it is kept. Raises ErreurStockage, with nothing stored, when the Store refuses.
Entite enregistrerEntite(Store& store, Entite entite);
// Removes the entity of that id; nothing happens when there is none.
void retirerEntite(Store& store, std::string_view id);

// The entity of a business from the entries of its backup made at `sauvegardeDu`, its figures
// at that instant; nothing is read or stored, so that it can be computed outside the
// application lock.
Entite entiteDeSauvegarde(const EntreesStore& donnees, std::int64_t maintenantMs,
                          std::string_view sauvegardeDu);
// Brings that business in at the clock's instant, stored with enregistrerEntite.
Entite importerEntite(Store& store, const Horloge& horloge, const EntreesStore& donnees,
                      std::string_view sauvegardeDu);

}  // namespace kelvo
