/*
 * Keeps the shop's money accounts and money operations, and derives from the stored records both
 * the cash flows and the profit. Saves check their input first, then write to the Store;
 * operations are also followed by a derived table that gives the next number and finds those of a
 * loan or a tax obligation. lireDonneesFinancieres gathers the records. From there
 * fluxDeTresorerie makes signed, dated flows, which soldesDesComptes and entreesSorties add up,
 * while calculerBenefice sends each record through partBenefice into a CumulBenefice. Cancelled
 * operations stay stored and are skipped by both paths.
 */
#include "finances/tresorerie.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/ordre_par_jour.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "finances/ecran_finances.hpp"
#include "finances/impots.hpp"
#include "stock/articles.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The sign is the direction of the money: +1 in, -1 out. Two entries are not taken as they stand
// by fluxDOperation: a transfer makes a flow on each side, and a cash discrepancy follows its own
// sens.
constexpr std::array<TypeOperation, 11> kTypesOperation{{
    {"depense", "Dépense", -1},
    {"retrait", "Retrait personnel", -1},
    {"apport", "Apport personnel", +1},
    {"transfert", "Transfert", -1},
    {"autre-recette", "Autre recette", +1},
    {"ecart-caisse", "Écart de caisse", +1},
    {"pret-recu", "Prêt reçu", +1},
    {"echeance-pret", "Échéance de prêt", -1},
    {"impot", "Impôt", -1},
    {"avance", "Avance sur salaire", -1},
    {"salaire", "Salaire", -1},
}};

// The first text is the id that an expense stores as its categorie. Changing one would leave the
// expenses already stored without a match in categorieDepense.
constexpr std::array<CategorieDepense, 15> kCategories{{
    {"transport", "Transport", "618"},
    {"loyer", "Loyer", "622"},
    {"electricite", "Électricité", "6052"},
    {"eau", "Eau", "6051"},
    {"telephone", "Téléphone et internet", "628"},
    {"salaires", "Salaires", "661"},
    {"taxes", "Impôts et taxes", "64"},
    {"reparations", "Réparations et entretien", "624"},
    {"matieres", "Matières premières", "602"},
    {"emballages", "Emballages", "608"},
    {"carburant", "Carburant", "6042"},
    {"fournitures", "Fournitures de bureau", "6055"},
    {"publicite", "Publicité", "627"},
    {"frais-bancaires", "Frais bancaires", "631"},
    {"autre", "Autre dépense", "658"},
}};

struct Libelle {
  std::string_view cle;
  std::string_view libelle;
};
// The natures that the flow functions below give to records other than operations. They must be
// spelled the same there, or libelleNature would show the raw key.
constexpr std::array<Libelle, 4> kNaturesLues{{
    {"vente", "Vente"},
    {"encaissement", "Paiement d'un client"},
    {"achat", "Achat"},
    {"paiement-fournisseur", "Paiement à un fournisseur"},
}};
constexpr std::array<Libelle, 4> kTypesCompte{{
    {kCompteCaisse, "Caisse"},
    {kCompteMobile, "Mobile money"},
    {kCompteBanque, "Banque"},
    {kCompteTontine, "Tontine"},
}};

// The three default accounts a new business starts with.
std::vector<Compte> comptesParDefaut() {
  std::vector<Compte> comptes(3);
  const std::array<std::string_view, 3> types{kCompteCaisse, kCompteMobile, kCompteBanque};
  for (std::size_t i = 0; i < types.size(); ++i) {
    // The type serves as the id, so the defaults have the same ids at each reading even before
    // they are stored, and operations can refer to them.
    comptes[i].id = std::string(types[i]);
    comptes[i].code = "CPT-000" + std::to_string(i + 1);
    comptes[i].nom = std::string(libelleTypeCompte(types[i]));
    comptes[i].type = std::string(types[i]);
  }
  return comptes;
}

json listeJson(const std::vector<Compte>& comptes) {
  json liste = json::array();
  for (const Compte& c : comptes) liste.push_back(versJson(c));
  return liste;
}

// Accounts of an unknown type are booked as cash: that is where a shop keeps unsorted money.
std::string_view typeReconnu(std::string_view type) {
  // Returns the table's own key, not the argument, so the view stays valid after the caller's text
  // is gone. comptesSyscohada uses it as a map key.
  for (const Libelle& t : kTypesCompte) {
    if (t.cle == type) return t.cle;
  }
  return kCompteCaisse;
}

// Expects a type that went through typeReconnu; whatever is not one of the other three falls to
// the cash number.
std::string_view baseSyscohada(std::string_view type) {
  if (type == kCompteMobile) return "552";
  if (type == kCompteBanque) return "521";
  if (type == kCompteTontine) return "5718";
  return "571";
}

// Cash is the fallback: any mode other than mobile money and bank, credit included, is led to the
// cash account.
std::string_view typeDuMode(std::string_view mode) {
  if (mode == kModeMobileMoney) return kCompteMobile;
  if (mode == kModeBanque) return kCompteBanque;
  return kCompteCaisse;
}

int signeDe(std::string_view type) {
  for (const TypeOperation& t : kTypesOperation) {
    if (t.type == type) return t.signe;
  }
  // A type this program does not know (a phone import may bring one) names no direction; it is
  // read as money in, and shown under its own name in the flows.
  return +1;
}

