/*
 * Answers the finances screen: reads its figures, records and cancels operations, counts the cash
 * and exports the flows as CSV. Each handler takes a Contexte and JSON arguments and works from
 * the store, with no state kept here between calls. Hand entries, cash counts and cancellations
 * first pass through a rule function that throws ErreurMetier before the write, then go to the
 * functions of the books. The screen and the export both start from lireVue and fluxFiltres, so
 * one period and account give the same flows in both, with a cap on the screen only.
 */
#include "finances/ecran_finances.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "finances/livres.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr std::string_view kModule = "finances";
// Rows sent for one call of the screen. The full count goes out beside them as nombreFlux, and the
// caller reaches later rows through "premier".
constexpr std::size_t kLignesAffichees = 300;
// Closed list checked by saisieManuelle: ecart-caisse is left to compterCaisse, and a type such as
// salaire is refused even when it is sent straight to the route.
constexpr std::array<std::string_view, 5> kTypesSaisis{"depense", "retrait", "apport", "transfert",
                                                       "autre-recette"};
// These two texts are stored as labels and compared again in libelleCsv, so changing one leaves
// the rows already stored under the old text untranslated in the export.
constexpr std::string_view kExcedent = "Excédent de caisse";
constexpr std::string_view kManquant = "Manquant de caisse";
constexpr const char* kCategorieInconnue = "Catégorie de dépense inconnue.";
constexpr const char* kDateInvalide = "Choisissez une date valide.";

// The result points into the caller's vector, so that vector must outlive it unchanged. An
// inactive account gives the same null as an unknown id.
const Compte* compteActif(const std::vector<Compte>& comptes, std::string_view id) {
  for (const Compte& c : comptes) {
    if (c.id == id && c.actif) return &c;
  }
  return nullptr;
}

// Does not throw on an unusable account: the empty id travels on in the operation, and
// enregistrerOperation refuses it.
std::string compteActifOuRien(const std::vector<Compte>& comptes, const json& saisie,
                              const char* membre) {
  const std::string id = texteDe(saisie, membre);
  return compteActif(comptes, id) != nullptr ? id : std::string();
}

// Reads op.categorie, which must be settled before the call. An expense whose category is not in
// the table falls back to the label of its type.
std::string libelleParDefaut(const Operation& op) {
  if (op.type == "depense") {
    if (const CategorieDepense* c = categorieDepense(op.categorie)) return std::string(c->nom);
  }
  return std::string(libelleNature(op.type));
}

std::int64_t montantCompte(const json& valeur) {
  // The type test has to come first, since get<double>() throws on a text. The finite test stops
  // NaN, which the comparison with 0 would let through. Zero is accepted: an empty cash box is a
  // valid count.
  if (!valeur.is_number() || !std::isfinite(valeur.get<double>()) || valeur.get<double>() < 0) {
    throw ErreurMetier("Indiquez un montant.");
  }
  // Bounded, so that its difference with the balance cannot overflow.
  verifierMontant(valeur.get<double>(), "Le montant compté");
  return arrondirMontant(valeur.get<double>());
}

}  // namespace

// Returns one of the listed keys, never the text received, which matters because documentCsv puts
// the result in a file name.
std::string periodeFinances(std::string_view periode) {
  for (std::string_view p : {"jour", "semaine", "mois", "tout"}) {
    if (periode == p) return std::string(p);
  }
  return "mois";
}

