#include "vente/registre.hpp"

#include <algorithm>
#include <tuple>

#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/impression.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/recus.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

bool dansPeriode(std::string_view date, std::string_view debut, std::string_view fin) {
  return date >= debut && date < fin;
}

}  // namespace

ResumeVentes resumeVentes(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                          std::string_view debut, std::string_view fin) {
  ResumeVentes r;
  for (const Vente& v : ventes) {
    if (v.annulee || !dansPeriode(v.date, debut, fin)) continue;
    r.ventes += v.total;
    r.nombre += 1;
    r.encaisse += v.paye;
    r.credits += v.total - v.paye;
  }
  for (const Encaissement& p : paiements) {
    if (!p.annule && dansPeriode(p.date, debut, fin)) r.encaisse += p.montant;
  }
  if (r.nombre > 0) {
    r.panierMoyen = arrondirMontant(static_cast<double>(r.ventes) / static_cast<double>(r.nombre));
  }
  return r;
}

Vente annulerVente(Store& store, const Horloge& horloge, std::string_view venteId,
                   std::string_view motif) {
  const auto ventes = lireVentes(store);
  const auto trouvee =
      std::find_if(ventes->begin(), ventes->end(), [&](const Vente& v) { return v.id == venteId; });
  if (trouvee == ventes->end()) throw ErreurMetier("Vente introuvable.");
  if (trouvee->annulee) return *trouvee;
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier("Indiquez le motif de l'annulation.");

  Vente annulee = *trouvee;
  annulee.annulee = true;
  annulee.annuleeLe = isoUtc(horloge.maintenantMs());
  annulee.motifAnnulation = raison;
  if (!store.remplacerFiche(cles::ventes, versFiche(versJson(annulee)))) throw ErreurStockage();

  // The goods come back at today's average cost, so the cost of sales is corrected.
  const auto articles = lireArticles(store);
  const auto index = lireIndexMouvements(store);
  enregistrerMouvements(store, horloge,
                        mouvementsDeVente(versJson(annulee), *articles, *index, -1));
  journaliser(store, horloge, "vente_annulee", annulee.numero + " : " + raison);
  return annulee;
}