// Half-open period, compared as text, which follows time order for ISO dates of one format. From
// "2025-01-01" to "2025-02-01", "2025-01-31T23:00:00" is in, and "2025-02-01T00:00:00" is out
// because a longer text sorts after its prefix. Equal bounds hold nothing.
bool dansPeriode(std::string_view date, std::string_view debut, std::string_view fin) {
  return debut <= date && date < fin;
}

// Sales and their cancellations go together, so that the cost of a cancelled sale comes back out
// of the same total.
bool estMouvementDeVente(std::string_view type) {
  return type == "vente" || type == "annulation-vente";
}

// Opening stock and client returns are absent from this list, so those movements do not change the
// profit.
bool estPerteDeStock(std::string_view type) {
  return type == "perte" || type == "casse" || type == "peremption" || type == "consommation" ||
         type == "ajustement";
}

}  // namespace

std::span<const TypeOperation> typesOperation() { return kTypesOperation; }

std::string_view libelleNature(std::string_view nature) {
  for (const TypeOperation& t : kTypesOperation) {
    if (t.type == nature) return t.libelle;
  }
  for (const Libelle& n : kNaturesLues) {
    if (n.cle == nature) return n.libelle;
  }
  // An unknown nature is shown as it is. The view then points to the caller's text and lasts no
  // longer than it does, unlike the labels above.
  return nature;
}

std::string_view libelleTypeCompte(std::string_view type) {
  for (const Libelle& t : kTypesCompte) {
    if (t.cle == type) return t.libelle;
  }
  return type;
}

std::span<const CategorieDepense> categoriesDepense() { return kCategories; }

// The pointer leads into a constant table and stays valid for the whole run; it is null for an
// unknown or empty id, which the caller must test.
const CategorieDepense* categorieDepense(std::string_view id) {
  for (const CategorieDepense& c : kCategories) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

Compte lireCompte(const json& fiche) { return lireMembres<Compte>(fiche); }

json versJson(const Compte& c) { return ecrireMembres(c); }

namespace {

// A shortage is any number below 0 and a surplus any other: what the flows and the books read.
void bornerSens(Operation& o) {
  // -5 becomes -1, and both 0 and 3 become 1. A missing direction stays missing, and its readers
  // take it as a surplus.
  if (o.sens) o.sens = *o.sens < 0 ? -1 : 1;
}

}  // namespace

Operation lireOperation(const json& fiche) {
  // Applied on reading as well as on saving, so that a stored record with another number gives the
  // same direction everywhere.
  Operation o = lireMembres<Operation>(fiche);
  bornerSens(o);
  return o;
}

json versJson(const Operation& o) { return ecrireMembres(o); }

std::vector<Compte> lireComptes(const Store& store) {
  const auto& fiches = store.fiches(cles::comptes);
  // Reading writes nothing: a screen opened on a read-only folder must still show, and a new
  // shop's data stay empty until the user changes them. The defaults, with their fixed ids, are
  // stored with the first account saved (enregistrerCompte writes the whole list).
  if (fiches.empty()) return comptesParDefaut();
  std::vector<Compte> comptes;
  comptes.reserve(fiches.size());
  for (const Fiche& f : fiches) {
    // Parsing without exceptions: an unreadable text gives a value that is not an object and is
    // skipped, so one bad record does not block the others. The result can thus be empty, a case
    // that compteDuMode handles.
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) comptes.push_back(lireCompte(objet));
  }
  return comptes;
}

// The list comes in stored order, newest first. It is shared and constant: a caller that keeps the
// pointer keeps the list alive, and must copy an operation to change it.
std::shared_ptr<const std::vector<Operation>> lireOperations(const Store& store) {
  return store.vueTypee<std::vector<Operation>>(cles::operations, [](const Store& s) {
    std::vector<Operation> liste;
    const auto& fiches = s.fiches(cles::operations);
    liste.reserve(fiches.size());
    for (const Fiche& f : fiches) {
      const json objet = json::parse(f.json, nullptr, false);
      if (objet.is_object()) liste.push_back(lireOperation(objet));
    }
    return liste;
  });
}

// An empty id, an id not found and a record that cannot be read all give nullopt, so callers have
// a single case to handle.
std::optional<Operation> operationParId(const Store& store, std::string_view id) {
  if (id.empty()) return std::nullopt;
  const std::optional<Fiche> fiche = store.ficheParId(cles::operations, id);
  if (!fiche) return std::nullopt;
  const json objet = json::parse(fiche->json, nullptr, false);
  if (!objet.is_object()) return std::nullopt;
  return lireOperation(objet);
}

namespace {

// Makes one index row from one stored operation; a record that is not an object gets no row. The
// values must stay in the order of the columns named in construireTableOperations.
void deriverOperation(const Fiche& fiche, LignesDerivees& lignes) {
  const json objet = json::parse(fiche.json, nullptr, false);
  if (!objet.is_object()) return;
  const Operation o = lireOperation(objet);
  // A number that does not split into a series and a counter is indexed with a null series and 0,
  // which keeps the operation findable without mixing it into a numbering series.
  const auto serie = serieDuNumero(o.numero);
  lignes.ajouter({o.id, o.numero, serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0},
                  o.pretId.empty() ? ValeurSql(nullptr) : ValeurSql(o.pretId),
                  o.obligationId.empty() ? ValeurSql(nullptr) : ValeurSql(o.obligationId),
                  o.obligationId.empty() ? ValeurSql(nullptr) : ValeurSql(o.periode)});
}

