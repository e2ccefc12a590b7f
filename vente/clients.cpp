#include "vente/clients.hpp"

#include <algorithm>
#include <array>

#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/fiches_typees.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "vente/releve.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

const Client* clientDuNom(const std::vector<Client>& clients, std::string_view nom,
                          std::string_view saufId) {
  const std::string cle = minusculesFr(rogner(nom));
  for (const Client& c : clients) {
    if (c.id != saufId && minusculesFr(rogner(c.nom)) == cle) return &c;
  }
  return nullptr;
}

std::string modeEncaissement(std::string_view mode) {
  for (std::string_view m : {kModeEspeces, kModeMobileMoney, kModeBanque}) {
    if (mode == m) return std::string(m);
  }
  return std::string(kModeEspeces);
}

// The due date and the days late of a balance from its oldest unsettled sale.
void dater(SoldeClient& solde, const Vente& premiere, const std::string& aujourdhui) {
  solde.plusAncienne = premiere.date;
  if (premiere.echeance) {
    solde.echeance = *premiere.echeance;
  } else {
    // The sale's own calendar day where the shop is, not the UTC day of its timestamp.
    const auto instant = lireDate(premiere.date);
    solde.echeance =
        dateEcheance(instant ? jourLocal(*instant) : premiere.date, kJoursEcheanceVente);
  }
  if (*solde.echeance < aujourdhui) solde.joursRetard = ecartJours(aujourdhui, *solde.echeance);
}

}  // namespace

Client lireClient(const json& fiche) {
  Client c;
  if (!fiche.is_object()) return c;
  c.id = texteDe(fiche, "id");
  c.code = texteDe(fiche, "code");
  c.nom = texteDe(fiche, "nom");
  c.telephone = texteDe(fiche, "telephone");
  c.adresse = texteDe(fiche, "adresse");
  c.plafond = nombreDe(fiche, "plafond");
  c.note = texteDe(fiche, "note");
  c.creeLe = texteDe(fiche, "creeLe");
  c.autres = autresMembres(
      fiche, {"id", "code", "nom", "telephone", "adresse", "plafond", "note", "creeLe"});
  return c;
}

json versJson(const Client& c) {
  json objet = objetDe(c.autres);
  objet["id"] = c.id;
  objet["code"] = c.code;
  objet["nom"] = c.nom;
  objet["telephone"] = c.telephone;
  objet["adresse"] = c.adresse;
  objet["plafond"] = nombreJson(c.plafond);
  objet["note"] = c.note;
  objet["creeLe"] = c.creeLe;
  return objet;
}

Encaissement lireEncaissement(const json& fiche) {
  Encaissement e;
  if (!fiche.is_object()) return e;
  e.id = texteDe(fiche, "id");
  e.numero = texteDe(fiche, "numero");
  e.date = texteDe(fiche, "date");
  e.clientId = texteDe(fiche, "clientId");
  e.montant = arrondirMontant(nombreDe(fiche, "montant"));
  e.mode = texteDe(fiche, "mode", std::string(kModeEspeces));
  e.note = texteDe(fiche, "note");
  e.annule = booleenDe(fiche, "annule");
  e.autres = autresMembres(
      fiche, {"id", "numero", "date", "clientId", "montant", "mode", "note", "annule"});
  return e;
}

json versJson(const Encaissement& e) {
  json objet = objetDe(e.autres);
  objet["id"] = e.id;
  objet["numero"] = e.numero;
  objet["date"] = e.date;
  objet["clientId"] = e.clientId;
  objet["montant"] = e.montant;
  objet["mode"] = e.mode;
  objet["note"] = e.note;
  objet["annule"] = e.annule;
  return objet;
}

CreancePerdue lireCreancePerdue(const json& fiche) {
  CreancePerdue p;
  if (!fiche.is_object()) return p;
  p.id = texteDe(fiche, "id");
  p.numero = texteDe(fiche, "numero");
  p.date = texteDe(fiche, "date");
  p.clientId = texteDe(fiche, "clientId");
  p.montant = arrondirMontant(nombreDe(fiche, "montant"));
  p.motif = texteDe(fiche, "motif");
  p.autres = autresMembres(fiche, {"id", "numero", "date", "clientId", "montant", "motif"});
  return p;
}

json versJson(const CreancePerdue& p) {
  json objet = objetDe(p.autres);
  objet["id"] = p.id;
  objet["numero"] = p.numero;
  objet["date"] = p.date;
  objet["clientId"] = p.clientId;
  objet["montant"] = p.montant;
  objet["motif"] = p.motif;
  return objet;
}

std::shared_ptr<const std::vector<Client>> lireClients(const Store& store) {
  return vueCollection<Client>(store, cles::clients, [](const json& f) { return lireClient(f); });
}

