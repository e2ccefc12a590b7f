#pragma once
// The master records of a generated shop, made before its first day of trade: the company
// profile, the stores, the catalogue (with what each article sells per day and who supplies
// it), the clients (with the instant each one appears) and the suppliers.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "outils/generateur_boutique.hpp"
#include "outils/generateur_hasard.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"

namespace kelvo {

struct ArticleGenere {
  Article fiche;
  double poids = 1;    // share of the register lines that take it
  double parJour = 0;  // units sold per day, all stores together (expected)
  std::size_t fournisseur = 0;
  bool auPoids = false;  // sold by the kilogram, in halves
};

struct Referentiel {
  nlohmann::json structure;
  std::vector<Magasin> magasins;             // creation order, the main store first
  std::vector<double> cumulMagasins;         // running sums of each store's share of the sales
  std::vector<ArticleGenere> articles;       // creation order (codes ART-0001 …)
  std::vector<double> cumulArticles;         // running sums of the weights, for the register lines
  std::vector<Client> clients;               // creation order (codes CLI-0001 …)
  std::vector<std::int64_t> arriveeClients;  // creation instant of each client, increasing
  std::vector<Fournisseur> fournisseurs;     // creation order (FOU-0001 …)
};

// Lines per register sale on average, used to turn sales per day into units per article.
inline constexpr double kLignesParVente = 2.7;

// The master records of a shop whose trade runs from debutMs to finMs.
Referentiel genererReferentiel(const ParametresBoutique& p, std::int64_t debutMs,
                               std::int64_t finMs, Hasard& hasard);

}  // namespace kelvo
