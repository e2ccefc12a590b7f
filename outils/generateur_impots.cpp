#include "outils/generateur_impots.hpp"

#include <nlohmann/json.hpp>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

constexpr double kPartDeLaTva = 0.3;

}  // namespace

ImpotsGeneres::ImpotsGeneres(const std::string& premierJour, std::int64_t patente)
    : obligations_(obligationsParDefaut("NE")), premierMois_(premierJour.substr(0, 7)) {
  for (Obligation& o : obligations_) {
    if (o.id != "tva" && o.id != "patente") continue;
    o.actif = true;
    o.depuis = premierMois_ + "-01";
    if (o.id == "patente") o.montantFixe = patente;
  }
}

void ImpotsGeneres::vendre(const std::string& jour, std::int64_t total) {
  ventesDuMois_[jour.substr(0, 7)] += total;
}

std::vector<ImpotDu> ImpotsGeneres::duJour(const std::string& jour) const {
  std::vector<ImpotDu> dus;
  int annee, mois, j;
  if (!lireJour(jour, annee, mois, j)) return dus;
  for (const Obligation& o : obligations_) {
    if (o.id == "tva" && j == 15) {
      const std::string moisPasse = ajouterMois(jour, -1).substr(0, 7);
      const auto ventes = ventesDuMois_.find(moisPasse);
      if (moisPasse < premierMois_ || ventes == ventesDuMois_.end()) continue;
      // What the tax office asks is the VAT on the sales less that paid on the purchases: a
      // shop reselling goods keeps about three tenths of the estimate, rounded to the hundred.
      const std::int64_t estimation = estimerImpot(o, ventes->second, 0);
      const std::int64_t montant =
          arrondirMontant(static_cast<double>(estimation) * kPartDeLaTva / 100) * 100;
      if (montant > 0) dus.push_back({&o, moisPasse, montant});
    }
    // A yearly period is owed when it ends after the obligation's start.
    if (o.id == "patente" && mois == 3 && j == 30 && std::to_string(annee) + "-01-01" > o.depuis &&
        o.montantFixe > 0) {
      dus.push_back({&o, std::to_string(annee - 1), o.montantFixe});
    }
  }
  return dus;
}

void ImpotsGeneres::remplir(Operation& o, const ImpotDu& du) {
  o.categorie = du.obligation->compte;
  o.obligationId = du.obligation->id;
  o.periode = du.periode;
  o.libelle = du.obligation->nom + " – " + du.periode;
}

void ecrireObligations(Store& store, const std::vector<Obligation>& obligations) {
  nlohmann::json liste = nlohmann::json::array();
  for (const Obligation& o : obligations) liste.push_back(ecrireMembres(o));
  enregistrer(store, cles::obligations, liste);
}

}  // namespace kelvo