std::shared_ptr<const std::vector<Encaissement>> lireEncaissements(const Store& store) {
  return vueCollection<Encaissement>(store, cles::encaissements,
                                     [](const json& f) { return lireEncaissement(f); });
}

std::shared_ptr<const std::vector<CreancePerdue>> lireCreancesPerdues(const Store& store) {
  return vueCollection<CreancePerdue>(store, cles::creancesPerdues,
                                      [](const json& f) { return lireCreancePerdue(f); });
}

Client enregistrerClient(Store& store, const Horloge& horloge, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  const std::string nom = rogner(texteDe(entree, "nom"));
  if (nom.empty()) throw ErreurMetier("Le nom du client est obligatoire.");
  const std::string id = texteDe(entree, "id");
  const auto clients = lireClients(store);
  if (clientDuNom(*clients, nom, id) != nullptr) throw ErreurMetier("Un client porte déjà ce nom.");

  const auto ancien = std::find_if(clients->begin(), clients->end(),
                                   [&](const Client& c) { return !id.empty() && c.id == id; });
  const bool edition = ancien != clients->end();
  json fusion = edition ? versJson(*ancien) : json::object();
  for (const auto& [cle, valeur] : entree.items()) fusion[cle] = valeur;
  fusion["nom"] = nom;
  if (edition) {
    fusion["id"] = ancien->id;
  } else {
    fusion["id"] = nouvelId();
    std::vector<std::string> codes;
    for (const Client& c : *clients) codes.push_back(c.code);
    fusion["code"] = prochainCode(codes, "CLI");
    fusion["creeLe"] = isoUtc(horloge.maintenantMs());
  }
  Client client = lireClient(fusion);
  // A ceiling below zero means nothing; the form's "0 = sans plafond" is the way to have none.
  client.plafond = std::max(0.0, client.plafond);
  if (edition) {
    enregistrerFiche(store, cles::clients, versJson(client));
  } else {
    enregistrerEnTete(store, cles::clients, {versJson(client)});
  }
  journaliser(store, horloge, edition ? "client_modifie" : "client_cree",
              client.code + " " + client.nom);
  return client;
}

Encaissement enregistrerEncaissement(Store& store, const Horloge& horloge, Encaissement paiement) {
  if (paiement.montant <= 0) throw ErreurMetier("Le montant doit être supérieur à zéro.");
  const auto instant = lireDate(paiement.date);
  const std::int64_t ms = instant ? *instant : horloge.maintenantMs();
  if (!instant) paiement.date = isoUtc(ms);
  std::vector<std::string> existants;
  for (const Encaissement& e : *lireEncaissements(store)) existants.push_back(e.numero);
  paiement.id = nouvelId();
  paiement.numero = prochainNumero(existants, "ENC", anneeLocale(ms));
  paiement.annule = false;
  enregistrerEnTete(store, cles::encaissements, {versJson(paiement)});
  journaliser(store, horloge, "encaissement",
              paiement.numero + " " + std::to_string(paiement.montant) + " F");
  return paiement;
}

CreancePerdue enregistrerCreancePerdue(Store& store, const Horloge& horloge,
                                       std::string_view clientId, double montant,
                                       std::string_view motif) {
  // Checked once rounded: 0.4 would otherwise store a loss of 0.
  const std::int64_t arrondi = arrondirMontant(montant);
  if (arrondi <= 0) throw ErreurMetier("Indiquez un montant.");
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier("Indiquez le motif.");
  std::vector<std::string> existants;
  for (const CreancePerdue& p : *lireCreancesPerdues(store)) existants.push_back(p.numero);
  const std::int64_t maintenant = horloge.maintenantMs();
  CreancePerdue perte;
  perte.id = nouvelId();
  perte.numero = prochainNumero(existants, "CPE", anneeLocale(maintenant));
  perte.date = isoUtc(maintenant);
  perte.clientId = std::string(clientId);
  perte.montant = arrondi;
  perte.motif = raison;
  enregistrerEnTete(store, cles::creancesPerdues, {versJson(perte)});
  return perte;
}

std::vector<Encaissement> reglementsEtPertes(const Store& store) {
  const auto paiements = lireEncaissements(store);
  const auto pertes = lireCreancesPerdues(store);
  std::vector<Encaissement> liste(paiements->begin(), paiements->end());
  liste.reserve(liste.size() + pertes->size());
  for (const CreancePerdue& p : *pertes) {
    Encaissement e;
    e.id = p.id;
    e.numero = p.numero;
    e.date = p.date;
    e.clientId = p.clientId;
    e.montant = p.montant;
    e.mode = std::string(kModeEspeces);
    e.note = p.motif;
    e.annule = false;
    liste.push_back(std::move(e));
  }
  return liste;
}

