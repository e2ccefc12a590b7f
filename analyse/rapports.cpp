/*
 * Turns a report id into a CSV document and offers the list of reports to the screen. The list
 * route and the export both start from catalogueRapports, given the year of the clock in local
 * time. An export first finds its id in that catalogue, then contenuDe reads the matching records
 * from the store and hands them to the CSV writer with a translator. Nothing is kept between two
 * calls.
 */
#include "analyse/rapports.hpp"

#include "analyse/exports_gestion.hpp"
#include "analyse/exports_ventes.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "finances/livres.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

using nlohmann::json;

std::vector<Rapport> catalogueRapports(int annee) {
  return {
      {"ventes", "Toutes les ventes", "Numéro, date, client, articles, total, payé, reste dû.",
       "ventes.csv"},
      {"clients", "Clients et crédits", "Chaque client avec ce qu'il doit et depuis quand.",
       "clients-credits.csv"},
      {"paiements", "Paiements reçus des clients", "Remboursements de crédits, par date.",
       "paiements-clients.csv"},
      {"stocks", "État du stock", "Chaque article avec sa quantité, son coût moyen et sa valeur.",
       "etat-stock.csv"},
      {"achats", "Achats aux fournisseurs", "Numéro, date, fournisseur, total, payé, reste dû.",
       "achats.csv"},
      {"tresorerie", "Mouvements d'argent",
       "Toutes les entrées et sorties, par compte : caisse, mobile money, banque.",
       "mouvements-argent.csv"},
      {"benefice", "Bénéfice mois par mois",
       "Ventes, coût des ventes, dépenses et bénéfice de chaque mois de l'année.",
       "benefice-" + std::to_string(annee) + ".csv"},
  };
}

namespace {

// The year is the local one, not that of UTC: at 00:30 on 1 January 2027 in Niamey, UTC is still
// at 23:30 on 31 December 2026, and this gives 2027.
int anneeCourante(const Horloge& horloge) { return anneeLocale(horloge.maintenantMs()); }

// The ids tested here must match those of catalogueRapports. The profit report has no test of its
// own and takes whatever id is left, so a new catalogue entry without a branch here would export
// the profit figures under its own file name.
std::string contenuDe(Store& store, const Horloge& horloge, std::string_view id,
                      const Traducteur& t) {
  if (id == "ventes") return csvVentesDuStore(store, *lireClients(store), t);
  if (id == "clients") {
    const auto soldes = soldesDuStore(store, horloge.maintenantMs());
    return csvClients(*lireClients(store), soldes, t);
  }
  if (id == "paiements") return csvPaiementsDuStore(store, *lireClients(store), t);
  if (id == "stocks") {
    const auto articles = lireArticles(store);
    // The ids come from the same list that csvStocks receives, so states are asked for exactly the
    // articles handed to it.
    std::vector<std::string> ids;
    for (const Article& a : *articles) ids.push_back(a.id);
    return csvStocks(*articles, etatsStock(store, ids), t);
  }
  if (id == "achats") return csvAchatsDuStore(store, *lireFournisseurs(store), t);
  if (id == "tresorerie") {
    // Every flow, oldest first, read from the books' rows: no bound leaves one out, since no
    // stored text starts with the byte 0xFF.
    const std::vector<Compte> comptes = lireComptes(store);
    return csvTresorerie(
        fluxEnregistresDeLaPeriode(store, comptes, "", "\xff", "", 0, 0, false).flux, comptes, t);
  }
  // Read once, before the callback, so that every period csvBenefice asks for uses the same set.
  // The callback captures by reference and is valid only during this call.
  const std::set<std::string> obligations = obligationsImpotBenefice(store);
  return csvBenefice(
      anneeCourante(horloge),
      [&](std::string_view debut, std::string_view fin) {
        return beneficeEnregistre(store, debut, fin, obligations);
      },
      t);
}

json ecranRapports(Contexte& ctx, const json&) {
  json rapports = json::array();
  for (const Rapport& r : catalogueRapports(anneeCourante(ctx.horloge))) {
    // Each inner pair starts with a string, which makes nlohmann build an object rather than an
    // array of arrays.
    rapports.push_back(
        {{"id", r.id}, {"titre", r.titre}, {"texte", r.texte}, {"nomFichier", r.nomFichier}});
  }
  return {{"rapports", std::move(rapports)}};
}

json documentRapportCsv(Contexte& ctx, const json& arguments) {
  return rapportCsv(ctx.store, ctx.horloge, texteDe(arguments, "id"));
}

}  // namespace

json rapportCsv(Store& store, const Horloge& horloge, std::string_view id) {
  // The id must equal a catalogue id exactly, and the file name comes from the catalogue, never
  // from the caller's text.
  for (const Rapport& r : catalogueRapports(anneeCourante(horloge))) {
    if (r.id != id) continue;
    return {{"nomFichier", r.nomFichier},
            {"contenu", contenuDe(store, horloge, id, traducteurDe(store))}};
  }
  throw ErreurMetier("Rapport inconnu.");
}

void enregistrerRoutesRapports(Routes& routes) {
  // Both routes ask for the same module and no further permission, so a caller allowed to open the
  // screen can also export.
  routes.ecrans["rapports"] = Route{ecranRapports, "rapports", ""};
  routes.documents["rapportCsv"] = Route{documentRapportCsv, "rapports", ""};
}

}  // namespace kelvo