// Refuses the type, then the category, then the date. An amount of 0 or an empty account id goes
// through, and is refused later by enregistrerOperation.
Operation saisieManuelle(const std::vector<Compte>& comptes, const json& saisie,
                         const Horloge& horloge) {
  Operation op;
  op.type = texteDe(saisie, "type");
  if (std::find(kTypesSaisis.begin(), kTypesSaisis.end(), op.type) == kTypesSaisis.end()) {
    throw ErreurMetier("Choisissez le type d'opération.");
  }
  op.montant = arrondirMontant(nombreDe(saisie, "montant"));
  op.compteId = compteActifOuRien(comptes, saisie, "compteId");
  // Stays empty for the other types even when the form sends one, so an apport never names a
  // second account.
  if (op.type == "transfert") op.versCompteId = compteActifOuRien(comptes, saisie, "versCompteId");
  if (op.type == "depense") {
    // The form offers the table's categories, the first one chosen at opening: none sent is that
    // one, any other would be booked to it unseen.
    const std::string id = referenceSaisie(saisie, "categorie", kCategorieInconnue);
    // The default depends on the order of the table: moving another category to the front changes
    // where expenses sent without one are booked.
    const CategorieDepense* c = id.empty() ? &categoriesDepense().front() : categorieDepense(id);
    if (c == nullptr) throw ErreurMetier(kCategorieInconnue);
    op.categorie = std::string(c->id);
  }
  // The date field sends a day, YYYY-MM-DD, today at opening; none sent is today.
  const std::string jour = referenceSaisie(saisie, "date", kDateInvalide);
  // midiLocal gives an empty text for a day that does not exist, such as 2025-02-30, and the next
  // test turns that into the refusal.
  op.date = midiLocal(jour.empty() ? aujourdhui(horloge) : jour);
  if (op.date.empty()) throw ErreurMetier(kDateInvalide);
  // Comes after the category is set because libelleParDefaut reads it. A label made of spaces
  // trims to nothing and gets the default, "Loyer" for the category loyer.
  op.libelle = rogner(texteDe(saisie, "libelle"));
  if (op.libelle.empty()) op.libelle = libelleParDefaut(op);
  return op;
}

// The accounts are read again at each call, so one made inactive while the form was open no longer
// counts as usable.
Operation enregistrerOperationManuelle(Store& store, const Horloge& horloge, const json& saisie) {
  return enregistrerOperation(store, horloge, saisieManuelle(lireComptes(store), saisie, horloge));
}

// Shared by the live calculation and by compterCaisse, so the difference announced and the one
// recorded follow the same rule.
ComptageCaisse ecartCaisse(Store& store, std::string_view compteId, const json& compte) {
  // Held in a local variable because caisse points into it until the balance has been looked up.
  const std::vector<Compte> comptes = lireComptes(store);
  const Compte* caisse = compteActif(comptes, compteId);
  if (caisse == nullptr || caisse->type != kCompteCaisse) {
    throw ErreurMetier("Choisissez le compte.");
  }
  ComptageCaisse c;
  c.compte = montantCompte(compte);
  // operator[] gives 0 when the account has no entry among the balances.
  c.solde = soldesEnregistres(store, comptes)[caisse->id];
  // Counted minus recorded: 11500 counted against a balance of 12000 gives -500, a shortage.
  c.ecart = c.compte - c.solde;
  return c;
}

// Computes the difference again instead of taking one from the caller, so operations recorded
// since the preview are included. An empty result means the count was exact and nothing was
// written.
std::optional<Operation> compterCaisse(Store& store, const Horloge& horloge,
                                       std::string_view compteId, const json& compte) {
  const ComptageCaisse c = ecartCaisse(store, compteId, compte);
  if (c.ecart == 0) return std::nullopt;
  Operation op;
  op.type = "ecart-caisse";
  op.compteId = std::string(compteId);
  // The amount is kept positive and the direction goes into sens: -500 becomes montant 500 with
  // sens -1.
  op.montant = c.ecart > 0 ? c.ecart : -c.ecart;
  op.sens = c.ecart > 0 ? 1 : -1;
  op.libelle = std::string(c.ecart > 0 ? kExcedent : kManquant);
  // No date is set above, so this operation takes the moment of the count, unlike a hand entry,
  // which is placed at noon of its day.
  return enregistrerOperation(store, horloge, std::move(op));
}

// The loan link is tested apart from the type, so an ordinary expense tied to a loan is excluded
// too. ligneFlux uses this rule to offer the action and annulerOperationManuelle to enforce it;
// keep both on the same function.
bool operationAnnulableIci(const Operation& op) {
  return op.pretId.empty() && op.type != "impot" && op.type != "salaire" && op.type != "avance";
}

