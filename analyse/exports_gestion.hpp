#pragma once
// The CSV texts of the management reports: the stock state, the purchases, every money movement
// and the profit month by month. Amounts as plain whole numbers, headers and fixed texts in the
// translator's language.
#include <functional>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "core/store.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"

namespace kelvo {

class Traducteur;

// Every stocked article (type "article", archived ones included) in the given order: Code,
// Article, Quantité (over all warehouses), Coût moyen (as computed), Valeur (their product
// rounded to the unit).
std::string csvStocks(const std::vector<Article>& articles, const EtatsStock& mouvements,
                      const Traducteur& traducteur);

// Every purchase in the given order: Numéro, Date (date and time with seconds), Fournisseur
// (empty when unknown), Total, Payé, Reste dû, État ("Annulé" or "Valide").
std::string csvAchats(const std::vector<Achat>& achats,
                      const std::vector<Fournisseur>& fournisseurs, const Traducteur& traducteur);
// The same text over the stored purchases (as lireAchats reads them), read one at a time so that
// only the text grows with the history.
std::string csvAchatsDuStore(const Store& store, const std::vector<Fournisseur>& fournisseurs,
                             const Traducteur& traducteur);

// Every flow in the given order: Date (local short date), Compte (empty when unknown), Nature
// (translated label), Libellé, Référence, Entrée (a positive amount, else empty), Sortie (the
// absolute amount of a negative one, else empty).
std::string csvTresorerie(const std::vector<Flux>& flux, const std::vector<Compte>& comptes,
                          const Traducteur& traducteur);

// Twelve rows, January to December of `annee`, each month from local midnight of its first day
// to that of the next month: Mois (month name and year), Ventes, Coût des ventes,
// Dépenses, Pertes de stock, Créances perdues, Intérêts, Bénéfice, from calculerBenefice.
std::string csvBenefice(const DonneesFinancieres& donnees, int annee,
                        const std::set<std::string>& obligationsBenefice,
                        const Traducteur& traducteur);
// The same rows, each month's profit asked of `benefice` (debut, fin), so that a caller reads
// each month from the books' summaries (beneficeEnregistre) rather than from every record.
std::string csvBenefice(
    int annee, const std::function<DetailBenefice(std::string_view, std::string_view)>& benefice,
    const Traducteur& traducteur);

}  // namespace kelvo