TableDerivee construireTableOperations() {
  TableDerivee t;
  t.nom = kTableOperations;
  t.cle = std::string(cles::operations);
  // Version 2 adds the loan an operation belongs to, so that a loan's operations are a few
  // indexed rows instead of a walk over every operation. Version 3 adds the tax obligation and
  // the period a payment settles, so that whether a period is paid is one indexed read.
  t.version = 3;
  t.colonnes = {"id TEXT",     "numero TEXT",       "serie TEXT",  "numeroEntier INTEGER",
                "pretId TEXT", "obligationId TEXT", "periode TEXT"};
  // The loan and obligation indexes are partial: they cover just the rows where the column is set.
  // This works because deriverOperation writes null, not an empty text, for an operation without a
  // loan or an obligation.
  t.schema =
      "CREATE INDEX IF NOT EXISTS operations_index_par_serie "
      "ON operations_index(serie, numeroEntier);"
      "CREATE INDEX IF NOT EXISTS operations_index_par_pret "
      "ON operations_index(pretId) WHERE pretId IS NOT NULL;"
      "CREATE INDEX IF NOT EXISTS operations_index_par_obligation "
      "ON operations_index(obligationId, periode) WHERE obligationId IS NOT NULL;";
  t.deriver = deriverOperation;
  return t;
}

}  // namespace

const TableDerivee& tableOperations() {
  static const TableDerivee table = construireTableOperations();
  return table;
}

void deriverOperations(const Store& store) { store.deriver(tableOperations()); }

std::string numeroDOperation(const Store& store, int annee) {
  // The table must be up to date before the next number is looked up in it: a row still missing
  // could lead to a number that is already taken.
  deriverOperations(store);
  // The stem prochainNumero gives the first number of that year.
  std::string souche = prochainNumero(std::vector<std::string>{}, "OPE", annee);
  // The last six characters are the running number. Without them, what is left is the part that
  // all the operations of that year share.
  souche.resize(souche.size() - 6);
  return numeroSuivant(store, kTableOperations, souche);
}

namespace {

// The stored operations whose index rows have that value in that column, in stored order.
std::vector<Operation> operationsIndexees(const Store& store, std::string_view colonne,
                                          std::string_view valeur) {
  std::vector<Operation> operations;
  // Operations without a loan or an obligation hold null in these columns, so an empty value could
  // match nothing useful and is answered without touching the table.
  if (valeur.empty()) return operations;
  deriverOperations(store);
  // The value is bound as a parameter, but the column name is pasted into the query. It must
  // remain a fixed name given by this code, as in the two callers below, and not come from input.
  const std::vector<Fiche> fiches =
      fichesSelectionnees(store, cles::operations,
                          "SELECT t.id, f.json FROM operations_index t "
                          "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                          "WHERE t." +
                              std::string(colonne) + " = ?1 ORDER BY t.rang, t.rowid",
                          {std::string(valeur)});
  operations.reserve(fiches.size());
  for (const Fiche& f : fiches) {
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) operations.push_back(lireOperation(objet));
  }
  return operations;
}

}  // namespace

std::vector<Operation> operationsDuPret(const Store& store, std::string_view pretId) {
  return operationsIndexees(store, "pretId", pretId);
}

std::vector<Operation> operationsDeLObligation(const Store& store, std::string_view obligationId) {
  return operationsIndexees(store, "obligationId", obligationId);
}

// Gives each account a number from its type and its rank within that type, in list order. Two cash
// accounts get 571 and 5712, a second bank account 5212. Reordering the list would therefore
// renumber accounts.
std::unordered_map<std::string, std::string> comptesSyscohada(const std::vector<Compte>& comptes) {
  std::unordered_map<std::string, std::string> syscohada;
  std::unordered_map<std::string_view, int> rangs;
  for (const Compte& c : comptes) {
    // Accounts of an unknown type are ranked together with the cash accounts, so that the two
    // kinds do not end up with the same number.
    const std::string_view type = typeReconnu(c.type);
    const int rang = ++rangs[type];
    std::string numero(baseSyscohada(type));
    if (rang >= 2) numero += std::to_string(rang);
    // If an id appears twice the first number is kept, though the second entry still uses up a
    // rank.
    syscohada.try_emplace(c.id, std::move(numero));
  }
  return syscohada;
}

std::string compteSyscohadaDe(const std::unordered_map<std::string, std::string>& syscohada,
                              std::string_view compteId) {
  const auto it = syscohada.find(std::string(compteId));
  // An operation may name an account that is no longer in the list; it is booked as plain cash
  // rather than refused.
  return it == syscohada.end() ? "571" : it->second;
}

// Picks the account that a payment mode feeds: the first active one of the right type, else the
// first inactive one of that type, else the first account of all. With no account at all it
// returns an empty id.
std::string compteDuMode(const std::vector<Compte>& comptes, std::string_view mode) {
  const std::string_view type = typeDuMode(mode);
  const Compte* premierDuType = nullptr;
  for (const Compte& c : comptes) {
    if (c.type != type) continue;
    if (c.actif) return c.id;
    if (premierDuType == nullptr) premierDuType = &c;
  }
  if (premierDuType != nullptr) return premierDuType->id;
  return comptes.empty() ? std::string() : comptes.front().id;
}

