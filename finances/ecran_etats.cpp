/*
 * Turns the computed financial statements into labelled rows, for the screen as JSON and for the
 * printed document. Both route handlers follow the same path: periodeEtats resolves the requested
 * key into dates, etatsFinanciers computes the figures from the store for those dates, and then
 * ecranEtats or imprimerEtats lays them out. Amounts arrive already computed; apart from the sign
 * of charges and the test that the balance sheet balances, nothing is calculated here. No state is
 * kept between calls.
 */
#include "finances/ecran_etats.hpp"

#include <array>

#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "finances/ecran_etats_impression.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

using CR = CompteDeResultat;
constexpr SorteLigne kProduit = SorteLigne::produit;
constexpr SorteLigne kCharge = SorteLigne::charge;
constexpr SorteLigne kSousTotal = SorteLigne::sousTotal;

// Order here is the order on screen and on paper. Each row points to the member of
// CompteDeResultat it shows, so adding a row needs no other code. The size must match the number
// of rows: with too few, the array would be filled up with rows whose member pointer is null, and
// valeurAffichee would dereference it.
constexpr std::array<LigneCompteResultat, 20> kLignes{{
    {"ventesMarchandises", "Ventes de marchandises", kProduit, &CR::ventesMarchandises},
    {"achatsMarchandises", "Achats de marchandises", kCharge, &CR::achatsMarchandises},
    {"variationStock", "Variation de stocks de marchandises", kCharge, &CR::variationStock},
    {"margeCommerciale", "MARGE COMMERCIALE", kSousTotal, &CR::margeCommerciale},
    {"services", "Travaux, services vendus", kProduit, &CR::services},
    {"chiffreAffaires", "CHIFFRE D'AFFAIRES", kSousTotal, &CR::chiffreAffaires},
    {"produitsDivers", "Autres produits", kProduit, &CR::produitsDivers},
    {"autresAchats", "Autres achats (matières, fournitures, emballages)", kCharge,
     &CR::autresAchats},
    {"servicesExterieurs", "Transports, loyers et services extérieurs", kCharge,
     &CR::servicesExterieurs},
    {"impotsTaxes", "Impôts et taxes", kCharge, &CR::impotsTaxes},
    {"autresCharges", "Autres charges", kCharge, &CR::autresCharges},
    {"valeurAjoutee", "VALEUR AJOUTÉE", kSousTotal, &CR::valeurAjoutee},
    {"chargesPersonnel", "Charges de personnel", kCharge, &CR::chargesPersonnel},
    {"excedentBrut", "EXCÉDENT BRUT D'EXPLOITATION", kSousTotal, &CR::excedentBrut},
    {"resultatExploitation", "RÉSULTAT D'EXPLOITATION", kSousTotal, &CR::resultatExploitation},
    {"fraisFinanciers", "Frais financiers (intérêts)", kCharge, &CR::fraisFinanciers},
    {"resultatFinancier", "RÉSULTAT FINANCIER", kSousTotal, &CR::resultatFinancier},
    {"resultatActivitesOrdinaires", "RÉSULTAT DES ACTIVITÉS ORDINAIRES", kSousTotal,
     &CR::resultatActivitesOrdinaires},
    {"impotResultat", "Impôt sur le résultat", kCharge, &CR::impotResultat},
    {"resultatNet", "RÉSULTAT NET", kSousTotal, &CR::resultatNet},
}};

// Returns views on string literals, which is why PeriodeEtats can hold the label as a string_view
// without owning it.
std::string_view libellePeriode(std::string_view cle) {
  if (cle == "mois") return "Ce mois";
  if (cle == "trimestre") return "Ce trimestre";
  if (cle == "annee-prec") return "L'année dernière";
  return "Cette année";
}