SoldesClients soldesClients(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                            std::int64_t maintenantMs) {
  // One pass over the sales, oldest stored first, so that equal dates keep the oldest in front.
  std::unordered_map<std::string, std::vector<const Vente*>> ouvertes;
  for (auto it = ventes.rbegin(); it != ventes.rend(); ++it) {
    if (it->annulee || !it->clientId || it->total <= it->paye) continue;
    ouvertes[*it->clientId].push_back(&*it);
  }
  std::unordered_map<std::string, std::int64_t> payes;
  for (const Encaissement& e : paiements) {
    if (!e.annule) payes[e.clientId] += e.montant;
  }
  for (const auto& [clientId, somme] : payes) ouvertes.try_emplace(clientId);

  const std::string aujourdhui = jourLocal(maintenantMs);
  SoldesClients soldes;
  soldes.reserve(ouvertes.size());
  for (auto& [clientId, liste] : ouvertes) {
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Vente* a, const Vente* b) { return a->date < b->date; });
    const auto paye = payes.find(clientId);
    std::int64_t disponible = paye == payes.end() ? 0 : paye->second;
    SoldeClient solde;
    solde.clientId = clientId;
    const Vente* premiere = nullptr;
    for (const Vente* v : liste) {
      const std::int64_t manque = v->total - v->paye;
      const std::int64_t couvert = std::clamp<std::int64_t>(disponible, 0, manque);
      disponible -= couvert;
      if (manque == couvert) continue;
      if (premiere == nullptr) premiere = v;
      solde.ventesOuvertes.push_back({v->id, manque - couvert});
      solde.du += manque - couvert;
    }
    if (premiere != nullptr) dater(solde, *premiere, aujourdhui);
    soldes.emplace(clientId, std::move(solde));
  }
  return soldes;
}

SoldesClients soldesDuStore(const Store& store, std::int64_t maintenantMs) {
  const auto ventes = lireVentes(store);
  return soldesClients(*ventes, reglementsEtPertes(store), maintenantMs);
}

std::int64_t duDe(const SoldesClients& soldes, std::string_view clientId) {
  const auto it = soldes.find(std::string(clientId));
  return it == soldes.end() ? 0 : it->second.du;
}

bool depassePlafond(const Client* client, double du, double montant) {
  return client != nullptr && client->plafond > 0 && du + montant > client->plafond;
}

Encaissement encaisserClient(Store& store, const Horloge& horloge, std::string_view clientId,
                             double montant, std::string_view mode) {
  Encaissement paiement;
  paiement.montant = arrondirMontant(montant);
  if (paiement.montant <= 0) throw ErreurMetier("Le montant doit être supérieur à zéro.");
  const std::int64_t maintenant = horloge.maintenantMs();
  // The dialog's maximum is only a hint to the browser: the debt is checked here, as it is now.
  if (paiement.montant > duDe(soldesDuStore(store, maintenant), clientId)) {
    throw ErreurMetier(kMessageMontantSuperieurAuDu);
  }
  paiement.date = isoUtc(maintenant);
  paiement.clientId = std::string(clientId);
  paiement.mode = modeEncaissement(mode);
  return enregistrerEncaissement(store, horloge, std::move(paiement));
}

CreancePerdue passerEnPerte(Store& store, const Horloge& horloge, std::string_view clientId,
                            std::string_view motif) {
  const std::int64_t du = duDe(soldesDuStore(store, horloge.maintenantMs()), clientId);
  return enregistrerCreancePerdue(store, horloge, clientId, static_cast<double>(du), motif);
}

std::vector<LigneClient> lignesClients(const std::vector<Client>& clients,
                                       const SoldesClients& soldes, std::string_view recherche,
                                       std::string_view filtre) {
  const std::string cherche = minusculesFr(rogner(recherche));
  std::vector<LigneClient> lignes;
  for (const Client& c : clients) {
    if (!cherche.empty() &&
        minusculesFr(c.nom + " " + c.telephone + " " + c.code).find(cherche) == std::string::npos) {
      continue;
    }
    LigneClient ligne;
    ligne.client = &c;
    if (const auto it = soldes.find(c.id); it != soldes.end()) {
      ligne.du = it->second.du;
      ligne.echeance = it->second.echeance;
      ligne.joursRetard = it->second.joursRetard;
    }
    if (filtre == "credit" && ligne.du <= 0) continue;
    if (filtre == "retard" && !ligne.enRetard()) continue;
    lignes.push_back(std::move(ligne));
  }
  std::stable_sort(lignes.begin(), lignes.end(), [](const LigneClient& a, const LigneClient& b) {
    if (a.joursRetard != b.joursRetard) return a.joursRetard > b.joursRetard;
    return a.du > b.du;
  });
  return lignes;
}