namespace {

// The opening balance the dialog sends: nullopt for an empty field (absent, null or a blank
// text, which counts as 0), else a number within the bounds either side of 0, since an account
// may open overdrawn. Anything else is refused: it would be stored as 0 or beyond 64 bits.
std::optional<std::int64_t> soldeDOuverture(const json& entree) {
  const auto it = entree.find("soldeOuverture");
  if (it == entree.end() || it->is_null()) return std::nullopt;
  if (it->is_string() && rogner(it->get_ref<const std::string&>()).empty()) return std::nullopt;
  // Of another kind, NaN: refused as no number.
  const double solde = it->is_number() ? it->get<double>() : std::nan("");
  // The check is made on the size alone, so -5,000 is tested as 5,000 and then returned with its
  // sign.
  verifierMontant(std::fabs(solde), "Le solde de départ");
  return arrondirMontant(solde);
}

// The type the account dialog sends, one of the four; "" when none is sent.
std::string typeSaisi(const json& entree) {
  const std::string type = referenceSaisie(entree, "type", "Type de compte inconnu.");
  // typeReconnu turns an unknown type into cash, so a result that differs from what was sent shows
  // that the type is not in the table.
  if (!type.empty() && typeReconnu(type) != type) throw ErreurMetier("Type de compte inconnu.");
  return type;
}

}  // namespace

// Creates or edits an account. All checks come before the write, and the record is built on top of
// the stored one, so a form that leaves out a field does not erase it. An id that matches no
// account is treated as a creation, under a new id.
Compte enregistrerCompte(Store& store, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  const std::string nom = rogner(texteDe(entree, "nom"));
  if (nom.empty()) throw ErreurMetier("Donnez un nom au compte.");
  verifierNom(nom);
  const std::string type = typeSaisi(entree);
  // Called for its check alone; the value itself is read further down with booleenDe.
  choixSaisi(entree, "actif", "Le choix « Compte utilisé »");
  const std::string id = texteDe(entree, "id");
  std::vector<Compte> comptes = lireComptes(store);
  const std::string cle = minusculesFr(nom);
  for (const Compte& c : comptes) {
    // Names are compared without regard to case or outer spaces. The account being edited is left
    // out, or it could not be saved under its own name.
    if (c.id != id && minusculesFr(rogner(c.nom)) == cle) {
      throw ErreurMetier("Un compte porte déjà ce nom.");
    }
  }
  // An empty id matches nothing, so a form without an id leads to a creation.
  const auto ancien = std::find_if(comptes.begin(), comptes.end(),
                                   [&](const Compte& c) { return !id.empty() && c.id == id; });
  // Starting from a copy of the stored account keeps its id and its code, which the form does not
  // change.
  Compte compte = ancien != comptes.end() ? *ancien : Compte{};
  compte.nom = nom;
  // No type sent keeps the stored one (a new account's is "caisse").
  compte.type = std::string(typeReconnu(type.empty() ? compte.type : type));
  // The form sends an empty field as no number: that is an opening balance of 0.
  if (entree.contains("soldeOuverture") || ancien == comptes.end()) {
    // On an edit this runs only if the form sent the field: absent, it keeps the stored balance;
    // null or blank, it sets 0. A new account takes the sent balance or 0.
    compte.soldeOuverture = soldeDOuverture(entree).value_or(0);
  }
  compte.actif = booleenDe(entree, "actif", compte.actif);
  if (ancien != comptes.end()) {
    *ancien = compte;
  } else {
    std::vector<std::string> codes;
    // The codes of all the accounts are needed, as the new code is worked out from those already
    // in use.
    for (const Compte& c : comptes) codes.push_back(c.code);
    compte.id = nouvelId();
    compte.code = prochainCode(codes, "CPT");
    comptes.push_back(compte);
  }
  enregistrer(store, cles::comptes, listeJson(comptes));
  return compte;
}

namespace {

// What no screen can send, refused before anything is written: amounts beyond the bounds, an
// account that does not exist, a label longer than a name.
void verifierOperation(const Store& store, const Operation& o) {
  verifierMontant(static_cast<double>(o.montant), "Le montant");
  // The parts are optional and checked only when present, since each type of operation fills its
  // own.
  for (const std::optional<double>& part :
       {o.capital, o.interets, o.brut, o.avanceDeduite, o.retenuesSociales, o.chargesPatronales}) {
    if (part) verifierMontant(*part, "Le montant");
  }
  const std::vector<Compte> comptes = lireComptes(store);
  const auto existe = [&](const std::string& id) {
    return std::any_of(comptes.begin(), comptes.end(), [&](const Compte& c) { return c.id == id; });
  };
  // A destination account may be left empty here because most types have none. For a transfer,
  // enregistrerOperation has already required it.
  if (!existe(o.compteId) || (!o.versCompteId.empty() && !existe(o.versCompteId))) {
    throw ErreurMetier("Compte introuvable.");
  }
  verifierNom(o.libelle, "Le libellé");
}

}  // namespace

