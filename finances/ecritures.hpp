#pragma once
// The journal lines of one record, made in one place for the whole-history journal and for the
// derived tables that keep the books (finances/livres.hpp), so that the two can never disagree.
//
// A line's account is either a fixed number of the chart ("411", an expense category's account,
// the account an impot operation names) or the accounting account of a money account, which
// depends on the list of money accounts (comptesSyscohada) and, for a payment mode, on which
// account the mode lands on (compteDuMode). The whole-history journal resolves those at once;
// the derived tables keep them unresolved, as "@" and the mode's account type ("@banque") or
// "=" and the money account id ("=caisse"), with every fixed number written "#" and the number,
// and resolve them when read against the accounts of that moment (a handful of records).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

// An account as the steps name it: a fixed number, or one the builder resolved.
struct CompteEcrit {
  std::string texte;
  bool resolu = false;
  CompteEcrit(std::string_view t) : texte(t) {}  // NOLINT: a fixed number reads as itself
  CompteEcrit(const char* t) : texte(t) {}       // NOLINT
  CompteEcrit(std::string t, bool r) : texte(std::move(t)), resolu(r) {}
};

// The source record a line comes from: its date, number, journal and label.
struct Piece {
  std::string_view date;
  std::string_view numero;
  std::string_view journal;
  std::string_view libelle;
};

// The lines being generated. Resolved: accounts mapped against the money accounts given.
// Unresolved (the derived tables): accounts kept as "#number", "@type" or "=id".
class Ecritures {
 public:
  // Resolved against these accounts (which must outlive the builder).
  explicit Ecritures(const std::vector<Compte>& comptes);
  // Unresolved.
  Ecritures();

  void debit(const Piece& p, CompteEcrit compte, std::int64_t montant) {
    ecrire(p, compte, montant, 0);
  }
  void credit(const Piece& p, CompteEcrit compte, std::int64_t montant) {
    ecrire(p, compte, 0, montant);
  }
  // The accounting account of a money account id ("571" when it has none).
  CompteEcrit compteDe(std::string_view compteId);
  // T(mode): the accounting account a payment mode lands on.
  CompteEcrit compteDuModeT(std::string_view mode);

  std::vector<LigneJournal>& lignes() { return lignes_; }
  std::vector<LigneJournal> prendre() && { return std::move(lignes_); }

 private:
  void ecrire(const Piece& p, CompteEcrit compte, std::int64_t debit, std::int64_t credit);

  const std::vector<Compte>* comptes_ = nullptr;  // null: unresolved
  std::unordered_map<std::string, std::string> syscohada_;
  std::unordered_map<std::string, std::string> parMode_;
  std::vector<LigneJournal> lignes_;
};

// The part of a sale that pays for services, never more than the sale itself.
std::int64_t partServices(const Vente& v, const std::unordered_set<std::string>& services);

// The lines of one record, in the journal's order of lines; cancelled records give none.
void ecrituresDeVente(Ecritures& e, const Vente& v,
                      const std::unordered_set<std::string>& services);
void ecrituresDEncaissement(Ecritures& e, const Encaissement& enc);
void ecrituresDePerte(Ecritures& e, const CreancePerdue& perte);
void ecrituresDAchat(Ecritures& e, const Achat& a);
void ecrituresDePaiementFournisseur(Ecritures& e, const PaiementFournisseur& paf);
void ecrituresDOperation(Ecritures& e, const Operation& op);

// The lines by date, then piece, ties in generation order (stable).
std::vector<LigneJournal> trierParDateEtPiece(std::vector<LigneJournal> lignes);

}  // namespace kelvo
