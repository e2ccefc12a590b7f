// The suppliers screen: its read model, the live purchase total, its actions and the purchase
// voucher. The rules themselves live in achats.cpp.
#include "vente/fournisseurs.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/bornes.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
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
  const std::optional<TriDemande> tri = triDemande(arguments, kClesTriAchats);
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
  return {{"statistiques",
           {{"dettes", nombreJson(totalDettes(dettes))},
            {"achatsMois", achatsDuMois(ctx.store, ctx.horloge.maintenantMs())},
            {"fournisseurs", fournisseurs->size()}}},
          {"fournisseurs", listeFournisseurs(*fournisseurs, dettes)},
          {"fournisseurId", choisi ? json(*choisi) : json()},
          {"achats",
           listeAchats(pageAchats(ctx.store, choisi, pageDesAchats.debut(), kAchatsParPage, tri),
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

// The mode of a write: "Espèces" when none is sent, as the forms preselect it; one that is not a
// text is no mode at all.
std::string modeDeLEcriture(const json& arguments) {
  const auto it = arguments.find("mode");
  if (it != arguments.end() && !it->is_null() && !it->is_string()) {
    throw ErreurMetier(kMessageModePaiement);
  }
  return modeSaisi(arguments);
}

// The lines of a purchase to write, each read as typed and checked before anything is stored:
// the line editor only offers articles of the catalogue and sends numbers, so an unknown article
// or a member of another kind is refused rather than read as 0 or dropped. A line without an
// article is left out, as the form leaves it; an article line takes the article's name, which
// the editor shows without letting it change. Quantities of 0 or less and negative prices are
// left to enregistrerAchat, which refuses them with the lines' own sentence.
std::vector<LigneAchat> lignesVerifiees(const Store& store, const json& arguments) {
  std::vector<LigneAchat> lignes;
  const auto liste = arguments.find("lignes");
  if (liste == arguments.end() || !liste->is_array()) return lignes;
  std::shared_ptr<const std::vector<Article>> articles;
  for (const json& saisie : *liste) {
    if (!saisie.is_object()) continue;
    const std::string articleId = referenceSaisie(saisie, "articleId", "Article introuvable.");
    if (articleId.empty()) continue;
    const std::optional<double> quantite = nombreSaisi(saisie, "quantite");
    if (quantite && !(*quantite <= 0)) verifierQuantite(*quantite);
    const std::optional<double> prix = nombreSaisi(saisie, "prixUnitaire");
    if (prix && !(*prix < 0)) verifierMontant(*prix, "Le prix unitaire");
    verifierNom(texteDe(saisie, "libelle"), "Le libellé");
    if (!articles) articles = lireArticles(store);
    const auto article = std::find_if(articles->begin(), articles->end(),
                                      [&](const Article& a) { return a.id == articleId; });
    if (article == articles->end()) throw ErreurMetier("Article introuvable.");
    lignes.push_back(
        {articleId, article->nom, quantite.value_or(0), arrondirMontant(prix.value_or(0))});
  }
  return lignes;
}

json actionEnregistrerAchat(Contexte& ctx, const json& arguments) {
  SaisieAchat saisie;
  saisie.fournisseurId = texteDe(arguments, "fournisseurId");
  // An empty store is the first one, as the form preselects it; an unknown one is refused by
  // enregistrerAchat.
  saisie.magasinId = referenceSaisie(arguments, "magasinId", "Magasin introuvable.");
  saisie.lignes = lignesVerifiees(ctx.store, arguments);
  const std::optional<double> frais = nombreSaisi(arguments, "frais");
  if (frais) verifierMontant(*frais, kQuoiFraisAchat);
  saisie.frais = arrondirMontant(frais.value_or(0));
  saisie.mode = modeDeLEcriture(arguments);
  // A negative amount counts as nothing paid, as the purchase stores it; any other amount the
  // field could not hold is refused.
  const std::optional<double> paye = nombreSaisi(arguments, "paye");
  if (paye && !(*paye < 0)) verifierMontant(*paye, "Le montant payé");
  const MontantsAchat m =
      montantsAchat(saisie.lignes, static_cast<double>(saisie.frais), saisie.mode, paye);
  saisie.paye = m.paye;
  if (m.paye < m.total) {
    saisie.echeance = dateEcheance(aujourdhui(ctx.horloge), kJoursEcheanceAchat);
  }
  return versJson(enregistrerAchat(ctx.store, ctx.horloge, std::move(saisie)));
}

// A payment goes to a supplier of the file, in one of the ways money leaves the business.
json actionEnregistrerPaiement(Contexte& ctx, const json& arguments) {
  PaiementFournisseur paiement;
  paiement.fournisseurId = texteDe(arguments, "fournisseurId");
  if (paiement.fournisseurId.empty() || !fournisseurParId(ctx.store, paiement.fournisseurId)) {
    throw ErreurMetier(kMessageChoisirFournisseur);
  }
  paiement.mode = modeDeLEcriture(arguments);
  if (std::find(kModesPaiementFournisseur.begin(), kModesPaiementFournisseur.end(),
                paiement.mode) == kModesPaiementFournisseur.end()) {
    throw ErreurMetier(kMessageModePaiement);
  }
  // Anything but a number is no amount: enregistrerPaiementFournisseur refuses it.
  paiement.montant = nombreSaisi(arguments, "montant").value_or(0);
  paiement.date = isoUtc(ctx.horloge.maintenantMs());
  return versJson(enregistrerPaiementFournisseur(ctx.store, ctx.horloge, std::move(paiement)));
}

// Only a purchase of the file can be cancelled; one already cancelled is left as it is.
json actionAnnulerAchat(Contexte& ctx, const json& arguments) {
  const std::string achatId = texteDe(arguments, "achatId");
  if (!achatParId(ctx.store, achatId)) throw ErreurMetier("Achat introuvable.");
  const std::optional<Achat> achat =
      annulerAchat(ctx.store, ctx.horloge, achatId, texteDe(arguments, "motif"));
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