Operation annulerOperationManuelle(Store& store, std::string_view id, std::string_view motif) {
  // An id that finds no operation passes this test, and annulerOperation then gives its own
  // refusal.
  if (const auto op = operationParId(store, id); op && !operationAnnulableIci(*op)) {
    throw ErreurMetier("Cette opération ne peut pas être annulée ici.");
  }
  return annulerOperation(store, id, motif);
}

std::vector<LigneBenefice> lignesBenefice(const DetailBenefice& d) {
  // The rows hold string_view members, so their texts must be literals: a temporary string would
  // be gone once the rows are returned.
  std::vector<LigneBenefice> lignes{
      {"ventes", "Ventes", "", d.ventes},
      {"coutVentes", "Coût des articles vendus (prix d'achat moyen)", "−", d.coutVentes},
      {"depenses", "Dépenses", "−", d.depenses}};
  const std::array<LigneBenefice, 7> facultatives{{
      {"pertesStock", "Pertes et écarts de stock", "−", d.pertesStock},
      {"creancesPerdues", "Créances perdues", "−", d.creancesPerdues},
      {"salaires", "Salaires et charges sociales", "−", d.salaires},
      {"interets", "Intérêts des prêts", "−", d.interets},
      {"ecartsCaisse", "Écarts de caisse", "±", d.ecartsCaisse},
      {"autresRecettes", "Autres recettes", "+", d.autresRecettes},
      {"impotsBenefice", "Impôt sur le bénéfice", "−", d.impotsBenefice},
  }};
  // Compared with 0 rather than tested for being positive, so that a cash shortage, which is
  // negative, keeps its row.
  for (const LigneBenefice& l : facultatives) {
    if (l.montant != 0) lignes.push_back(l);
  }
  // The total is copied from the detail, not summed from the rows, so leaving out a row cannot
  // change it.
  lignes.push_back({"benefice", "Bénéfice", "=", d.benefice});
  return lignes;
}