// Checks, numbers and stores a new operation. The caller's id, number and cancellation fields are
// overwritten, so a record passed in again is stored as a new one. The returned copy carries the
// final values.
Operation enregistrerOperation(Store& store, const Horloge& horloge, Operation operation) {
  if (operation.montant <= 0) throw ErreurMetier("Indiquez un montant.");
  if (operation.compteId.empty()) throw ErreurMetier("Choisissez le compte.");
  if (operation.type == "transfert" &&
      (operation.versCompteId.empty() || operation.versCompteId == operation.compteId)) {
    throw ErreurMetier("Choisissez deux comptes différents.");
  }
  verifierOperation(store, operation);
  bornerSens(operation);
  // An empty or unreadable date is replaced by the current time. The same instant gives the year
  // of the number, so an operation backdated to last year is numbered in last year's series.
  const auto instant = lireDate(operation.date);
  const std::int64_t ms = instant ? *instant : horloge.maintenantMs();
  if (!instant) operation.date = isoUtc(ms);
  operation.id = nouvelId();
  // Numbered from the derived table, which the write below keeps in its own transaction.
  operation.numero = numeroDOperation(store, anneeLocale(ms));
  operation.annulee = false;
  operation.motifAnnulation.clear();
  // Stored at the head of the list, which keeps the newest first; readers that look at the front
  // rely on it.
  enregistrerEnTete(store, cles::operations, {versJson(operation)});
  return operation;
}

// The operation is marked, not deleted: it keeps its number and its place, and the flows and the
// profit leave it out from then on. A reason is required, and spaces alone do not count as one.
Operation annulerOperation(Store& store, std::string_view id, std::string_view motif) {
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier("Indiquez le motif de l'annulation.");
  verifierNote(raison, "Le motif");
  const std::optional<Operation> trouvee = operationParId(store, id);
  // One message covers both cases, so a second cancellation is refused and the first reason is
  // kept.
  if (!trouvee || trouvee->annulee) throw ErreurMetier("Opération introuvable ou déjà annulée.");
  // Followed from before the write, the numbers' table takes it in its own transaction instead
  // of being built again from every operation at the next number.
  deriverOperations(store);
  Operation annulee = *trouvee;
  annulee.annulee = true;
  annulee.motifAnnulation = raison;
  enregistrerFiche(store, cles::operations, versJson(annulee));
  return annulee;
}

// One reading for both the flows and the profit. Apart from the accounts, the lists are held by
// pointer and dereferenced without a test, so a value built by hand must fill those that its
// reader uses.
DonneesFinancieres lireDonneesFinancieres(const Store& store) {
  DonneesFinancieres d;
  d.comptes = lireComptes(store);
  d.operations = lireOperations(store);
  d.ventes = lireVentes(store);
  d.encaissements = lireEncaissements(store);
  d.achats = lireAchats(store);
  d.paiementsFournisseurs = lirePaiementsFournisseurs(store);
  d.mouvements = lireMouvements(store);
  d.creancesPerdues = lireCreancesPerdues(store);
  return d;
}

// The account of each mode is looked up once here, so that building thousands of flows does not
// search the account list for each one.
ComptesDesModes::ComptesDesModes(const std::vector<Compte>& comptes)
    : caisse(compteDuMode(comptes, kModeEspeces)),
      mobile(compteDuMode(comptes, kModeMobileMoney)),
      banque(compteDuMode(comptes, kModeBanque)) {}

// Fills the three places with "@" and the account type instead of an id, for flows made without
// the account list. Such an id still has to be replaced by that of a real account.
ComptesDesModes ComptesDesModes::nonResolus() {
  ComptesDesModes m;
  m.caisse = "@" + std::string(kCompteCaisse);
  m.mobile = "@" + std::string(kCompteMobile);
  m.banque = "@" + std::string(kCompteBanque);
  return m;
}

// The reference points into this object, so it must not outlive it.
const std::string& ComptesDesModes::de(std::string_view mode) const {
  const std::string_view type = typeDuMode(mode);
  if (type == kCompteMobile) return mobile;
  if (type == kCompteBanque) return banque;
  return caisse;
}

// Counts the money received at the sale, not its total: 10,000 sold with 4,000 paid gives +4,000,
// and the rest arrives later through fluxDEncaissement. A cancelled sale leaves no flow at all,
// rather than a second one that reverses it.
void fluxDeVente(std::vector<Flux>& flux, const Vente& v, const ComptesDesModes& modes) {
  if (v.annulee || v.paye <= 0) return;
  flux.push_back({"vente:" + v.id, v.date, modes.de(v.mode), v.paye, "vente", "Vente", v.numero});
}

void fluxDEncaissement(std::vector<Flux>& flux, const Encaissement& e,
                       const ComptesDesModes& modes) {
  if (e.annule || e.montant <= 0) return;
  flux.push_back({"enc:" + e.id, e.date, modes.de(e.mode), e.montant, "encaissement",
                  "Paiement d'un client", e.numero});
}

void fluxDAchat(std::vector<Flux>& flux, const Achat& a, const ComptesDesModes& modes) {
  if (a.annule || a.paye <= 0) return;
  // Negative, as the money goes out. Again it is the part paid on the day; later payments come
  // through fluxDePaiementFournisseur.
  flux.push_back({"achat:" + a.id, a.date, modes.de(a.mode), -a.paye, "achat", "Achat", a.numero});
}

