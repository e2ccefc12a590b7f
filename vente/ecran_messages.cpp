#include "vente/ecran_messages.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/bornes.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/pays.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "vente/clients.hpp"
#include "vente/messages.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kModule = "messages";
// The longest text drawn as one QR code: a piece of 350 characters and its heading.
constexpr std::size_t kLongueurCodeQr = 1000;
// How many of the prepared lots the screen lists.
constexpr std::size_t kLotsAffiches = 10;

// What the user chose and typed, checked as a request from anyone.
struct Saisie {
  const ModeleMessage* modele = nullptr;
  std::string texte;
};

Saisie saisieDe(const json& arguments) {
  Saisie s;
  s.modele = trouverModele(referenceSaisie(arguments, "modele", "Modèle inconnu."));
  if (s.modele == nullptr) throw ErreurMetier("Modèle inconnu.");
  s.texte = referenceSaisie(arguments, "texte", "Le texte doit être du texte.");
  verifierLongueur(s.texte, kLongueurTexteSms, "Le texte");
  return s;
}

// The ticked clients' ids as sent: nullopt when the member is absent or null (every listed client
// ticked), else a list of texts.
std::optional<std::unordered_set<std::string>> cochesDe(const json& arguments) {
  const auto it = arguments.is_object() ? arguments.find("clients") : arguments.end();
  if (it == arguments.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) throw ErreurMetier("La liste des clients est invalide.");
  std::unordered_set<std::string> ids;
  for (const json& id : *it) {
    if (!id.is_string()) throw ErreurMetier("La liste des clients est invalide.");
    ids.insert(id.get<std::string>());
  }
  return ids;
}

// The screen's working state: the listed clients and the messages of the ticked ones.
struct Preparation {
  std::shared_ptr<const std::vector<Client>> clients;
  std::vector<Destinataire> liste;
  std::vector<Destinataire> cochees;
  std::vector<MessageLot> messages;
  EtatRelais etat;
  std::string entreprise;
};

Preparation preparer(const Contexte& ctx, const Saisie& saisie,
                     const std::optional<std::unordered_set<std::string>>& coches,
                     bool refuserInconnus) {
  Preparation p;
  p.etat = lireEtatRelais(ctx.store);
  p.clients = lireClients(ctx.store);
  p.entreprise = texteDe(lireStructure(ctx.store), "nom");
  p.liste = destinataires(*p.clients, soldesDuStore(ctx.store, ctx.horloge.maintenantMs()),
                          *saisie.modele, p.etat.exclus, paysCourant(ctx.store).code);
  if (coches && refuserInconnus) {
    std::unordered_set<std::string> listes;
    for (const Destinataire& d : p.liste) listes.insert(d.client->id);
    for (const std::string& id : *coches) {
      if (!listes.contains(id)) throw ErreurMetier("Client introuvable.");
    }
  }
  for (const Destinataire& d : p.liste) {
    if (!coches || coches->contains(d.client->id)) p.cochees.push_back(d);
  }
  p.messages = messagesPourDestinataires(p.cochees, saisie.texte, p.entreprise, p.etat.sansAccents,
                                         traducteurDe(ctx.store));
  return p;
}

json vueDestinataires(const Preparation& p) {
  json liste = json::array();
  for (const Destinataire& d : p.liste) {
    liste.push_back({{"id", d.client->id},
                     {"nom", d.client->nom},
                     {"telephone", d.telephone ? json(*d.telephone) : json(nullptr)},
                     {"du", d.du},
                     {"joursRetard", d.joursRetard},
                     {"plusAncienne", d.plusAncienne ? json(*d.plusAncienne) : json(nullptr)}});
  }
  json vue = {{"destinataires", std::move(liste)},
              {"nombre", p.messages.size()},
              {"apercu", nullptr},
              {"compteur", nullptr}};
  if (!p.messages.empty()) {
    const CompteSms c = compterSms(p.messages.front().texte);
    vue["apercu"] = p.messages.front().texte;
    vue["compteur"] = {{"caracteres", c.caracteres}, {"sms", c.sms}, {"unicode", c.unicode}};
  }
  return vue;
}

