#include "pilotage/tableau_de_bord.hpp"

#include <algorithm>
#include <unordered_map>

#include "acces/connexion.hpp"
#include "acces/roles.hpp"
#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "finances/livres.hpp"
#include "finances/tresorerie.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"
#include "vente/registre.hpp"

namespace kelvo {

using nlohmann::json;

std::vector<MeilleurArticle> meilleursArticles(const std::vector<const Vente*>& ventes,
                                               std::size_t n) {
  std::vector<MeilleurArticle> groupes;
  std::unordered_map<std::string, std::size_t> places;
  for (const Vente* v : ventes) {
    if (v->annulee) continue;
    for (const LigneVente& l : v->lignes) {
      // The prefixes keep an article id apart from a free line that happens to carry the same
      // text as its label.
      const std::string cle = l.articleId ? "a:" + *l.articleId : "l:" + l.libelle;
      const auto [place, nouveau] = places.try_emplace(cle, groupes.size());
      if (nouveau) groupes.push_back({l.libelle, 0, 0});
      MeilleurArticle& groupe = groupes[place->second];
      groupe.montant += montantLigne(l);
      groupe.quantite += l.quantite;
    }
  }
  std::stable_sort(
      groupes.begin(), groupes.end(),
      [](const MeilleurArticle& a, const MeilleurArticle& b) { return a.montant > b.montant; });
  if (groupes.size() > n) groupes.resize(n);
  for (MeilleurArticle& g : groupes) g.quantite = arrondirQuantite(g.quantite);
  return groupes;
}

std::vector<MeilleurArticle> meilleursArticles(const ListeVentes& ventes, std::size_t n) {
  std::vector<const Vente*> liste;
  liste.reserve(ventes.size());
  for (const Vente& v : ventes) liste.push_back(&v);
  return meilleursArticles(liste, n);
}

double largeurBarre(std::int64_t montant, std::int64_t premier) {
  if (premier <= 0) return kLargeurMinimaleBarre;
  const double largeur = static_cast<double>(montant) * 100.0 / static_cast<double>(premier);
  return std::max(kLargeurMinimaleBarre, largeur);
}

namespace {

struct Periode {
  std::string debut, fin;
};

Periode periode(std::string_view nom, std::int64_t maintenantMs) {
  auto [debut, fin] = bornesPeriode(nom, maintenantMs);
  return {std::move(debut), std::move(fin)};
}

json versJson(const std::vector<MeilleurArticle>& meilleurs) {
  json lignes = json::array();
  for (const MeilleurArticle& m : meilleurs) {
    lignes.push_back({{"libelle", m.libelle},
                      {"montant", m.montant},
                      {"quantite", m.quantite},
                      {"largeur", largeurBarre(m.montant, meilleurs.front().montant)}});
  }
  return lignes;
}

// What clients owe, and how many of them are late.
void ajouterCredits(json& ecran, const Store& store, std::int64_t maintenantMs) {
  std::int64_t du = 0;
  std::int64_t enRetard = 0;
  for (const auto& [id, solde] : soldesDuStore(store, maintenantMs)) {
    du += solde.du;
    if (solde.du > 0 && solde.joursRetard > 0) ++enRetard;
  }
  ecran["credits"] = du;
  ecran["clientsEnRetard"] = enRetard;
}

// Only the rows of this week are read, whatever the length of the history.
json panneauVentes(const Store& store, std::int64_t maintenantMs) {
  const Periode jour = periode("jour", maintenantMs);
  const Periode semaine = periode("semaine", maintenantMs);
  const ResumeVentes duJour = resumeVentes(store, jour.debut, jour.fin);
  const ResumeVentes deLaSemaine = resumeVentes(store, semaine.debut, semaine.fin);
  const std::vector<Vente> ventesDeLaSemaine = ventesDeLaPeriode(store, semaine.debut, semaine.fin);
  std::vector<const Vente*> meilleures;
  for (const Vente& v : ventesDeLaSemaine) meilleures.push_back(&v);
  json ecran = {{"jour", jourLocal(maintenantMs)},
                {"ventesJour", duJour.ventes},
                {"nombreJour", duJour.nombre},
                {"encaisseJour", duJour.encaisse},
                {"ventesSemaine", deLaSemaine.ventes}};
  ajouterCredits(ecran, store, maintenantMs);
  ecran["meilleurs"] = versJson(meilleursArticles(meilleures, kMeilleursArticlesTableau));
  return ecran;
}

// The money available on the accounts in use, each with its balance, and the month's profit.
json panneauArgent(Store& store, std::int64_t maintenantMs) {
  // Read from the books' summaries: the accounts' totals and the month's records only.
  const std::vector<Compte> tous = lireComptes(store);
  const auto soldes = soldesEnregistres(store, tous);
  json comptes = json::array();
  std::int64_t disponible = 0;
  for (const Compte& c : tous) {
    if (!c.actif) continue;
    const auto solde = soldes.find(c.id);
    const std::int64_t montant = solde == soldes.end() ? 0 : solde->second;
    disponible += montant;
    comptes.push_back({{"id", c.id}, {"nom", c.nom}, {"solde", montant}});
  }
  const Periode mois = periode("mois", maintenantMs);
  const DetailBenefice benefice =
      beneficeEnregistre(store, mois.debut, mois.fin, obligationsImpotBenefice(store));
  return {{"disponible", disponible},
          {"comptes", std::move(comptes)},
          {"benefice", benefice.benefice},
          {"ventes", benefice.ventes},
          {"depenses", benefice.depenses}};
}

// A backup is recorded by the instant it was made; an empty or unreadable value is none.
bool sauvegardeFaite(const Store& store) {
  const auto texte = store.texte(cles::sauvegardeDerniere);
  if (!texte) return false;
  const json lu = json::parse(*texte, nullptr, false);
  return lu.is_string() && !lu.get_ref<const std::string&>().empty();
}

json versJson(const std::vector<PremierPas>& pas) {
  json liste = json::array();
  for (const PremierPas& p : pas) liste.push_back({{"id", p.id}, {"fait", p.fait}});
  return liste;
}

json ecran(Contexte& ctx, const json&) {
  return ecranTableauDeBord(ctx.store, ctx.horloge, ctx.utilisateurId);
}

}  // namespace

std::vector<PremierPas> premiersPas(const Store& store) {
  const json structure = lireStructure(store);
  return {
      {"entreprise", !structure.value("nom", std::string()).empty()},
      {"pin", connexionActive(lireUtilisateurs(store))},
      {"article", store.compter(cles::articles) > 0},
      {"vente", store.compter(cles::ventes) > 0},
      {"sauvegarde", sauvegardeFaite(store)},
  };
}

json ecranTableauDeBord(Store& store, const Horloge& horloge, std::string_view utilisateurId) {
  const std::int64_t maintenant = horloge.maintenantMs();
  json resultat = panneauVentes(store, maintenant);
  const DroitsDeSession droits = droitsDeLaSession(store, utilisateurId);
  // The server decides: a role without the right never receives these figures.
  if (droits.peut("voirMarges")) resultat["argent"] = panneauArgent(store, maintenant);
  // The users and the settings are the owner's alone, so only the owner is shown the steps; the
  // list goes once every one is done.
  if (droits.role == kProprietaire) {
    const std::vector<PremierPas> pas = premiersPas(store);
    const bool reste =
        std::any_of(pas.begin(), pas.end(), [](const PremierPas& p) { return !p.fait; });
    if (reste) resultat["premiersPas"] = versJson(pas);
  }
  return resultat;
}

void enregistrerRoutesTableauDeBord(Routes& routes) {
  routes.ecrans["tableauDeBord"] = Route{ecran, "dashboard", ""};
}

}  // namespace kelvo