// Starting from an explicit array makes an empty list come out as [] rather than null.
json lignesJson(const std::vector<LigneEtat>& lignes) {
  json liste = json::array();
  for (const LigneEtat& l : lignes) {
    liste.push_back({{"libelle", l.libelle}, {"valeur", l.valeur}, {"total", l.total}});
  }
  return liste;
}

// champ gives the client a stable identifier that does not depend on the label, and the value
// already has its display sign, so the client must not negate charges again.
json compteDeResultatJson(const CompteDeResultat& resultat) {
  json liste = json::array();
  for (const LigneCompteResultat& l : lignesCompteDeResultat()) {
    liste.push_back({{"champ", l.champ},
                     {"libelle", l.libelle},
                     {"sorte", nomSorte(l.sorte)},
                     {"valeur", valeurAffichee(l, resultat)}});
  }
  return liste;
}

json ecranSyscohada(Contexte& ctx, const json& arguments) {
  // An empty or unknown key is not an error: periodeEtats resolves it to the current year.
  const PeriodeEtats periode =
      periodeEtats(texteDe(arguments, "periode"), ctx.horloge.maintenantMs());
  return ecranEtats(etatsFinanciers(ctx.store, periode.debut, periode.fin), periode);
}

json documentEtatsFinanciers(Contexte& ctx, const json& arguments) {
  // Resolves the period exactly as the screen does, so both show the same figures for the same
  // key. The reference is built from the start day alone.
  const PeriodeEtats periode =
      periodeEtats(texteDe(arguments, "periode"), ctx.horloge.maintenantMs());
  const EtatsFinanciers etats = etatsFinanciers(ctx.store, periode.debut, periode.fin);
  return {
      {"html", imprimerEtats(etats, periode, lireStructure(ctx.store), traducteurDe(ctx.store))},
      {"reference", referenceEtats(periode.debut)},
      {"kind", "États financiers"}};
}

}  // namespace

std::span<const LigneCompteResultat> lignesCompteDeResultat() { return kLignes; }

// Reads the figure through the row's member pointer. Only charges change sign: a stock variation
// of 4000 is shown as -4000, while a negative subtotal such as a margin of -200 stays -200.
std::int64_t valeurAffichee(const LigneCompteResultat& ligne, const CompteDeResultat& resultat) {
  const std::int64_t valeur = resultat.*(ligne.valeur);
  return ligne.sorte == SorteLigne::charge ? -valeur : valeur;
}

std::string_view nomSorte(SorteLigne sorte) {
  // Without a default case, compilers can warn when a new kind is added. The subtotal leaves the
  // switch so that the function ends with a return on every path.
  switch (sorte) {
    case SorteLigne::produit:
      return "produit";
    case SorteLigne::charge:
      return "charge";
    case SorteLigne::sousTotal:
      break;
  }
  return "sous-total";
}

// The French labels of these row lists are also the keys the printout hands to the translator, so
// rewording one requires the same change in the dictionaries.
std::vector<LigneEtat> lignesActif(const Bilan& b) {
  return {{"Stocks de marchandises", b.actif.stocks},
          {"Créances clients", b.actif.creancesClients},
          {"Autres créances (avances au personnel…)", b.actif.autresCreances},
          {"Trésorerie (caisse, banque, mobile money)", b.actif.tresorerie},
          {"TOTAL ACTIF", b.actif.total, true}};
}

// Equity and the total are flagged as total rows. Both are read from the balance sheet as
// computed, not added up from the rows above.
std::vector<LigneEtat> lignesPassif(const Bilan& b) {
  const Bilan::Passif& p = b.passif;
  return {{"Capital et soldes de départ", p.capital},
          {"Compte de l'exploitant (apports − retraits)", p.compteExploitant},
          {"Report à nouveau", p.reportANouveau},
          {"Résultat de la période", p.resultat},
          {"Capitaux propres", p.capitauxPropres, true},
          {"Emprunts", p.dettesFinancieres},
          {"Fournisseurs", p.fournisseurs},
          {"Dettes fiscales et sociales", p.dettesFiscalesSociales},
          {"Autres dettes", p.autresDettes},
          {"Trésorerie passif (découverts)", p.tresorerie},
          {"TOTAL PASSIF", p.total, true}};
}