void fluxDePaiementFournisseur(std::vector<Flux>& flux, const PaiementFournisseur& p,
                               const ComptesDesModes& modes) {
  // Rounded before the test, so an amount that rounds to 0 leaves no flow.
  const std::int64_t montant = arrondirMontant(p.montant);
  if (montant <= 0) return;
  flux.push_back({"paf:" + p.id, p.date, modes.de(p.mode), -montant, "paiement-fournisseur",
                  "Paiement à un fournisseur", p.numero});
}

// An operation makes one flow, except a transfer, which makes two with opposite amounts and ids
// ending in ":de" and ":vers". They add up to 0, so a transfer moves money between accounts
// without changing the total.
void fluxDOperation(std::vector<Flux>& flux, const Operation& op) {
  if (op.annulee) return;
  const std::string id = "op:" + op.id;
  if (op.type != "transfert") {
    // A discrepancy of 5,000 gives -5,000 for a negative sens and +5,000 otherwise, an unset one
    // included. partBenefice applies the same rule, and the two must agree.
    const int signe =
        op.type == "ecart-caisse" ? (op.sens.value_or(1) < 0 ? -1 : 1) : signeDe(op.type);
    flux.push_back({id, op.date, op.compteId, signe * op.montant, op.type, op.libelle, op.numero});
    return;
  }
  flux.push_back({id + ":de", op.date, op.compteId, -op.montant, op.type, op.libelle, op.numero});
  if (!op.versCompteId.empty()) {
    flux.push_back(
        {id + ":vers", op.date, op.versCompteId, op.montant, op.type, op.libelle, op.numero});
  }
}

namespace {

// The flows with what following a sale needs: the money accounts they were built with.
struct FluxSuivis {
  std::vector<Flux> flux;
  // Stays valid as long as the flows do: a change to the accounts makes fluxEnregistres build
  // everything again.
  std::vector<Compte> comptes;
};

// A new sale's flow goes where the sort puts it: sales come first on equal dates and the newest
// stored first, so before the first flow of the same date. A cancellation is rebuilt.
bool suivreFlux(FluxSuivis& suivis, const Changement& changement) {
  // Returning false asks for a full rebuild. Only records added at the head can be followed by
  // inserting flows.
  if (changement.nature != Changement::Nature::enTete) return false;
  std::optional<std::vector<Vente>> ventes = ventesDuChangement(changement);
  if (!ventes) return false;
  const ComptesDesModes modes(suivis.comptes);
  std::vector<Flux> nouveau;
  // Walked from last to first because each flow is put ahead of those with the same date. The
  // first sale of the list is inserted last and so ends up in front, as a full build would place
  // it.
  for (auto v = ventes->rbegin(); v != ventes->rend(); ++v) {
    nouveau.clear();
    fluxDeVente(nouveau, *v, modes);
    // A sale on credit with nothing paid makes no flow, so there is nothing to insert.
    if (nouveau.empty()) continue;
    const auto place =
        std::lower_bound(suivis.flux.begin(), suivis.flux.end(), nouveau.front().date,
                         [](const Flux& f, const std::string& date) { return f.date < date; });
    suivis.flux.insert(place, std::move(nouveau.front()));
  }
  return true;
}

}  // namespace

// Builds all the flows and sorts them by date. Sales are added first, so they lead on equal dates;
// suivreFlux relies on this when it inserts a new sale, and changing the order of the loops would
// make the two disagree.
std::vector<Flux> fluxDeTresorerie(const DonneesFinancieres& d) {
  const ComptesDesModes modes(d.comptes);
  std::vector<Flux> flux;
  // The extra room takes in a few transfers, which make two flows each. With more of them the
  // vector simply grows.
  flux.reserve(d.ventes->size() + d.encaissements->size() + d.achats->size() +
               d.paiementsFournisseurs->size() + d.operations->size() + 16);
  for (const Vente& v : *d.ventes) fluxDeVente(flux, v, modes);
  for (const Encaissement& e : *d.encaissements) fluxDEncaissement(flux, e, modes);
  for (const Achat& a : *d.achats) fluxDAchat(flux, a, modes);
  for (const PaiementFournisseur& p : *d.paiementsFournisseurs) {
    fluxDePaiementFournisseur(flux, p, modes);
  }
  for (const Operation& op : *d.operations) fluxDOperation(flux, op);
  // Stable: equal dates keep the order of the sources above, each in stored order. The order
  // is found on indices and each flow moved once: a flow carries six texts.
  const std::vector<std::uint32_t> ordre = ordreParJour(
      flux.size(), [&](std::size_t i) { return std::string_view(flux[i].date).substr(0, 10); },
      [&](std::uint32_t a, std::uint32_t b) { return flux[a].date < flux[b].date; });
  std::vector<Flux> tries;
  tries.reserve(flux.size());
  // The sort has finished with the dates by now, so the flows can be emptied; each index comes up
  // once.
  for (std::uint32_t i : ordre) tries.push_back(std::move(flux[i]));
  return tries;
}

