/*
 * Turns sales, client payments, write-offs, purchases, supplier payments and money operations into
 * double-entry lines, and sums such lines per account. Each record goes through a function that
 * appends its lines to a shared Ecritures collector, which turns money accounts into account
 * numbers and drops lines with nothing on either side. The collected lines are then sorted by date
 * and piece, with ties left in the order the sources were read. The stored journal is a view of
 * the store that inserts a new sale's lines in place, and this relies on sales being read before
 * the other sources.
 */
#include "finances/journal.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/cles.hpp"
#include "core/montants.hpp"
#include "core/ordre_par_jour.hpp"
#include "core/store.hpp"
#include "finances/ecritures.hpp"

namespace kelvo {

namespace {

// The chart, sorted by account number as text so a title is found by binary search.
constexpr std::array<IntituleDeCompte, 34> kPlanDeComptes{{
    {"104", "Compte de l'exploitant"},
    {"162", "Emprunts auprès des établissements de crédit"},
    {"401", "Fournisseurs"},
    {"411", "Clients"},
    {"421", "Personnel – avances et acomptes"},
    {"43", "Organismes sociaux et État (cotisations et impôt sur salaires à reverser)"},
    {"521", "Banque"},
    {"552", "Monnaie électronique (mobile money)"},
    {"571", "Caisse"},
    {"5718", "Tontine"},
    {"601", "Achats de marchandises"},
    {"6015", "Frais sur achats"},
    {"602", "Achats de matières premières"},
    {"6042", "Matières combustibles"},
    {"6051", "Fournitures non stockables – eau"},
    {"6052", "Fournitures non stockables – électricité"},
    {"6055", "Fournitures de bureau"},
    {"608", "Achats d'emballages"},
    {"618", "Autres frais de transport"},
    {"622", "Locations et charges locatives"},
    {"624", "Entretien, réparations"},
    {"627", "Publicité"},
    {"628", "Frais de télécommunications"},
    {"631", "Frais bancaires"},
    {"64", "Impôts et taxes"},
    {"651", "Pertes sur créances clients"},
    {"658", "Charges diverses"},
    {"661", "Rémunérations du personnel"},
    {"664", "Charges sociales (part employeur)"},
    {"671", "Intérêts des emprunts"},
    {"701", "Ventes de marchandises"},
    {"706", "Services vendus"},
    {"758", "Produits divers"},
    {"891", "Impôts sur le bénéfice"},
}};

// Account numbers are text because lookups and sorting compare characters, not values. Each of
// these also has an entry in kPlanDeComptes, which is where the balance finds its title.
constexpr std::string_view kCompteClients = "411";
constexpr std::string_view kCompteFournisseurs = "401";
constexpr std::string_view kCompteExploitant = "104";
constexpr std::string_view kCompteEmprunts = "162";
constexpr std::string_view kCompteAvances = "421";
constexpr std::string_view kCompteOrganismes = "43";
constexpr std::string_view kCompteChargesDiverses = "658";
constexpr std::string_view kCompteProduitsDivers = "758";

template <typename T>
const std::vector<T>& ou(const std::shared_ptr<const std::vector<T>>& liste) {
  // A null list reads as an empty one, so callers can loop without a test. The result is a
  // reference into the list or to this static, so the list's owner must outlive the loop.
  static const std::vector<T> vide;
  return liste ? *liste : vide;
}

const ListeVentes& ou(const std::shared_ptr<const ListeVentes>& liste) {
  static const ListeVentes vide;
  return liste ? *liste : vide;
}

// The default replaces only an absent value; a present 0 stays 0. The default is already a whole
// amount and is returned unrounded.
std::int64_t arrondi(const std::optional<double>& x, std::int64_t defaut) {
  return x ? arrondirMontant(*x) : defaut;
}

// A mode that is neither mobile money nor bank falls to the cash box, including one that is not
// recognised.
std::string_view typeDuModeT(std::string_view mode) {
  if (mode == kModeMobileMoney) return kCompteMobile;
  if (mode == kModeBanque) return kCompteBanque;
  return kCompteCaisse;
}

// The lines of one operation, debit first; `a` is the accounting account of its money account.
using RegleOperation = void (*)(Ecritures&, const Piece&, const Operation&, const CompteEcrit& a);

// Money leaving account `a` to the given account, or coming into `a` from it.
void sortie(Ecritures& e, const Piece& p, const CompteEcrit& vers, const CompteEcrit& a,
            std::int64_t montant) {
  // Both sides take the same amount, so the pair balances by construction, and an amount of 0
  // leaves no line at all.
  e.debit(p, vers, montant);
  e.credit(p, a, montant);
}
void entree(Ecritures& e, const Piece& p, const CompteEcrit& a, const CompteEcrit& depuis,
            std::int64_t montant) {
  e.debit(p, a, montant);
  e.credit(p, depuis, montant);
}

void regleDepense(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // The category decides the charge account; an empty or unknown one gives null and goes to 658,
  // so the expense still appears in the journal.
  const CategorieDepense* categorie = categorieDepense(op.categorie);
  sortie(e, p, categorie ? categorie->compte : kCompteChargesDiverses, a, op.montant);
}
void regleImpot(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // For a tax the category is itself the account number: "891" debits 891, and an empty one debits
  // 64.
  sortie(e, p, op.categorie.empty() ? std::string_view("64") : op.categorie, a, op.montant);
}
void regleRetrait(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  sortie(e, p, kCompteExploitant, a, op.montant);
}
void regleApport(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  entree(e, p, a, kCompteExploitant, op.montant);
}
void regleAutreRecette(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  entree(e, p, a, kCompteProduitsDivers, op.montant);
}
void reglePretRecu(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  entree(e, p, a, kCompteEmprunts, op.montant);
}
void regleTransfert(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // The destination is a money account too, so it goes through compteDe like the source; the debit
  // falls on the account that receives the money.
  sortie(e, p, e.compteDe(op.versCompteId), a, op.montant);
}
void regleEcartCaisse(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // An absent direction counts as a surplus, while a direction of 0 matches neither test and
  // writes nothing.
  const int sens = op.sens.value_or(1);
  if (sens > 0) entree(e, p, a, kCompteProduitsDivers, op.montant);
  if (sens < 0) sortie(e, p, kCompteChargesDiverses, a, op.montant);
}
void regleAvance(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  sortie(e, p, kCompteAvances, a, op.montant);
}
void regleSalaire(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // Employer charges are written twice, as a cost on 664 and as a debt on 43. The entry balances
  // when gross = advance + deductions + net: with gross 100000, advance 10000, deductions 6000,
  // charges 16400 and net 84000, both sides come to 116400.
  const std::int64_t charges = arrondi(op.chargesPatronales, 0);
  // op.montant is the net paid, and it stands for the gross when none is recorded.
  e.debit(p, "661", arrondi(op.brut, op.montant));
  e.debit(p, "664", charges);
  e.credit(p, kCompteAvances, arrondi(op.avanceDeduite, 0));
  e.credit(p, kCompteOrganismes, arrondi(op.retenuesSociales, 0) + charges);
  e.credit(p, a, op.montant);
}
void regleEcheancePret(Ecritures& e, const Piece& p, const Operation& op, const CompteEcrit& a) {
  // Without a split the whole instalment repays capital. With one, capital and interest must add
  // up to the amount for the piece to balance, as 10000 + 1000 = 11000.
  e.debit(p, kCompteEmprunts, arrondi(op.capital, op.montant));
  e.debit(p, "671", arrondi(op.interets, 0));
  e.credit(p, a, op.montant);
}

// Ties an operation type to its journal and to the function that writes its lines.
struct RegleDeType {
  std::string_view type;
  std::string_view journal;
  RegleOperation regle;
};
// A type needs a row here to reach the journal. The array size must follow the number of rows: a
// spare row would hold an empty type and a null function, and an operation with an empty type
// would then call it.
constexpr std::array<RegleDeType, 11> kReglesOperations{{
    {"depense", "TR", regleDepense},
    {"impot", "TR", regleImpot},
    {"retrait", "TR", regleRetrait},
    {"apport", "TR", regleApport},
    {"autre-recette", "TR", regleAutreRecette},
    {"pret-recu", "TR", reglePretRecu},
    {"transfert", "TR", regleTransfert},
    {"ecart-caisse", "OD", regleEcartCaisse},
    {"avance", "TR", regleAvance},
    {"salaire", "OD", regleSalaire},
    {"echeance-pret", "TR", regleEcheancePret},
}};

const RegleDeType* regleDe(std::string_view type) {
  for (const RegleDeType& r : kReglesOperations) {
    if (r.type == type) return &r;
  }
  // Null tells ecrituresDOperation to write nothing for this type.
  return nullptr;
}

}  // namespace

// Only the address of the list is kept, so the list must outlive this object; a temporary must not
// be passed. The account numbers are worked out once here and serve each later lookup.
Ecritures::Ecritures(const std::vector<Compte>& comptes)
    : comptes_(&comptes), syscohada_(comptesSyscohada(comptes)) {}

Ecritures::Ecritures() = default;

CompteEcrit Ecritures::compteDe(std::string_view compteId) {
  // With no list of accounts the number can't be worked out, so the line carries "=" and the
  // account id instead, such as "=caisse". The true flag marks the text as final, so ecrire adds
  // no prefix.
  if (comptes_ == nullptr) return {"=" + std::string(compteId), true};
  return {compteSyscohadaDe(syscohada_, compteId), true};
}

CompteEcrit Ecritures::compteDuModeT(std::string_view mode) {
  // Without a list, "@" and the default account of the mode are written, which keeps these lines
  // apart from the "=" ones.
  if (comptes_ == nullptr) return {"@" + std::string(typeDuModeT(mode)), true};
  // Many records share a few modes, so each mode is resolved once and remembered. This holds
  // because the account numbers do not change during the life of the object.
  auto it = parMode_.find(std::string(mode));
  if (it == parMode_.end()) {
    it = parMode_
             .emplace(std::string(mode),
                      compteSyscohadaDe(syscohada_, compteDuMode(*comptes_, mode)))
             .first;
  }
  return {it->second, true};
}

void Ecritures::ecrire(const Piece& p, CompteEcrit compte, std::int64_t debit,
                       std::int64_t credit) {
  // The rules rely on this to write their optional lines without testing them: a sale with no
  // services gives no 706 line, a salary with no advance no 421 line.
  if (debit == 0 && credit == 0) return;
  // Fixed accounts such as "411" arrive unresolved. With a list they are written as they are;
  // without one they become "#411", so the three kinds of marker stay distinct.
  std::string numero = comptes_ != nullptr || compte.resolu ? std::move(compte.texte)
                                                            : "#" + compte.texte;
  // The day is the first ten characters of the stored date, with no time zone conversion:
  // "2026-03-14T09:26:53.589Z" gives "2026-03-14". The texts are copied because the line outlives
  // the record.
  lignes_.push_back({std::string(p.date.substr(0, 10)), std::string(p.journal),
                     std::string(p.numero), std::move(numero), std::string(p.libelle), debit,
                     credit});
}

std::int64_t partServices(const Vente& v, const std::unordered_set<std::string>& services) {
  std::int64_t somme = 0;
  // With no services in the catalogue no line can match, so the walk over the lines is skipped. A
  // line without an article never counts as a service.
  if (!services.empty()) {
    for (const LigneVente& l : v.lignes) {
      if (l.articleId && services.contains(*l.articleId)) somme += montantLigne(l);
    }
  }
  // A discount on the whole sale can bring the total below the services sum: services of 5000 with
  // 2000 off give a total of 3000, so 3000 is returned. The cap keeps the 701 amount from going
  // below 0.
  return std::min(v.total, somme);
}

void ecrituresDeVente(Ecritures& e, const Vente& v,
                      const std::unordered_set<std::string>& services) {
  if (v.annulee) return;
  const std::int64_t s = partServices(v, services);
  const Piece facture{v.date, v.numero, "VT", "Vente"};
  // The invoice puts the whole total on the client, paid or not; 701 takes what the services
  // leave. A total of 9000 with 4000 of services gives 5000 on 701.
  e.debit(facture, kCompteClients, v.total);
  e.credit(facture, "701", v.total - s);
  e.credit(facture, "706", s);
  // A sale on credit stops here, and the full total stays owed on 411.
  if (v.paye <= 0) return;
  const Piece paiement{v.date, v.numero, "TR", "Paiement de la vente"};
  e.debit(paiement, e.compteDuModeT(v.mode), v.paye);
  e.credit(paiement, kCompteClients, v.paye);
}

void ecrituresDEncaissement(Ecritures& e, const Encaissement& enc) {
  if (enc.annule) return;
  const Piece p{enc.date, enc.numero, "TR", "Paiement d'un client"};
  // This settles an earlier debt, so no revenue account is touched: the money account rises and
  // 411 falls.
  e.debit(p, e.compteDuModeT(enc.mode), enc.montant);
  e.credit(p, kCompteClients, enc.montant);
}

void ecrituresDePerte(Ecritures& e, const CreancePerdue& perte) {
  const Piece p{perte.date, perte.numero, "OD", "Créance perdue"};
  // No money moves, hence the OD journal: the debt leaves 411 and becomes a charge on 651.
  e.debit(p, "651", perte.montant);
  e.credit(p, kCompteClients, perte.montant);
}

void ecrituresDAchat(Ecritures& e, const Achat& a) {
  if (a.annule) return;
  // The total counts the costs only when positive, so the goods line takes the same view.
  const std::int64_t frais = std::max<std::int64_t>(0, a.frais);
  const Piece facture{a.date, a.numero, "AC", "Achat"};
  // Goods and costs share the total: 50000 with costs of 2000 puts 48000 on 601 and 2000 on 6015,
  // against 50000 on 401.
  e.debit(facture, "601", a.total - frais);
  e.debit({a.date, a.numero, "AC", "Frais sur achat"}, "6015", frais);
  e.credit(facture, kCompteFournisseurs, a.total);
  if (a.paye <= 0) return;
  const Piece paiement{a.date, a.numero, "TR", "Paiement de l'achat"};
  e.debit(paiement, kCompteFournisseurs, a.paye);
  e.credit(paiement, e.compteDuModeT(a.mode), a.paye);
}

void ecrituresDePaiementFournisseur(Ecritures& e, const PaiementFournisseur& paf) {
  // Rounded once, before both lines, so debit and credit are the same whole amount: 999.6 gives
  // 1000 on each side.
  const std::int64_t montant = arrondirMontant(paf.montant);
  const Piece p{paf.date, paf.numero, "TR", "Paiement à un fournisseur"};
  e.debit(p, kCompteFournisseurs, montant);
  e.credit(p, e.compteDuModeT(paf.mode), montant);
}

void ecrituresDOperation(Ecritures& e, const Operation& op) {
  const RegleDeType* regle = regleDe(op.type);
  if (op.annulee || !regle) return;
  // Both choices are strings held by op, so the view stays valid through the call below.
  const std::string_view libelle = op.libelle.empty() ? op.type : op.libelle;
  regle->regle(e, {op.date, op.numero, regle->journal, libelle}, op, e.compteDe(op.compteId));
}

std::span<const IntituleDeCompte> planDeComptes() { return kPlanDeComptes; }

std::string_view intituleExact(std::string_view compte) {
  // The order is that of characters, so "5718" sits between "571" and "601". lower_bound may stop
  // on a neighbour, hence the equality test that follows.
  const auto it = std::lower_bound(
      kPlanDeComptes.begin(), kPlanDeComptes.end(), compte,
      [](const IntituleDeCompte& entree, std::string_view cle) { return entree.compte < cle; });
  return it != kPlanDeComptes.end() && it->compte == compte ? it->intitule : std::string_view{};
}

std::string_view intituleCompte(std::string_view compte) {
  const std::string_view exact = intituleExact(compte);
  // Only numbers longer than three characters fall back: "5212" takes the title of "521".
  // Two-character entries such as "43" are found by their exact number only, so "431" has no
  // title.
  if (!exact.empty() || compte.size() <= 3) return exact;
  return intituleExact(compte.substr(0, 3));
}

// The lines by date, then piece, ties in generation order: a stable sort, done as a stable
// distribution by day (a year holds a few hundred dates for hundreds of thousands of lines),
// then a stable sort by piece inside each day, and each line moved once.
std::vector<LigneJournal> trierParDateEtPiece(std::vector<LigneJournal> lignes) {
  const std::vector<std::uint32_t> ordre = ordreParJour(
      lignes.size(), [&](std::size_t i) { return std::string_view(lignes[i].date); },
      [&](std::uint32_t a, std::uint32_t b) { return lignes[a].piece < lignes[b].piece; });
  std::vector<LigneJournal> triees;
  triees.reserve(lignes.size());
  // The strings may be moved only now, because the ordering above reads dates and pieces out of
  // lignes.
  for (std::uint32_t i : ordre) triees.push_back(std::move(lignes[i]));
  return triees;
}

std::vector<LigneJournal> ecrituresComptables(const DonneesFinancieres& donnees,
                                              const std::unordered_set<std::string>& services) {
  // Holds the address of donnees.comptes, which stays alive until the lines are taken out at the
  // end.
  Ecritures e(donnees.comptes);
  // The order of these loops decides ties on equal date and piece. suivreJournal needs sales
  // first, because it inserts before the first line of that date and piece.
  for (const Vente& v : ou(donnees.ventes)) ecrituresDeVente(e, v, services);
  for (const Encaissement& enc : ou(donnees.encaissements)) ecrituresDEncaissement(e, enc);
  for (const CreancePerdue& perte : ou(donnees.creancesPerdues)) ecrituresDePerte(e, perte);
  for (const Achat& a : ou(donnees.achats)) ecrituresDAchat(e, a);
  for (const PaiementFournisseur& paf : ou(donnees.paiementsFournisseurs)) {
    ecrituresDePaiementFournisseur(e, paf);
  }
  for (const Operation& op : ou(donnees.operations)) ecrituresDOperation(e, op);
  return trierParDateEtPiece(std::move(e).prendre());
}

namespace {

// The journal with what following a sale needs: the money accounts and services it was built with.
struct JournalSuivi {
  std::vector<LigneJournal> lignes;
  // Kept by value because each Ecritures built while following sales points into this list.
  std::vector<Compte> comptes;
  std::unordered_set<std::string> services;
};

// A new sale's lines go where the sort puts them: they share one date and one piece, and on
// equal date and piece the sort keeps sales ahead of the other sources and the newest stored
// first, so the block goes before the first line of that date and piece. A cancellation is
// rebuilt.
bool suivreJournal(JournalSuivi& journal, const Changement& changement) {
  if (changement.nature != Changement::Nature::enTete) return false;
  std::optional<std::vector<Vente>> ventes = ventesDuChangement(changement);
  if (!ventes) return false;
  // Walked from last to first, since each block goes ahead of its equals. For a change [B, A] on
  // one date and piece, A is inserted, then B before it, which gives B, A as a full rebuild would.
  for (auto v = ventes->rbegin(); v != ventes->rend(); ++v) {
    Ecritures e(journal.comptes);
    ecrituresDeVente(e, *v, journal.services);
    std::vector<LigneJournal> bloc = std::move(e).prendre();
    // A cancelled sale gives no lines, and front() below needs at least one.
    if (bloc.empty()) continue;
    // Must compare the same keys as trierParDateEtPiece, or the search would run on a list not
    // sorted for it. lower_bound gives the first line that is not smaller, so the block lands
    // ahead of equal ones.
    const auto place = std::lower_bound(
        journal.lignes.begin(), journal.lignes.end(), bloc.front(),
        [](const LigneJournal& a, const LigneJournal& b) {
          return std::tie(a.date, a.piece) < std::tie(b.date, b.piece);
        });
    journal.lignes.insert(place, std::make_move_iterator(bloc.begin()),
                          std::make_move_iterator(bloc.end()));
  }
  return true;
}

}  // namespace

std::shared_ptr<const std::vector<LigneJournal>> journalEnregistre(const Store& store) {
  // Followed through the sales, the most frequent write; any other write rebuilds it.
  const auto suivi = store.vueSuivieDeCles<JournalSuivi>(
      cles::ventes,
      {cles::comptes, cles::operations, cles::encaissements, cles::achats,
       cles::paiementsFournisseurs, cles::creancesPerdues, cles::articles},
      [](const Store& s) {
        DonneesFinancieres donnees = lireDonneesFinancieres(s);
        JournalSuivi journal;
        journal.services = articlesServices(s);
        journal.lignes = ecrituresComptables(donnees, journal.services);
        // Moved last, because ecrituresComptables still reads the accounts in the line before.
        journal.comptes = std::move(donnees.comptes);
        return journal;
      },
      suivreJournal);
  // The returned pointer shares ownership of the whole JournalSuivi while pointing at its lines,
  // so they stay alive as long as a caller holds them.
  return std::shared_ptr<const std::vector<LigneJournal>>(suivi, &suivi->lignes);
}

std::vector<LigneBalance> balanceDesComptes(const std::vector<LigneJournal>& lignes) {
  // The explicit span selects the other overload; passing the vector as it is would call this
  // function again.
  return balanceDesComptes(std::span<const LigneJournal>(lignes));
}

std::vector<LigneBalance> balanceDesComptes(std::span<const LigneJournal> lignes) {
  // The keys are views into the lines, so no text is copied per line; the rows get their own
  // strings below.
  std::unordered_map<std::string_view, LigneBalance> parCompte;
  for (const LigneJournal& l : lignes) {
    LigneBalance& b = parCompte[l.compte];
    b.debit += l.debit;
    b.credit += l.credit;
  }
  std::vector<LigneBalance> balance;
  balance.reserve(parCompte.size());
  for (auto& [compte, b] : parCompte) {
    b.compte = std::string(compte);
    b.libelle = std::string(intituleCompte(compte));
    // Positive when debits exceed credits: 1000 debited and 600 credited on 411 give 400.
    b.solde = b.debit - b.credit;
    balance.push_back(std::move(b));
  }
  // The map has no useful order. Sorting as text puts "43" after "411" and before "521".
  std::sort(balance.begin(), balance.end(),
            [](const LigneBalance& x, const LigneBalance& y) { return x.compte < y.compte; });
  return balance;
}

}  // namespace kelvo