namespace {

constexpr std::string_view kModule = "ventes-achats";
constexpr std::string_view kPeriodes[] = {"jour", "semaine", "mois", "tout"};

// An unknown period (a hand-made request) falls back to the default, today.
std::string periodeDe(const json& arguments) {
  const std::string periode = texteDe(arguments, "periode");
  const bool connue =
      std::find(std::begin(kPeriodes), std::end(kPeriodes), periode) != std::end(kPeriodes);
  return connue ? periode : "jour";
}

std::string nomDuClient(const std::vector<Client>& clients, const std::optional<std::string>& id) {
  if (!id) return {};
  for (const Client& c : clients) {
    if (c.id == *id) return c.nom;
  }
  return {};
}

// What the search looks in: the number, the client name and the line labels.
bool correspond(const Vente& v, const std::string& nomClient, const std::string& recherche) {
  if (recherche.empty()) return true;
  std::string texte = v.numero + " " + nomClient;
  for (const LigneVente& l : v.lignes) texte += " " + l.libelle;
  return minusculesFr(texte).find(recherche) != std::string::npos;
}

struct LigneRegistre {
  const Vente* vente;
  std::string nomClient;
};

// The shown sales: those of the period matching the search, in stored order.
struct Registre {
  std::shared_ptr<const ListeVentes> ventes;
  std::shared_ptr<const std::vector<Client>> clients;
  std::string periode, debut, fin;
  std::vector<LigneRegistre> lignes;
};

Registre lireRegistre(const Store& store, const Horloge& horloge, const json& arguments) {
  Registre r{lireVentes(store), lireClients(store), periodeDe(arguments), {}, {}, {}};
  std::tie(r.debut, r.fin) = bornesPeriode(r.periode, horloge.maintenantMs());
  const std::string recherche = minusculesFr(rogner(texteDe(arguments, "recherche")));
  for (const Vente& v : *r.ventes) {
    if (!dansPeriode(v.date, r.debut, r.fin)) continue;
    std::string nom = nomDuClient(*r.clients, v.clientId);
    if (correspond(v, nom, recherche)) r.lignes.push_back({&v, std::move(nom)});
  }
  return r;
}

std::string texteArticles(const Vente& v, const Traducteur& t) {
  std::string texte;
  for (const LigneVente& l : v.lignes) {
    if (!texte.empty()) texte += ", ";
    texte += formaterNombre(l.quantite, t) + " × " + l.libelle;
  }
  return texte;
}

json ligneEcran(const LigneRegistre& ligne, const Traducteur& t) {
  const Vente& v = *ligne.vente;
  json lignes = json::array();
  for (const LigneVente& l : v.lignes) {
    lignes.push_back({{"quantite", nombreJson(l.quantite)},
                      {"libelle", l.libelle},
                      {"montant", montantLigne(l)}});
  }
  return {{"id", v.id},
          {"numero", v.numero},
          {"date", v.date},
          {"nomClient", ligne.nomClient},
          {"articles", texteArticles(v, t)},
          {"lignes", std::move(lignes)},
          {"total", v.total},
          {"paye", v.paye},
          {"reste", v.reste()},
          {"mode", v.mode},
          {"annulee", v.annulee},
          {"motifAnnulation", v.motifAnnulation}};
}

json versJson(const ResumeVentes& r) {
  return {{"ventes", r.ventes},
          {"nombre", r.nombre},
          {"encaisse", r.encaisse},
          {"credits", r.credits},
          {"panierMoyen", r.panierMoyen}};
}

json ecranVentes(Contexte& ctx, const json& arguments) {
  const Registre registre = lireRegistre(ctx.store, ctx.horloge, arguments);
  const Traducteur t = traducteurDe(ctx.store);
  json lignes = json::array();
  for (const LigneRegistre& l : registre.lignes) lignes.push_back(ligneEcran(l, t));
  const auto paiements = lireEncaissements(ctx.store);
  return {{"periode", registre.periode},
          {"resume",
           versJson(resumeVentes(*registre.ventes, *paiements, registre.debut, registre.fin))},
          {"ventes", std::move(lignes)}};
}

json actionAnnulerVente(Contexte& ctx, const json& arguments) {
  return versJson(annulerVente(ctx.store, ctx.horloge, texteDe(arguments, "venteId"),
                               texteDe(arguments, "motif")));
}

LigneCsv ligneCsv(const LigneRegistre& ligne, const Traducteur& t) {
  const Vente& v = *ligne.vente;
  std::string articles;
  for (const LigneVente& l : v.lignes) {
    if (!articles.empty()) articles += " + ";
    articles += texteDeValeur(nombreJson(l.quantite)) + " × " + l.libelle;
  }
  return {v.numero,
          formaterDateHeure(v.date, t),
          ligne.nomClient,
          articles,
          v.total,
          v.paye,
          v.reste(),
          v.mode,
          t.traduire(v.annulee ? "Annulée" : "Valide")};
}

json documentVentesCsv(Contexte& ctx, const json& arguments) {
  const Registre registre = lireRegistre(ctx.store, ctx.horloge, arguments);
  const Traducteur t = traducteurDe(ctx.store);
  std::vector<std::string> entetes;
  for (const char* e :
       {"Numéro", "Date", "Client", "Articles", "Total", "Payé", "Reste dû", "Mode", "État"}) {
    entetes.push_back(t.traduire(e));
  }
  std::vector<LigneCsv> lignes;
  for (const LigneRegistre& l : registre.lignes) lignes.push_back(ligneCsv(l, t));
  return {{"nomFichier", "ventes-" + registre.periode + ".csv"},
          {"contenu", construireCsv(entetes, lignes)}};
}

using Imprimeur = std::string (*)(const Vente&, const Client*, const json&, const Traducteur&);

// A reprint of one stored sale, cancelled ones included (they show their mark).
json reimprimer(Contexte& ctx, const json& arguments, Imprimeur imprimer, std::string_view kind) {
  const auto ventes = lireVentes(ctx.store);
  const std::string id = texteDe(arguments, "venteId");
  const auto vente =
      std::find_if(ventes->begin(), ventes->end(), [&](const Vente& v) { return v.id == id; });
  if (vente == ventes->end()) throw ErreurMetier("Vente introuvable.");
  const auto clients = lireClients(ctx.store);
  const Client* client = nullptr;
  for (const Client& c : *clients) {
    if (vente->clientId && c.id == *vente->clientId) client = &c;
  }
  return {{"html", imprimer(*vente, client, lireStructure(ctx.store), traducteurDe(ctx.store))},
          {"reference", vente->numero},
          {"kind", kind}};
}

json documentRecuVente(Contexte& ctx, const json& arguments) {
  return reimprimer(ctx, arguments, imprimerRecu, kGenreRecu);
}

json documentFactureVente(Contexte& ctx, const json& arguments) {
  return reimprimer(ctx, arguments, imprimerFacture, kGenreFacture);
}

}  // namespace

void enregistrerRoutesRegistre(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["ventes"] = Route{ecranVentes, module, ""};
  routes.actions["annulerVente"] = Route{actionAnnulerVente, module, "annuler"};
  routes.documents["ventesCsv"] = Route{documentVentesCsv, module, ""};
  routes.documents["recuVente"] = Route{documentRecuVente, module, ""};
  routes.documents["factureVente"] = Route{documentFactureVente, module, ""};
}

}  // namespace kelvo