namespace {

const Client& clientDe(const std::vector<Client>& clients, std::string_view id) {
  const auto it =
      std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return c.id == id; });
  if (it == clients.end()) throw ErreurMetier("Client introuvable.");
  return *it;
}

json ligneEcran(const LigneClient& ligne) {
  return {{"client", versJson(*ligne.client)},
          {"du", ligne.du},
          {"echeance", ligne.du > 0 && ligne.echeance ? json(*ligne.echeance) : json(nullptr)},
          {"joursRetard", ligne.joursRetard},
          {"enRetard", ligne.enRetard()}};
}

json statistiques(const std::vector<LigneClient>& tous) {
  std::int64_t total = 0;
  std::int64_t enRetard = 0;
  std::int64_t nombreEnRetard = 0;
  for (const LigneClient& l : tous) {
    total += l.du;
    if (!l.enRetard()) continue;
    enRetard += l.du;
    ++nombreEnRetard;
  }
  return {{"totalARecevoir", total},
          {"enRetard", enRetard},
          {"clientsEnRetard", nombreEnRetard},
          {"clients", tous.size()}};
}

json ecranClients(Contexte& ctx, const json& arguments) {
  const auto clients = lireClients(ctx.store);
  const auto soldes = soldesDuStore(ctx.store, ctx.horloge.maintenantMs());
  json lignes = json::array();
  for (const LigneClient& l : lignesClients(*clients, soldes, texteDe(arguments, "recherche"),
                                            texteDe(arguments, "filtre"))) {
    lignes.push_back(ligneEcran(l));
  }
  return {{"statistiques", statistiques(lignesClients(*clients, soldes, "", "tous"))},
          {"clients", std::move(lignes)}};
}

json ecranDetailClient(Contexte& ctx, const json& arguments) {
  const auto clients = lireClients(ctx.store);
  const Client& client = clientDe(*clients, texteDe(arguments, "clientId"));
  const auto ventes = lireVentes(ctx.store);
  json operations = json::array();
  for (const OperationClient& op :
       operationsClient(*ventes, *lireEncaissements(ctx.store), client.id, true, true)) {
    operations.push_back({{"date", op.date},
                          {"vente", op.vente},
                          {"numero", op.numero},
                          {"annulee", op.annulee},
                          {"montant", op.vente ? json(op.montant) : json(nullptr)},
                          {"paye", op.paye}});
  }
  return {{"client", versJson(client)}, {"operations", std::move(operations)}};
}

json actionEnregistrerClient(Contexte& ctx, const json& arguments) {
  const json fiche = arguments.is_object() ? arguments.value("client", json::object()) : json();
  return {{"client", versJson(enregistrerClient(ctx.store, ctx.horloge, fiche))}};
}

json actionEnregistrerEncaissement(Contexte& ctx, const json& arguments) {
  const Encaissement paiement =
      encaisserClient(ctx.store, ctx.horloge, texteDe(arguments, "clientId"),
                      nombreDe(arguments, "montant"), texteDe(arguments, "mode"));
  return {{"encaissement", versJson(paiement)}};
}

json actionEnregistrerCreancePerdue(Contexte& ctx, const json& arguments) {
  const CreancePerdue perte = passerEnPerte(ctx.store, ctx.horloge, texteDe(arguments, "clientId"),
                                            texteDe(arguments, "motif"));
  return {{"creance", versJson(perte)}};
}

json documentReleve(Contexte& ctx, const json& arguments) {
  const auto clients = lireClients(ctx.store);
  const Client& client = clientDe(*clients, texteDe(arguments, "clientId"));
  const std::int64_t maintenant = ctx.horloge.maintenantMs();
  const auto ventes = lireVentes(ctx.store);
  const std::int64_t du =
      duDe(soldesClients(*ventes, reglementsEtPertes(ctx.store), maintenant), client.id);
  const std::string html =
      imprimerReleve(client, *ventes, *lireEncaissements(ctx.store), du, lireStructure(ctx.store),
                     maintenant, traducteurDe(ctx.store));
  return {{"html", html}, {"reference", "REL-" + client.code}, {"kind", "Facture"}};
}

}  // namespace

void enregistrerRoutesClients(Routes& routes) {
  routes.ecrans["clients"] = Route{ecranClients, "clients", ""};
  routes.ecrans["detailClient"] = Route{ecranDetailClient, "clients", ""};
  routes.actions["enregistrerClient"] = Route{actionEnregistrerClient, "clients", ""};
  routes.actions["enregistrerEncaissement"] = Route{actionEnregistrerEncaissement, "clients", ""};
  // A write-off gives up money owed: the same right as a cancellation.
  routes.actions["enregistrerCreancePerdue"] =
      Route{actionEnregistrerCreancePerdue, "clients", "annuler"};
  routes.documents["releve"] = Route{documentReleve, "clients", ""};
}

}  // namespace kelvo
