// The suppliers screen: its read model, the live purchase total, its actions and the purchase
// voucher. The rules themselves live in achats.cpp.
#include "vente/fournisseurs.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "vente/achats.hpp"
#include "vente/achats_index.hpp"
#include "vente/documents.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kModule = "fournisseurs";

json objetDe(const json& arguments, const char* membre) {
  if (!arguments.is_object()) return json::object();
  const auto it = arguments.find(membre);
  return it != arguments.end() && it->is_object() ? *it : arguments;
}

// The lines the form sends, keeping only those where an article was chosen: a line without one
// has no label and can put nothing into stock.
std::vector<LigneAchat> lignesSaisies(const json& arguments) {
  std::vector<LigneAchat> lignes;
  const auto it = arguments.is_object() ? arguments.find("lignes") : arguments.end();
  if (!arguments.is_object() || it == arguments.end() || !it->is_array()) return lignes;
  for (const json& l : *it) {
    LigneAchat ligne = lireLigneAchat(l);
    if (!ligne.articleId.empty()) lignes.push_back(std::move(ligne));
  }
  return lignes;
}

// The amount typed: absent, null or not a number means the field was left empty.
std::optional<double> montantSaisi(const json& arguments, const char* membre) {
  if (!arguments.is_object()) return std::nullopt;
  const auto it = arguments.find(membre);
  if (it == arguments.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::string modeSaisi(const json& arguments) {
  const std::string mode = texteDe(arguments, "mode");
  return mode.empty() ? "Espèces" : mode;
}

MontantsAchat montantsSaisis(const json& arguments) {
  return montantsAchat(lignesSaisies(arguments), nombreDe(arguments, "frais"), modeSaisi(arguments),
                       montantSaisi(arguments, "paye"));
}

std::string texteArticles(const Achat& achat, const Traducteur& traducteur) {
  std::string texte;
  for (const LigneAchat& l : achat.lignes) {
    if (!texte.empty()) texte += ", ";
    texte += formaterNombre(l.quantite, traducteur) + " × " + l.libelle;
  }
  return texte;
}

std::unordered_map<std::string, std::string> nomsFournisseurs(
    const std::vector<Fournisseur>& fournisseurs) {
  std::unordered_map<std::string, std::string> noms;
  for (const Fournisseur& f : fournisseurs) noms[f.id] = f.nom;
  return noms;
}

double totalDettes(const DettesFournisseurs& dettes) {
  double somme = 0;
  for (const auto& [id, dette] : dettes) somme += dette.du;
  return somme;
}

json listeFournisseurs(const std::vector<Fournisseur>& fournisseurs,
                       const DettesFournisseurs& dettes) {
  json liste = json::array();
  for (const Fournisseur& f : fournisseurs) {
    json ligne = versJson(f);
    const auto dette = dettes.find(f.id);
    const bool doit = dette != dettes.end();
    ligne["du"] = nombreJson(doit ? dette->second.du : 0);
    ligne["echeance"] = doit && dette->second.echeance ? json(*dette->second.echeance) : json();
    liste.push_back(std::move(ligne));
  }
  return liste;
}

std::string nomDe(const std::unordered_map<std::string, std::string>& noms, const std::string& id) {
  const auto nom = noms.find(id);
  return nom != noms.end() ? nom->second : id;
}

json listeAchats(const std::vector<Achat>& achats,
                 const std::unordered_map<std::string, std::string>& noms,
                 const Traducteur& traducteur) {
  json liste = json::array();
  for (const Achat& a : achats) {
    json ligne = versJson(a);
    ligne["fournisseur"] = nomDe(noms, a.fournisseurId);
    ligne["articles"] = texteArticles(a, traducteur);
    liste.push_back(std::move(ligne));
  }
  return liste;
}

json listePaiements(const std::vector<PaiementFournisseur>& paiements,
                    const std::unordered_map<std::string, std::string>& noms) {
  json liste = json::array();
  for (const PaiementFournisseur& p : paiements) {
    json ligne = versJson(p);
    ligne["fournisseur"] = nomDe(noms, p.fournisseurId);
    liste.push_back(std::move(ligne));
  }
  return liste;
}

// What the line editor offers: the active stocked articles with both prices ("actif" is left
// out: every one sent is active, and a large catalogue must stay within one answer).
json articlesEditeur(const std::vector<Article>& articles) {
  json liste = json::array();
  for (const Article& a : articles) {
    if (!a.actif || !a.estStocke()) continue;
    liste.push_back({{"id", a.id},
                     {"code", a.code},
                     {"nom", a.nom},
                     {"type", a.type},
                     {"prixVente", a.prixVente},
                     {"prixAchat", a.prixAchat}});
  }
  return liste;
}

// The supplier whose detail the screen shows, when it names one that exists; else every one.
std::optional<std::string> fournisseurChoisi(const std::vector<Fournisseur>& fournisseurs,
                                             const json& arguments) {
  const std::string id = texteDe(arguments, "fournisseurId");
  if (id.empty() || std::none_of(fournisseurs.begin(), fournisseurs.end(),
                                 [&](const Fournisseur& f) { return f.id == id; })) {
    return std::nullopt;
  }
  return id;
}

json ecranFournisseurs(Contexte& ctx, const json& arguments) {
  const auto fournisseurs = lireFournisseurs(ctx.store);
  const DettesFournisseurs dettes = dettesFournisseurs(ctx.store);
  const std::optional<std::string> choisi = fournisseurChoisi(*fournisseurs, arguments);
  const auto noms = nomsFournisseurs(*fournisseurs);

  const TotauxAchats sommesAchats = totauxAchats(ctx.store, choisi);
  const PageListe pageDesAchats =
      pageListe(arguments, "pageAchats", sommesAchats.nombre, kAchatsParPage);
  const TotauxPaiementsFournisseurs sommesPaiements =
      totauxPaiementsFournisseurs(ctx.store, choisi);
  const PageListe pageDesPaiements =
      pageListe(arguments, "pagePaiements", sommesPaiements.nombre, kPaiementsParPage);

  json magasins = json::array();
  for (const Magasin& m : listeMagasins(ctx.store)) {
    magasins.push_back({{"id", m.id}, {"code", m.code}, {"nom", m.nom}});
  }
  return {
      {"statistiques",
       {{"dettes", nombreJson(totalDettes(dettes))},
        {"achatsMois", achatsDuMois(ctx.store, ctx.horloge.maintenantMs())},
        {"fournisseurs", fournisseurs->size()}}},
      {"fournisseurs", listeFournisseurs(*fournisseurs, dettes)},
      {"fournisseurId", choisi ? json(*choisi) : json()},
      {"achats", listeAchats(pageAchats(ctx.store, choisi, pageDesAchats.debut(), kAchatsParPage),
                             noms, traducteurDe(ctx.store))},
      {"pageAchats", versJson(pageDesAchats)},
      {"totauxAchats",
       {{"nombre", sommesAchats.nombre},
        {"total", sommesAchats.total},
        {"paye", sommesAchats.paye}}},
      {"paiements",
       listePaiements(pagePaiementsFournisseurs(ctx.store, choisi, pageDesPaiements.debut(),
                                                kPaiementsParPage),
                      noms)},
      {"pagePaiements", versJson(pageDesPaiements)},
      {"totauxPaiements",
       {{"nombre", sommesPaiements.nombre}, {"montant", nombreJson(sommesPaiements.montant)}}},
      {"magasins", std::move(magasins)},
      {"articles", articlesEditeur(*lireArticles(ctx.store))}};
}

json calculTotalAchat(Contexte&, const json& arguments) {
  const MontantsAchat m = montantsSaisis(arguments);
  return {{"total", m.total}, {"paye", m.paye}, {"dette", m.dette}};
}

json actionEnregistrerFournisseur(Contexte& ctx, const json& arguments) {
  return versJson(
      enregistrerFournisseur(ctx.store, ctx.horloge, objetDe(arguments, "fournisseur")));
}

// A store the purchase names must exist: goods put into an unknown store would show nowhere.
std::string magasinSaisi(Store& store, const json& arguments) {
  const std::vector<Magasin> magasins = listeMagasins(store);
  const std::string id = texteDe(arguments, "magasinId");
  if (id.empty()) return magasins.front().id;
  if (std::none_of(magasins.begin(), magasins.end(),
                   [&](const Magasin& m) { return m.id == id; })) {
    throw ErreurMetier("Magasin introuvable.");
  }
  return id;
}

json actionEnregistrerAchat(Contexte& ctx, const json& arguments) {
  SaisieAchat saisie;
  saisie.fournisseurId = texteDe(arguments, "fournisseurId");
  saisie.lignes = lignesSaisies(arguments);
  saisie.frais = arrondirMontant(nombreDe(arguments, "frais"));
  saisie.mode = modeSaisi(arguments);
  const MontantsAchat m = montantsAchat(saisie.lignes, static_cast<double>(saisie.frais),
                                        saisie.mode, montantSaisi(arguments, "paye"));
  saisie.paye = m.paye;
  if (m.paye < m.total) {
    saisie.echeance = dateEcheance(aujourdhui(ctx.horloge), kJoursEcheanceAchat);
  }
  if (!saisie.fournisseurId.empty()) saisie.magasinId = magasinSaisi(ctx.store, arguments);
  return versJson(enregistrerAchat(ctx.store, ctx.horloge, std::move(saisie)));
}

json actionEnregistrerPaiement(Contexte& ctx, const json& arguments) {
  PaiementFournisseur paiement;
  paiement.fournisseurId = texteDe(arguments, "fournisseurId");
  const std::optional<double> montant = montantSaisi(arguments, "montant");
  paiement.montant = montant.value_or(0);
  paiement.mode = modeSaisi(arguments);
  paiement.date = isoUtc(ctx.horloge.maintenantMs());
  return versJson(enregistrerPaiementFournisseur(ctx.store, ctx.horloge, std::move(paiement)));
}

json actionAnnulerAchat(Contexte& ctx, const json& arguments) {
  const std::optional<Achat> achat = annulerAchat(
      ctx.store, ctx.horloge, texteDe(arguments, "achatId"), texteDe(arguments, "motif"));
  return {{"achat", achat ? versJson(*achat) : json()}};
}

FicheDocument ficheBonAchat(const Achat& achat, const std::string& fournisseur,
                            const Traducteur& traducteur) {
  FicheDocument fiche;
  fiche.titre = "BON D'ACHAT";  // translated by the printout itself
  fiche.numero = achat.numero;
  fiche.date = achat.date;
  fiche.tiers = fournisseur;
  for (const LigneAchat& l : achat.lignes) {
    LigneVente ligne;
    if (!l.articleId.empty()) ligne.articleId = l.articleId;
    ligne.libelle = l.libelle;
    ligne.quantite = l.quantite;
    ligne.prixUnitaire = static_cast<double>(l.prixUnitaire);
    fiche.lignes.push_back(std::move(ligne));
  }
  fiche.total = achat.total;
  if (achat.frais > 0) {
    fiche.mentions.push_back(traducteur.traduire(
        "Dont frais d'approche : {1}",
        {{"1", formaterMontant(static_cast<double>(achat.frais), traducteur)}}));
  }
  fiche.kind = "Bon d'achat";
  return fiche;
}

json documentBonAchat(Contexte& ctx, const json& arguments) {
  const std::optional<Achat> achat = achatParId(ctx.store, texteDe(arguments, "achatId"));
  if (!achat) throw ErreurMetier("Achat introuvable.");
  const std::optional<Fournisseur> fournisseur = fournisseurParId(ctx.store, achat->fournisseurId);
  const Traducteur traducteur = traducteurDe(ctx.store);
  const FicheDocument fiche =
      ficheBonAchat(*achat, fournisseur ? fournisseur->nom : std::string(), traducteur);
  return {{"html", imprimerDocument(fiche, lireStructure(ctx.store), traducteur)},
          {"reference", achat->numero},
          {"kind", fiche.kind}};
}

}  // namespace

void enregistrerRoutesFournisseurs(Routes& routes) {
  routes.ecrans["fournisseurs"] = Route{ecranFournisseurs, kModule, ""};
  routes.calculs["totalAchat"] = Route{calculTotalAchat, kModule, ""};
  routes.actions["enregistrerFournisseur"] = Route{actionEnregistrerFournisseur, kModule, ""};
  routes.actions["enregistrerAchat"] = Route{actionEnregistrerAchat, kModule, ""};
  routes.actions["enregistrerPaiementFournisseur"] = Route{actionEnregistrerPaiement, kModule, ""};
  routes.actions["annulerAchat"] = Route{actionAnnulerAchat, kModule, "annuler"};
  routes.documents["bonAchat"] = Route{documentBonAchat, kModule, ""};
}

}  // namespace kelvo