json vueLots(const EtatRelais& etat) {
  json lots = json::array();
  for (const json& lot : etat.lots) {
    if (lots.size() == kLotsAffiches) break;
    if (!lot.is_object()) continue;
    const auto messages = lot.find("messages");
    lots.push_back(
        {{"id", texteDe(lot, "id")},
         {"cree", texteDe(lot, "cree")},
         {"nature", texteDe(lot, "nature")},
         {"nombre", messages != lot.end() && messages->is_array() ? messages->size() : 0}});
  }
  return lots;
}

json ecranMessages(Contexte& ctx, const json&) {
  json modeles = json::array();
  for (const ModeleMessage& m : modelesMessages()) {
    modeles.push_back(
        {{"id", m.id}, {"titre", m.titre}, {"credit", m.credit}, {"fr", m.fr}, {"ha", m.ha}});
  }
  const ModeleMessage& premier = modelesMessages().front();
  const Preparation p = preparer(ctx, {&premier, std::string(premier.fr)}, std::nullopt, false);
  json vue = vueDestinataires(p);
  vue["modeles"] = std::move(modeles);
  vue["entreprise"] = p.entreprise;
  vue["lots"] = vueLots(p.etat);
  return vue;
}

json calculMessagesClients(Contexte& ctx, const json& arguments) {
  return vueDestinataires(preparer(ctx, saisieDe(arguments), cochesDe(arguments), false));
}

json actionPreparerLot(Contexte& ctx, const json& arguments) {
  const Saisie saisie = saisieDe(arguments);
  const std::string langue = referenceSaisie(arguments, "langue", "Langue inconnue.");
  if (langue != "fr" && langue != "ha") throw ErreurMetier("Langue inconnue.");
  std::optional<std::unordered_set<std::string>> coches = cochesDe(arguments);
  if (!coches) throw ErreurMetier("La liste des clients est invalide.");
  Preparation p = preparer(ctx, saisie, coches, true);
  if (p.messages.empty()) throw ErreurMetier("Aucun SMS à préparer.");
  for (const MessageLot& m : p.messages) {
    if (m.texte.empty()) throw ErreurMetier("Le texte du SMS est vide.");
  }

  const std::int64_t maintenant = ctx.horloge.maintenantMs();
  const std::string id = idDeLot(maintenant);
  const std::string cree = isoUtc(maintenant);
  const Traducteur traducteur = traducteurDe(ctx.store);
  const std::string nature = traducteur.traduire(saisie.modele->titre);
  const nlohmann::ordered_json lot = lotDuRelais(id, cree, p.entreprise, p.messages);

  p.etat.lots.insert(p.etat.lots.begin(), entreeDuLot(id, cree, nature, p.messages));
  // The lot still travels by file and QR codes when the store refuses to keep it.
  ecrireEtatRelais(ctx.store, p.etat);

  // The codes are drawn one at a time as the dialog shows them (calculs/codeQr): a lot for
  // every client runs to hundreds of codes.
  json codes = codesQrDuLot(lot);
  return {{"lot", {{"id", id}, {"cree", cree}, {"nature", nature}, {"nombre", p.messages.size()}}},
          {"fichier",
           {{"nom", "kelvo-relais-" + id + ".json"},
            {"contenu", lot.dump(-1, ' ', false, json::error_handler_t::replace)}}},
          {"codes", std::move(codes)},
          {"lots", vueLots(lireEtatRelais(ctx.store))}};
}

// The QR code of one piece of a lot, as SVG. Any text short enough for one code is drawn: it
// writes nothing and reads nothing.
json calculCodeQr(Contexte&, const json& arguments) {
  const std::string texte =
      referenceSaisie(arguments, "texte", "Le texte du code QR est invalide.");
  if (texte.empty() || texte.size() > kLongueurCodeQr) {
    throw ErreurMetier("Le texte du code QR est invalide.");
  }
  return {{"svg", dessinerQr(texte)}};
}

}  // namespace

void enregistrerRoutesMessages(Routes& routes) {
  routes.ecrans["messages"] = Route{ecranMessages, kModule, ""};
  routes.calculs["messagesClients"] = Route{calculMessagesClients, kModule, ""};
  routes.calculs["codeQr"] = Route{calculCodeQr, kModule, ""};
  routes.actions["preparerLot"] = Route{actionPreparerLot, kModule, ""};
}

}  // namespace kelvo