namespace {

// What the screen and the export read for one period and one account filter.
struct VueFinances {
  std::string periode;
  std::string debut, fin;
  std::string compteId;  // "" for every account
  std::vector<Compte> comptes;
};

VueFinances lireVue(Contexte& ctx, const json& arguments) {
  VueFinances v;
  v.periode = periodeFinances(texteDe(arguments, "periode"));
  // Uses the key settled on the line above, not the raw argument, so the bounds match the period
  // sent back to the screen.
  std::tie(v.debut, v.fin) = bornesPeriode(v.periode, ctx.horloge.maintenantMs());
  // Kept as sent, without checking that the account exists or is active.
  v.compteId = texteDe(arguments, "compteId");
  v.comptes = lireComptes(ctx.store);
  return v;
}

// The flows of the period and the account, newest date first. Flows of the same instant keep
// their source order, where each collection already holds its newest record first.
PageFlux fluxFiltres(const Store& store, const VueFinances& v, std::size_t premier,
                     std::size_t limite) {
  return fluxEnregistresDeLaPeriode(store, v.comptes, v.debut, v.fin, v.compteId, premier, limite);
}

// Finds the operation behind a flow: "op:42", "op:42:de" and "op:42:vers" all give "42". A flow
// without the "op:" prefix gives an empty id.
std::string idOperation(const Flux& f) {
  if (f.id.rfind("op:", 0) != 0) return {};
  std::string id = f.id.substr(3);
  for (std::string_view fin : {":de", ":vers"}) {
    // The strict comparison keeps an id that consists of the suffix alone from becoming empty.
    if (id.size() > fin.size() && id.ends_with(fin)) id.resize(id.size() - fin.size());
  }
  return id;
}

std::unordered_map<std::string, std::string> nomsDesComptes(const std::vector<Compte>& comptes) {
  std::unordered_map<std::string, std::string> noms;
  for (const Compte& c : comptes) noms.try_emplace(c.id, c.nom);
  return noms;
}

// Falls back to the id, so a flow whose account is not in the list can still be told apart.
std::string nomDe(const std::unordered_map<std::string, std::string>& noms, const std::string& id) {
  const auto it = noms.find(id);
  return it == noms.end() ? id : it->second;
}

json ligneFlux(const Flux& f, const std::unordered_map<std::string, const Operation*>& operations,
               const std::unordered_map<std::string, std::string>& noms) {
  const std::string operationId = idOperation(f);
  const auto op = operations.find(operationId);
  // A transfer yields two flows for one operation. Only its ":de" half carries the action, so the
  // operation is offered for cancellation once. A flow without an operation finds nothing in the
  // map and is not cancellable.
  const bool annulable =
      op != operations.end() && operationAnnulableIci(*op->second) && !f.id.ends_with(":vers");
  // Also compared with the label below: when both read the same, as for an apport left with its
  // default label, afficherLibelle is false.
  const std::string_view nature = libelleNature(f.nature);
  return {{"id", f.id},
          {"date", f.date},
          {"compteId", f.compteId},
          {"nomCompte", nomDe(noms, f.compteId)},
          {"montant", f.montant},
          {"nature", f.nature},
          {"libelleNature", nature},
          {"libelle", f.libelle},
          {"afficherLibelle", !f.libelle.empty() && f.libelle != nature},
          {"reference", f.reference},
          {"operationId", annulable ? json(operationId) : json(nullptr)},
          {"annulable", annulable}};
}

json lignesDuTableau(const Store& store, const VueFinances& v, const std::vector<Flux>& choisis) {
  // Only the operations shown are read, to know which may be cancelled here.
  std::vector<Operation> lues;
  lues.reserve(choisis.size());
  for (const Flux& f : choisis) {
    // Both halves of a transfer read the same operation, so lues can hold it twice; try_emplace
    // below keeps the first copy.
    if (auto op = operationParId(store, idOperation(f))) lues.push_back(std::move(*op));
  }
  std::unordered_map<std::string, const Operation*> operations;
  // The map stores pointers into lues, which must not grow or move from here on.
  for (const Operation& op : lues) operations.try_emplace(op.id, &op);
  const auto noms = nomsDesComptes(v.comptes);
  json lignes = json::array();
  for (const Flux& f : choisis) lignes.push_back(ligneFlux(f, operations, noms));
  return lignes;
}

// Adds to disponible without resetting it, so the caller has to start it at 0.
json comptesEcran(const std::vector<Compte>& comptes,
                  const std::map<std::string, std::int64_t>& soldes, std::int64_t& disponible) {
  json liste = json::array();
  for (const Compte& c : comptes) {
    const auto it = soldes.find(c.id);
    const std::int64_t solde = it == soldes.end() ? 0 : it->second;
    // An inactive account keeps its card and its balance but stays out of the money available.
    if (c.actif) disponible += solde;
    json carte = versJson(c);
    carte["libelleType"] = libelleTypeCompte(c.type);
    carte["solde"] = solde;
    // Same condition as in ecartCaisse, so a count is offered just where it would be accepted.
    carte["peutCompter"] = c.actif && c.type == kCompteCaisse;
    liste.push_back(std::move(carte));
  }
  return liste;
}

// Two passes, so that an active cash account wins even when another active account stands before
// it. Empty when no account is active.
std::string compteParDefaut(const std::vector<Compte>& comptes) {
  for (const Compte& c : comptes) {
    if (c.actif && c.type == kCompteCaisse) return c.id;
  }
  for (const Compte& c : comptes) {
    if (c.actif) return c.id;
  }
  return {};
}

// Sends each figure by name, zeros included, beside the display rows, from which the optional ones
// at 0 are absent.
json detailJson(const DetailBenefice& d) {
  json lignes = json::array();
  for (const LigneBenefice& l : lignesBenefice(d)) {
    lignes.push_back(
        {{"cle", l.cle}, {"libelle", l.libelle}, {"signe", l.signe}, {"montant", l.montant}});
  }
  return {{"ventes", d.ventes},
          {"coutVentes", d.coutVentes},
          {"depenses", d.depenses},
          {"pertesStock", d.pertesStock},
          {"creancesPerdues", d.creancesPerdues},
          {"ecartsCaisse", d.ecartsCaisse},
          {"autresRecettes", d.autresRecettes},
          {"interets", d.interets},
          {"impotsBenefice", d.impotsBenefice},
          {"salaires", d.salaires},
          {"benefice", d.benefice},
          {"lignes", std::move(lignes)}};
}

// Also serves as the base object of ecranFinances, which adds its own keys to it, so a key added
// here must not reuse one of those.
json tables() {
  json categories = json::array();
  for (const CategorieDepense& c : categoriesDepense()) {
    categories.push_back({{"id", c.id}, {"nom", c.nom}});
  }
  json types = json::array();
  for (std::string_view t : {kCompteCaisse, kCompteMobile, kCompteBanque, kCompteTontine}) {
    types.push_back({{"type", t}, {"libelle", libelleTypeCompte(t)}});
  }
  return {{"categories", std::move(categories)}, {"typesCompte", std::move(types)}};
}

// A whole number of rows to skip sent as a number or a text; 0 otherwise.
std::size_t premierDe(const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("premier")) return 0;
  const json& valeur = arguments.at("premier");
  // Stays 0 for a value that is neither a number nor a text.
  double n = 0;
  if (valeur.is_number()) n = valeur.get<double>();
  // strtod reads the number at the start and ignores what follows; a text without one gives 0.
  if (valeur.is_string()) n = std::strtod(valeur.get_ref<const std::string&>().c_str(), nullptr);
  // Converting a double that does not fit the integer type is undefined behaviour, hence the
  // bounds before the cast. The fraction is dropped: 300.9 skips 300 rows.
  return std::isfinite(n) && n > 0 && n < 1e12 ? static_cast<std::size_t>(n) : 0;
}

