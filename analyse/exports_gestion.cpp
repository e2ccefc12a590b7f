/*
 * Builds the CSV texts of stock, purchases, money movements and monthly profit. Each report pairs
 * a list of translated headers with a function that turns one record, or one month, into a row, so
 * the cells must stay in the order of the headers. Names of suppliers and accounts come from a
 * lookup table built once per report. Purchases have two entry points, one over a list and one
 * over the store, which share the same headers and row function so that their texts agree.
 */
#include "analyse/exports_gestion.hpp"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "analyse/cellules_rapport.hpp"
#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/traduction.hpp"
#include "vente/achats_index.hpp"

namespace kelvo {

namespace {

// The table holds views into the ids and names of `fiches`, so that vector must outlive it and
// stay unchanged. When an id appears twice, try_emplace keeps the first name.
template <typename Fiche>
std::unordered_map<std::string_view, std::string_view> nomsParId(const std::vector<Fiche>& fiches) {
  std::unordered_map<std::string_view, std::string_view> noms;
  noms.reserve(fiches.size());
  for (const Fiche& f : fiches) noms.try_emplace(f.id, f.nom);
  return noms;
}

// Returns a copy, so the cell does not depend on the table. An unknown id gives an empty text, not
// an error.
std::string nomDe(const std::unordered_map<std::string_view, std::string_view>& noms,
                  std::string_view id) {
  const auto nom = noms.find(id);
  return nom == noms.end() ? std::string() : std::string(nom->second);
}

// The value is rounded once, after the multiplication: 2.5 at 100.33 is 250.825, written 251,
// while the quantity and cost cells keep their decimals.
LigneCsv ligneStock(const Article& a, const EtatsStock& mouvements) {
  const double quantite = stockDisponible(mouvements, a.id);
  const double cout = coutMoyen(mouvements, a.id);
  return {a.code, a.nom, nombreJson(quantite), nombreJson(cout), arrondirMontant(quantite * cout)};
}

// A cancelled purchase keeps its amounts and what remains due; the last cell alone tells it apart.
LigneCsv ligneAchat(const Achat& a,
                    const std::unordered_map<std::string_view, std::string_view>& noms,
                    const Traducteur& t) {
  return {a.numero,  dateHeureSecondes(a.date, t), nomDe(noms, a.fournisseurId),
          a.total,   a.paye,
          a.reste(), t.traduire(a.annule ? "Annulé" : "Valide")};
}

std::vector<std::string> entetesAchats(const Traducteur& t) {
  return entetesTraduits({"Numéro", "Date", "Fournisseur", "Total", "Payé", "Reste dû", "État"},
                         t);
}

// Sales, payments and purchases carry a fixed label of the program, translated like the nature;
// an operation's label is what the person typed.
std::string libelleDuFlux(const Flux& f, const Traducteur& t) {
  return f.id.starts_with("op:") ? f.libelle : t.traduire(f.libelle);
}

// The sign chooses the column: −5000 leaves Entrée empty and writes 5000 under Sortie. A zero
// amount leaves both empty. The account name goes through nomAffiche, which translates a default
// name but leaves one the user chose.
LigneCsv ligneFlux(const Flux& f,
                   const std::unordered_map<std::string_view, std::string_view>& noms,
                   const Traducteur& t) {
  return {formaterDate(f.date, t),
          t.nomAffiche(nomDe(noms, f.compteId)),
          t.traduire(libelleNature(f.nature)),
          libelleDuFlux(f, t),
          f.reference,
          f.montant > 0 ? nlohmann::json(f.montant) : nlohmann::json(),
          f.montant < 0 ? nlohmann::json(-f.montant) : nlohmann::json()};
}

// Local midnight of the first day of a month (month 13 is January of the next year), so that a
// sale made just after midnight on the 1st belongs to the month the shop saw it in, as on the
// dashboard.
std::string debutDuMois(int annee, int mois) {
  // In Niamey (UTC+1), April 2026 starts at 2026-03-31T23:00:00.000Z.
  return isoUtc(instantLocal(annee, mois, 1, 0, 0, 0));
}

LigneCsv ligneMois(
    int annee, int mois,
    const std::function<DetailBenefice(std::string_view, std::string_view)>& benefice,
    const Traducteur& t) {
  // The end of one month is the very text that starts the next, so the twelve periods leave no gap
  // between them. December asks for month 13.
  const DetailBenefice b = benefice(debutDuMois(annee, mois), debutDuMois(annee, mois + 1));
  return {formaterMois(texteDuJour(annee, mois, 1), t),
          b.ventes,
          b.coutVentes,
          b.depenses,
          b.pertesStock,
          b.creancesPerdues,
          b.interets,
          b.benefice};
}

}  // namespace

std::string csvStocks(const std::vector<Article>& articles, const EtatsStock& mouvements,
                      const Traducteur& traducteur) {
  std::vector<LigneCsv> lignes;
  for (const Article& a : articles) {
    // The filter looks at the kind of article, not at whether it is active, so services drop out
    // and archived articles remain.
    if (a.estStocke()) lignes.push_back(ligneStock(a, mouvements));
  }
  return construireCsv(
      entetesTraduits({"Code", "Article", "Quantité", "Coût moyen", "Valeur"}, traducteur), lignes);
}

std::string csvAchats(const std::vector<Achat>& achats,
                      const std::vector<Fournisseur>& fournisseurs, const Traducteur& traducteur) {
  const auto noms = nomsParId(fournisseurs);
  CsvParLignes csv(entetesAchats(traducteur));
  for (const Achat& a : achats) csv.ajouter(ligneAchat(a, noms, traducteur));
  // texte() is called on the moved builder, so `csv` must not be used after this line.
  return std::move(csv).texte();
}

std::string csvAchatsDuStore(const Store& store, const std::vector<Fournisseur>& fournisseurs,
                             const Traducteur& traducteur) {
  const auto noms = nomsParId(fournisseurs);
  CsvParLignes csv(entetesAchats(traducteur));
  // Rows are added as the records arrive, so no list of purchases is held in memory.
  pourChaqueFiche(store, tableAchats(), [&](const Fiche& fiche) {
    // Read as lireAchats reads the collection: what is not an object is skipped.
    const nlohmann::json objet = nlohmann::json::parse(fiche.json, nullptr, false);
    // With exceptions turned off, unreadable JSON parses to a discarded value. That is not an
    // object either, so the record is skipped and the report goes on.
    if (objet.is_object()) csv.ajouter(ligneAchat(lireAchat(objet), noms, traducteur));
  });
  return std::move(csv).texte();
}

std::string csvTresorerie(const std::vector<Flux>& flux, const std::vector<Compte>& comptes,
                          const Traducteur& traducteur) {
  const auto noms = nomsParId(comptes);
  std::vector<LigneCsv> lignes;
  lignes.reserve(flux.size());
  for (const Flux& f : flux) lignes.push_back(ligneFlux(f, noms, traducteur));
  // The two money columns are appended afterwards because they need a translation context. They
  // must stay last, in this order, to match ligneFlux.
  std::vector<std::string> entetes =
      entetesTraduits({"Date", "Compte", "Nature", "Libellé", "Référence"}, traducteur);
  // Money in and out, not the stock entries and exits the same words name elsewhere.
  entetes.push_back(traducteur.traduireDans("argent", "Entrée"));
  entetes.push_back(traducteur.traduireDans("argent", "Sortie"));
  return construireCsv(entetes, lignes);
}

std::string csvBenefice(const DonneesFinancieres& donnees, int annee,
                        const std::set<std::string>& obligationsBenefice,
                        const Traducteur& traducteur) {
  // The lambda captures by reference, which holds because the other overload calls it before
  // returning and does not keep it.
  return csvBenefice(
      annee,
      [&](std::string_view debut, std::string_view fin) {
        return calculerBenefice(donnees, debut, fin, obligationsBenefice);
      },
      traducteur);
}

std::string csvBenefice(
    int annee, const std::function<DetailBenefice(std::string_view, std::string_view)>& benefice,
    const Traducteur& traducteur) {
  std::vector<LigneCsv> lignes;
  // The twelve rows do not depend on activity: a month without records still gets its line.
  for (int mois = 1; mois <= 12; ++mois) lignes.push_back(ligneMois(annee, mois, benefice, traducteur));
  return construireCsv(
      entetesTraduits({"Mois", "Ventes", "Coût des ventes", "Dépenses", "Pertes de stock",
                       "Créances perdues", "Intérêts", "Bénéfice"},
                      traducteur),
      lignes);
}

}  // namespace kelvo