std::shared_ptr<const std::vector<Flux>> fluxEnregistres(const Store& store) {
  // Followed through the sales, the most frequent write; any other write rebuilds it.
  const auto suivis = store.vueSuivieDeCles<FluxSuivis>(
      cles::ventes,
      {cles::comptes, cles::operations, cles::encaissements, cles::achats,
       cles::paiementsFournisseurs},
      [](const Store& s) {
        // The flows must be computed before the accounts are moved out of donnees. The braces in
        // the next line guarantee it, as they evaluate from left to right.
        DonneesFinancieres donnees = lireDonneesFinancieres(s);
        return FluxSuivis{fluxDeTresorerie(donnees), std::move(donnees.comptes)};
      },
      suivreFlux);
  // Points to the flows but shares ownership of the whole FluxSuivis, so they live as long as the
  // caller holds the pointer.
  return std::shared_ptr<const std::vector<Flux>>(suivis, &suivis->flux);
}

// The balance of an account is its opening balance plus its signed flows: 10,000, then -4,000 and
// +2,500, gives 8,500. Sums are bounded rather than left to overflow.
std::map<std::string, std::int64_t> soldesDesComptes(const std::vector<Compte>& comptes,
                                                     const std::vector<Flux>& flux) {
  std::map<std::string, std::int64_t> soldes;
  for (const Compte& c : comptes) soldes[c.id] = sommeBornee(soldes[c.id], c.soldeOuverture);
  // A flow whose account is not in the list opens an entry of its own, so its money is not lost
  // from the map.
  for (const Flux& f : flux) soldes[f.compteId] = sommeBornee(soldes[f.compteId], f.montant);
  return soldes;
}

EntreesSorties entreesSorties(const std::vector<Flux>& flux, std::string_view debut,
                              std::string_view fin) {
  EntreesSorties es;
  for (const Flux& f : flux) {
    // Transfers are left out because they would raise both totals by the same amount without any
    // money entering or leaving the shop.
    if (f.nature == "transfert" || !dansPeriode(f.date, debut, fin)) continue;
    if (f.montant > 0) es.entrees += f.montant;
    // Money out is returned as a positive total, so the net change is entrees minus sorties.
    if (f.montant < 0) es.sorties += -f.montant;
  }
  return es;
}

// Turns an amount into whole millionths, so 1.25 becomes 1,250,000. Costs are then added as
// integers, and the total does not depend on the order of the additions as it would with doubles.
// A value that is not finite counts as 0.
std::int64_t enMillioniemes(double x) {
  if (!std::isfinite(x)) return 0;
  const double m = std::round(x * 1e6);
  constexpr double kLimite = 9223372036854775808.0;  // 2^63
  // Converting a double beyond the 64-bit range is undefined in C++, so the limits are tested
  // first. 2^63 itself does not fit, hence >=, while -2^63 does, hence < on the other side.
  if (m >= kLimite) return std::numeric_limits<std::int64_t>::max();
  if (m < -kLimite) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(m);
}

std::int64_t arrondirMillioniemes(std::int64_t m) {
  constexpr std::int64_t kUn = 1'000'000;
  // Floor division, then halves upward, without leaving the 64-bit range near its limits.
  std::int64_t entier = m / kUn;
  std::int64_t reste = m % kUn;
  // Division truncates toward zero, so a negative remainder is brought back above 0. For
  // -2,500,000 the quotient -2 becomes -3 and the remainder 500,000; the half then goes upward and
  // gives -2. For 2,500,000 the result is 3.
  if (reste < 0) {
    reste += kUn;
    --entier;
  }
  return reste >= kUn / 2 ? entier + 1 : entier;
}

std::optional<PartBenefice> partBenefice(const Vente& v) {
  if (v.annulee) return std::nullopt;
  // The whole total counts on the day of the sale, paid or not, whereas fluxDeVente counts the
  // payment alone.
  return PartBenefice{"ventes", v.total};
}

// Gives an operation's share of the profit. Withdrawals, contributions, transfers, loans received
// and salary advances give none: they move money without being a gain or a cost.
std::optional<PartBenefice> partBenefice(const Operation& op) {
  if (op.annulee) return std::nullopt;
  if (op.type == "depense") return PartBenefice{"depenses", op.montant};
  if (op.type == "impot") {
    // A payroll remittance is already inside the salaries and their employer contributions.
    if (op.categorie == "43") return std::nullopt;
    // The obligation's id travels inside the heading, because only CumulBenefice knows which
    // obligations are taxes on profit.
    return PartBenefice{"impot:" + op.obligationId, op.montant};
  }
  if (op.type == "salaire") {
    // The cost of a salary is the gross plus the employer's contributions, not the net paid. With
    // a gross of 100,000 and charges of 16,400 it is 116,400, even if 85,000 left the account.
    // Without a gross, the amount paid stands in for it.
    return PartBenefice{"salaires",
                        arrondirMontant(op.brut.value_or(static_cast<double>(op.montant))) +
                            arrondirMontant(op.chargesPatronales.value_or(0))};
  }
  if (op.type == "echeance-pret") {
    // Paying back capital is no cost, so only the interest counts. An instalment that does not
    // state any counts for 0.
    return PartBenefice{"interets", arrondirMontant(op.interets.value_or(0))};
  }
  if (op.type == "ecart-caisse") {
    return PartBenefice{"ecartsCaisse", (op.sens.value_or(1) < 0 ? -1 : 1) * op.montant};
  }
  if (op.type == "autre-recette") return PartBenefice{"autresRecettes", op.montant};
  return std::nullopt;
}