json ecranFinances(Contexte& ctx, const json& arguments) {
  const VueFinances v = lireVue(ctx, arguments);
  const auto soldes = soldesEnregistres(ctx.store, v.comptes);
  std::int64_t disponible = 0;
  // Fills disponible as a side effect, so it has to run before "tresorerie" is set.
  json comptes = comptesEcran(v.comptes, soldes, disponible);
  const EntreesSorties es = entreesSortiesEnregistrees(ctx.store, v.debut, v.fin);
  const DetailBenefice benefice =
      beneficeEnregistre(ctx.store, v.debut, v.fin, obligationsImpotBenefice(ctx.store));
  const std::size_t premier = premierDe(arguments);
  // The account filter acts on this table alone: the treasury, the entries and exits and the
  // profit are computed without compteId.
  const PageFlux choisis = fluxFiltres(ctx.store, v, premier, kLignesAffichees);
  json ecran = tables();
  ecran["periode"] = v.periode;
  ecran["aujourdhui"] = aujourdhui(ctx.horloge);
  ecran["compteId"] = v.compteId;
  ecran["comptes"] = std::move(comptes);
  ecran["compteParDefaut"] = compteParDefaut(v.comptes);
  ecran["tresorerie"] = disponible;
  ecran["entrees"] = es.entrees;
  ecran["sorties"] = es.sorties;
  ecran["benefice"] = detailJson(benefice);
  ecran["flux"] = lignesDuTableau(ctx.store, v, choisis.flux);
  ecran["premierFlux"] = premier;
  ecran["nombreFlux"] = choisis.nombre;
  return ecran;
}

json actionOperation(Contexte& ctx, const json& arguments) {
  return {{"operation", versJson(enregistrerOperationManuelle(ctx.store, ctx.horloge, arguments))}};
}

json actionCompte(Contexte& ctx, const json& arguments) {
  // value() throws on anything but an object, hence the test; other arguments pass null on to
  // enregistrerCompte.
  const json fiche = arguments.is_object() ? arguments.value("compte", json::object()) : json();
  return {{"compte", versJson(enregistrerCompte(ctx.store, fiche))}};
}

json actionAnnuler(Contexte& ctx, const json& arguments) {
  return {{"operation", versJson(annulerOperationManuelle(ctx.store, texteDe(arguments, "id"),
                                                          texteDe(arguments, "motif")))}};
}

// Here "compte" is the amount counted, whereas in actionCompte the same key holds an account
// record. A missing member gives null, which montantCompte refuses.
json membreCompte(const json& arguments) {
  return arguments.is_object() ? arguments.value("compte", json()) : json();
}