// The detail rows come before the total of their activity, which is the row shown in bold.
std::vector<LigneEtat> lignesFlux(const TableauFlux& f) {
  const TableauFlux::Detail& d = f.detail;
  return {{"Trésorerie au début", f.tresorerieDebut},
          {"Encaissements des clients", d.encaissementsClients},
          {"Paiements aux fournisseurs", d.paiementsFournisseurs},
          {"Salaires et avances", d.salaires},
          {"Autres flux d'exploitation (dépenses, impôts, intérêts…)", d.autresExploitation},
          {"Flux des activités d'exploitation", f.exploitation, true},
          {"Apports et retraits de l'exploitant", d.apportsRetraits},
          {"Emprunts reçus", d.emprunts},
          {"Remboursements d'emprunts (capital)", d.remboursements},
          {"Flux des activités de financement", f.financement, true},
          {"Trésorerie à la fin", f.tresorerieFin, true}};
}

// With no detail rows here, the activity figures are ordinary rows and only the closing cash is
// bold.
std::vector<LigneEtat> lignesFluxImprimees(const TableauFlux& f) {
  return {{"Trésorerie au début", f.tresorerieDebut},
          {"Flux des activités d'exploitation", f.exploitation},
          {"Flux des activités d'investissement", f.investissement},
          {"Flux des activités de financement", f.financement},
          {"Trésorerie à la fin", f.tresorerieFin, true}};
}

PeriodeEtats periodeEtats(std::string_view cle, std::int64_t maintenantMs) {
  PeriodeEtats periode;
  const bool connue = cle == "mois" || cle == "trimestre" || cle == "annee-prec";
  // The key is normalised first because the label and the dates are both derived from it:
  // "semaine" becomes "annee" and then gets the label and bounds of the current year.
  periode.cle = connue ? std::string(cle) : "annee";
  periode.libelle = libellePeriode(periode.cle);
  std::tie(periode.debut, periode.fin) = periodeAnalyse(periode.cle, maintenantMs);
  // fin is exclusive, so the balance sheet is dated one day earlier: a period ending at 2027-01-01
  // gives 2026-12-31.
  periode.jourBilan = dateEcheance(periode.fin, -1);
  return periode;
}

// Needs no store or clock, only figures and a period already resolved. equilibre is an exact
// comparison of the two totals, so a gap of a single unit makes it false.
json ecranEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode) {
  const Bilan& b = etats.bilan;
  return {{"periode",
           {{"cle", periode.cle},
            {"libelle", periode.libelle},
            {"debut", periode.debut},
            {"fin", periode.fin},
            {"jourBilan", periode.jourBilan}}},
          {"chiffres",
           {{"resultatNet", etats.compteDeResultat.resultatNet},
            {"fondsRoulement", b.fondsRoulement},
            {"besoinFondsRoulement", b.besoinFondsRoulement},
            {"tresorerieNette", b.tresorerieNette}}},
          {"compteDeResultat", compteDeResultatJson(etats.compteDeResultat)},
          {"bilan",
           {{"actif", lignesJson(lignesActif(b))},
            {"passif", lignesJson(lignesPassif(b))},
            {"equilibre", b.actif.total == b.passif.total}}},
          {"flux", lignesJson(lignesFlux(etats.flux))}};
}

// Both entries name the same module and leave the permission empty. Registering again under the
// same names replaces the earlier entries.
void enregistrerRoutesEtats(Routes& routes) {
  routes.ecrans["syscohada"] = Route{ecranSyscohada, "syscohada", ""};
  routes.documents["etatsFinanciers"] = Route{documentEtatsFinanciers, "syscohada", ""};
}

}  // namespace kelvo