std::optional<PartBenefice> partBenefice(const CreancePerdue& p) {
  return PartBenefice{"creancesPerdues", p.montant};
}

std::optional<PartBenefice> partBenefice(const Mouvement& m) {
  if (estMouvementDeVente(m.type)) {
    // Goods going out have a negative quantity, so the sign is turned to make a cost: -3 at 250
    // gives 750, held as 750,000,000 millionths. A cancellation brings the goods back with a
    // positive quantity and takes the same cost off.
    return PartBenefice{"coutVentes", enMillioniemes(-m.quantite * m.coutUnitaire)};
  }
  if (estPerteDeStock(m.type)) {
    // The same turn of sign applies here, so an adjustment that adds stock lowers the losses.
    return PartBenefice{"pertesStock", enMillioniemes(-m.quantite * m.coutUnitaire)};
  }
  return std::nullopt;
}

// Adds one share to its heading. The amounts for coutVentes and pertesStock must be in millionths,
// all the others in whole units. An unknown heading is ignored.
void CumulBenefice::ajouter(std::string_view rubrique, std::int64_t montant) {
  if (rubrique.starts_with("impot:")) {
    // What follows the prefix is the obligation's id. A tax on profit has its own line; any other
    // tax, including one without an obligation, is counted with the expenses unless the set names
    // it.
    const std::string obligation(rubrique.substr(6));
    (obligations_.contains(obligation) ? d_.impotsBenefice : d_.depenses) += montant;
    return;
  }
  // Pairs a heading's name with the field it feeds, through a pointer to member, so that one loop
  // serves all the simple headings.
  struct Rubrique {
    std::string_view nom;
    std::int64_t DetailBenefice::*champ;
  };
  static constexpr std::array<Rubrique, 7> kRubriques{{
      {"ventes", &DetailBenefice::ventes},
      {"depenses", &DetailBenefice::depenses},
      {"salaires", &DetailBenefice::salaires},
      {"interets", &DetailBenefice::interets},
      {"ecartsCaisse", &DetailBenefice::ecartsCaisse},
      {"autresRecettes", &DetailBenefice::autresRecettes},
      {"creancesPerdues", &DetailBenefice::creancesPerdues},
  }};
  if (rubrique == "coutVentes") {
    coutMillioniemes_ = sommeBornee(coutMillioniemes_, montant);
  } else if (rubrique == "pertesStock") {
    pertesMillioniemes_ = sommeBornee(pertesMillioniemes_, montant);
  } else {
    for (const Rubrique& r : kRubriques) {
      if (r.nom == rubrique) d_.*(r.champ) = sommeBornee(d_.*(r.champ), montant);
    }
  }
}

// Works on a copy, so it can be called at any point and more shares added afterwards.
DetailBenefice CumulBenefice::detail() const {
  DetailBenefice d = d_;
  // Rounded once, on the sum. Three sales costing 0.4 each add up to 1.2 and count for 1, where
  // rounding each one would have given 0.
  d.coutVentes = arrondirMillioniemes(coutMillioniemes_);
  d.pertesStock = arrondirMillioniemes(pertesMillioniemes_);
  std::int64_t b = d.ventes;
  for (std::int64_t charge : {d.coutVentes, d.depenses, d.pertesStock, d.creancesPerdues,
                              d.interets, d.impotsBenefice, d.salaires}) {
    b = differenceBornee(b, charge);
  }
  // Discrepancies carry their own sign, so they are added. Sales of 100,000 less 60,000 of cost,
  // 10,000 of expenses and 15,000 of salaries, with discrepancies of -1,000 and other income of
  // 2,000, give 16,000.
  d.benefice = sommeBornee(sommeBornee(b, d.ecartsCaisse), d.autresRecettes);
  return d;
}

// Counts each record in the period that holds its own date. Client payments, purchases and
// supplier payments are not read: the sale already counts in full, and the cost of goods comes in
// through the stock movements when they are sold or lost.
DetailBenefice calculerBenefice(const DonneesFinancieres& donnees, std::string_view debut,
                                std::string_view fin,
                                const std::set<std::string>& obligationsBenefice) {
  CumulBenefice cumul(obligationsBenefice);
  // A generic lambda, so that each list picks the partBenefice made for its type. A new kind of
  // record needs its own overload and a call below.
  const auto compter = [&](const auto& liste) {
    for (const auto& fiche : liste) {
      if (dansPeriode(fiche.date, debut, fin)) cumul.ajouter(partBenefice(fiche));
    }
  };
  compter(*donnees.ventes);
  compter(*donnees.mouvements);
  compter(*donnees.operations);
  compter(*donnees.creancesPerdues);
  return cumul.detail();
}

std::set<std::string> obligationsImpotBenefice(const Store& store) {
  return obligationsSurBenefice(lireObligations(store));
}

std::unordered_set<std::string> articlesServices(const Store& store) {
  std::unordered_set<std::string> ids;
  for (const Article& a : *lireArticles(store)) {
    if (a.type == kTypeService) ids.insert(a.id);
  }
  return ids;
}

void enregistrerRoutesFinances(Routes& routes) { enregistrerRoutesEcranFinances(routes); }

}  // namespace kelvo