json actionCompterCaisse(Contexte& ctx, const json& arguments) {
  const auto op = compterCaisse(ctx.store, ctx.horloge, texteDe(arguments, "compteId"),
                                membreCompte(arguments));
  // Rebuilds the signed difference, -1 * 500 = -500. sens is read without a test because
  // compterCaisse fills it for each operation it records.
  const std::int64_t ecart = op ? *op->sens * op->montant : 0;
  return {{"ecart", ecart}, {"operation", op ? versJson(*op) : json(nullptr)}};
}

json calculEcartCaisse(Contexte& ctx, const json& arguments) {
  const ComptageCaisse c =
      ecartCaisse(ctx.store, texteDe(arguments, "compteId"), membreCompte(arguments));
  // {1} is left in the text as a placeholder; the amount travels apart in "montant", without its
  // sign, since the wording already says which way the difference goes.
  const char* texte = c.ecart == 0  ? "La caisse est juste."
                      : c.ecart < 0 ? "Il manque {1}."
                                    : "Il y a {1} de trop.";
  return {{"solde", c.solde},
          {"ecart", c.ecart},
          {"montant", c.ecart < 0 ? -c.ecart : c.ecart},
          {"texte", texte}};
}

// A label the system wrote (a nature, a category, a cash-count result) reads in the chosen
// language; what a person typed stays as typed.
std::string libelleCsv(const Flux& f, const Traducteur& t) {
  // The stored text is the only clue to its origin: it is compared with the label of the flow's
  // own nature, the two cash-count texts and the category names.
  bool systeme =
      f.libelle == libelleNature(f.nature) || f.libelle == kExcedent || f.libelle == kManquant;
  for (const CategorieDepense& c : categoriesDepense()) systeme = systeme || f.libelle == c.nom;
  return systeme ? t.traduire(f.libelle) : f.libelle;
}

json documentCsv(Contexte& ctx, const json& arguments) {
  const VueFinances v = lireVue(ctx, arguments);
  const Traducteur t = traducteurDe(ctx.store);
  const auto noms = nomsDesComptes(v.comptes);
  std::vector<std::string> entetes;
  for (const char* e : {"Date", "Compte", "Nature", "Libellé", "Référence"}) {
    entetes.push_back(t.traduire(e));
  }
  // Money in and out, not the stock entries and exits the same words name elsewhere.
  entetes.push_back(t.traduireDans("argent", "Entrée"));
  entetes.push_back(t.traduireDans("argent", "Sortie"));
  std::vector<LigneCsv> lignes;
  // The limit of 0 lifts the cap, so the export holds the flows the screen would spread over
  // several pages.
  for (const Flux& f : fluxFiltres(ctx.store, v, 0, 0).flux) {
    // One signed amount is split over two columns: -300 leaves the entry empty and writes 300 as
    // the exit.
    lignes.push_back({formaterDate(f.date, t), t.nomAffiche(nomDe(noms, f.compteId)),
                      t.traduire(libelleNature(f.nature)), libelleCsv(f, t), f.reference,
                      f.montant > 0 ? json(f.montant) : json(nullptr),
                      f.montant < 0 ? json(-f.montant) : json(nullptr)});
  }
  return {{"nomFichier", "tresorerie-" + v.periode + ".csv"},
          {"contenu", construireCsv(entetes, lignes)}};
}

}  // namespace

// The last field of a Route is the permission it requires: cancelling asks for "annuler", the
// other routes name none. Assigning through operator[] replaces a route already registered under
// the same name.
void enregistrerRoutesEcranFinances(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["finances"] = Route{ecranFinances, module, ""};
  routes.actions["enregistrerOperationManuelle"] = Route{actionOperation, module, ""};
  routes.actions["enregistrerCompte"] = Route{actionCompte, module, ""};
  routes.actions["annulerOperation"] = Route{actionAnnuler, module, "annuler"};
  routes.actions["compterCaisse"] = Route{actionCompterCaisse, module, ""};
  routes.calculs["ecartCaisse"] = Route{calculEcartCaisse, module, ""};
  routes.documents["tresorerieCsv"] = Route{documentCsv, module, ""};
}

}  // namespace kelvo
