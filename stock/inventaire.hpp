#pragma once
// Inventory counts of one store, newest first under the key `inventaires`: the expected
// quantities taken at the start, the counted ones entered or scanned, and the validation that
// turns every difference into an "ajustement" movement.
//
//   {"id":"…","numero":"INV-2025-000001","date":"2025-03-14T09:26:53.589Z",
//    "magasinId":"principal","statut":"en cours",
//    "lignes":[{"articleId":"…","attendu":10,"compte":null}]}
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;
struct Article;
struct TableDerivee;

inline constexpr std::string_view kEnCours = "en cours";
inline constexpr std::string_view kValide = "validé";

// Each record lists its members once (core/membres.hpp): its reader, writer and known members
// come from that table.
struct LigneInventaire {
  std::string articleId;
  double attendu = 0;
  std::optional<double> compte;  // nullopt while not counted (null in the record)
  nlohmann::json autres;         // members this program does not know; null when none

  static constexpr auto membres() {
    return std::tuple{membre("articleId", &LigneInventaire::articleId),
                      membre("attendu", &LigneInventaire::attendu),
                      membre("compte", &LigneInventaire::compte),
                      inconnus(&LigneInventaire::autres)};
  }
};

struct Inventaire {
  std::string id;
  std::string numero;
  std::string date;
  std::string magasinId;
  std::string statut;
  std::vector<LigneInventaire> lignes;  // elements that are not objects are skipped
  std::string valideLe;                 // empty until validated (then written)
  nlohmann::json autres;                // members this program does not know; null when none

  static constexpr auto membres() {
    return std::tuple{membre("id", &Inventaire::id),
                      membre("numero", &Inventaire::numero),
                      membre("date", &Inventaire::date),
                      membre("magasinId", &Inventaire::magasinId),
                      membre("statut", &Inventaire::statut),
                      membre("lignes", &Inventaire::lignes),
                      membre("valideLe", &Inventaire::valideLe).siEcrit([](const Inventaire& i) {
                        return !i.valideLe.empty();
                      }),
                      inconnus(&Inventaire::autres)};
  }
};

struct EcartInventaire {
  std::string articleId;
  double ecart = 0;
};

// Tolerant reading (wrong types read as defaults, lines that are not objects are skipped) and
// the stored form (valideLe only when set; unknown members kept).
Inventaire lireInventaire(const nlohmann::json& fiche);
nlohmann::json versJson(const Inventaire& inventaire);
// The stored inventories, newest first. Never fails.
std::vector<Inventaire> lireInventaires(const Store& store);

// Starts a count of the store: one line per active "article" of `articles` in their order, with
// attendu = its stockDisponible in that store and compte null; stored at the front, returned.
// Raises ErreurMetier "Un inventaire est déjà en cours pour ce magasin.", ErreurStockage.
Inventaire commencerInventaire(Store& store, const Horloge& horloge, std::string_view magasinId,
                               const std::vector<Article>& articles);
// Replaces the stored inventory of the same id with this one. Raises ErreurMetier when a counted
// quantity is not one (verifierQuantite, "La quantité comptée …"), "Inventaire introuvable ou
// déjà validé." when no inventory "en cours" has that id, ErreurStockage.
void enregistrerComptage(Store& store, const Inventaire& inventaire);
// The counted lines whose compte − attendu, rounded to 3 decimals, is not 0.
std::vector<EcartInventaire> ecartsInventaire(const Inventaire& inventaire);
// Validates: the counted lines take the current stockDisponible as attendu, one "ajustement"
// per difference at the current coutMoyen (reference = numero) is written in one call, then the
// inventory is stored "validé" with valideLe = now and returned. Raises ErreurMetier
// "Inventaire introuvable ou déjà validé.", ErreurStockage.
Inventaire validerInventaire(Store& store, const Horloge& horloge, std::string_view inventaireId);

// The line a scanned code counts: the first article (archived included) whose codeBarres, code
// or internal code equals the trimmed, upper-cased code, then its line; nullptr when none.
LigneInventaire* ligneDuCode(Inventaire& inventaire, const std::vector<Article>& articles,
                             std::string_view code);

// The inventories kept by the Store one row each, without their lines (number, dates, store,
// state, how many counted lines differ), so that the screen and the counts find the count in
// progress and list the validated ones without reading every count's lines.
const TableDerivee& tableInventaires();

// GET ecrans/inventaire and its actions (module "inventaire"; validating needs "superviser").
// The screen carries the average costs and the values of the differences (coutMoyen and
// valeurEcart of each line, ecartTotal) only to a session whose role may "voirMarges".
void enregistrerRoutesInventaire(Routes& routes);

}  // namespace kelvo
