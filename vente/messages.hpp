#pragma once
// SMS messages to the clients, prepared without Internet: the templates, the phone numbers in
// their international form, the SMS counter, the relay state kept in the store, the lot the
// company's phone ("KELVO Relais") receives, and its transport as a sequence of QR codes.
//
//   relay state {"lots":[…], "exclus":["clientId"], "recusPrepares":[], "nomCourt":"",
//                "sansAccents":true}
//   lot         {"format":"kelvo-relais","v":1,"id":"LOT-20250314-092653-7QX2",
//                "cree":"2025-03-14T08:26:53.000Z","expediteur":"Boutique Aw",
//                "messages":[{"id":"1","tel":"+22796123456","nom":"Awa","texte":"…"}]}
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"
#include "vente/clients.hpp"

namespace kelvo {

class Store;
class Traducteur;

struct ModeleMessage {
  std::string_view id;
  std::string_view titre;  // French, translated at display
  bool credit = false;     // whether it is sent to the clients late in paying
  std::string_view fr;
  std::string_view ha;
};
// The three templates in the order of the choice: relance, arrivage, libre.
const std::array<ModeleMessage, 3>& modelesMessages();
// The template of that id, or nullptr.
const ModeleMessage* trouverModele(std::string_view id);

// The international form of a client number ("+" and digits) in the country of that code, or
// nullopt when the number is missing or invalid. A number already written with "+" or "00" is
// kept whatever the country; a country the dialling table does not know takes 8 to 15 digits as
// they are.
std::optional<std::string> normaliserTelephone(std::string_view numero, std::string_view pays);

// The text with each {name} (letters, digits, underscore) replaced by its value when one is
// given, other braces as typed; runs of spaces and tabs become one space; the ends trimmed.
std::string remplirModele(std::string_view texte,
                          const std::map<std::string, std::string, std::less<>>& valeurs);

// The text in plain letters, so that the SMS travels in the 7-bit GSM alphabet: the Hausa hooked
// letters, ligatures, typographic quotes, dashes, ellipsis and no-break spaces replaced, then the
// accents removed (canonical decomposition without the combining marks U+0300–U+036F).
std::string enLettresSimples(std::string_view texte);

struct CompteSms {
  std::int64_t caracteres = 0;
  std::int64_t sms = 0;
  bool unicode = false;
};
// The length of a text as a phone sends it: in the GSM 03.38 default alphabet (its extension
// characters counting 2; 160 in one SMS, 153 a part beyond) unless one character is outside it,
// then in UTF-16 units (70 in one SMS, 67 a part beyond).
CompteSms compterSms(std::string_view texte);

// ---- the relay state, one object in the store

// How many lots the state keeps, the newest.
inline constexpr std::size_t kLotsGardes = 200;

struct EtatRelais {
  nlohmann::json lots = nlohmann::json::array();           // newest first
  std::vector<std::string> exclus;                         // clients never offered here
  nlohmann::json recusPrepares = nlohmann::json::array();  // kept as read
  std::string nomCourt;                                    // kept as read
  bool sansAccents = true;
  nlohmann::json autres;  // members this program does not know; null when none

  static constexpr auto membres() {
    return std::tuple{membre("lots", &EtatRelais::lots),
                      membre("exclus", &EtatRelais::exclus),
                      membre("recusPrepares", &EtatRelais::recusPrepares),
                      membre("nomCourt", &EtatRelais::nomCourt),
                      membre("sansAccents", &EtatRelais::sansAccents),
                      inconnus(&EtatRelais::autres)};
  }
};
// The stored state; the defaults for what is missing, of another kind or unreadable.
EtatRelais lireEtatRelais(const Store& store);
nlohmann::json versJson(const EtatRelais& etat);
// Stores the state with its kLotsGardes newest lots; false when the storage refuses.
bool ecrireEtatRelais(Store& store, EtatRelais etat);

// ---- lots

struct MessageLot {
  std::string membreId;  // client id
  std::string nom;
  std::string tel;
  std::string texte;
};

// "LOT-", the local date YYYYMMDD, "-", the local time HHMMSS, "-" and four characters drawn
// by `tirer` (each a number, taken modulo 36) among the digits and capital letters.
std::string idDeLot(std::int64_t maintenantMs, const std::function<unsigned()>& tirer);
// The same drawn from the system's random source.
std::string idDeLot(std::int64_t maintenantMs);

// The lot as the phone reads it (members in the order above); expediteur = the first 11
// characters of the company name.
nlohmann::ordered_json lotDuRelais(std::string_view id, std::string_view cree,
                                   std::string_view entreprise,
                                   const std::vector<MessageLot>& messages);
// The lot kept in the relay state: id, cree, nature, compteRendu "", and each message with its
// number, statut "prepare", date = cree and detail "".
nlohmann::json entreeDuLot(std::string_view id, std::string_view cree, std::string_view nature,
                           const std::vector<MessageLot>& messages);

// The lot's JSON text in pure ASCII: every UTF-16 unit from U+007F to U+FFFF written as "\u"
// and four lower-case hexadecimal digits (a character beyond U+FFFF as its two units).
std::string jsonAscii(const nlohmann::ordered_json& lot);
// The QR texts of a lot: its ASCII JSON cut in pieces of `taille` characters (at least one
// piece), piece i of n as "KVR1|id|i|n|piece".
std::vector<std::string> codesQrDuLot(const nlohmann::ordered_json& lot, std::size_t taille = 350);

// A QR code (smallest version, correction level L, one byte per character: the low 8 bits of
// its UTF-16 unit) drawn as SVG, cells of 3 units and a margin of 2 cells.
std::string dessinerQr(std::string_view texte);

// ---- recipients

struct Destinataire {
  const Client* client = nullptr;
  std::optional<std::string> telephone;  // international form; nullopt when missing or invalid
  std::int64_t du = 0;
  std::int64_t joursRetard = 0;
  std::optional<std::string> plusAncienne;  // date of the oldest unsettled sale
};
// The clients the template is offered to, in stored order: all of them, or for a credit template
// those owing something and late; never those of `exclus`. Rows point into `clients`.
std::vector<Destinataire> destinataires(const std::vector<Client>& clients,
                                        const SoldesClients& soldes, const ModeleMessage& modele,
                                        const std::vector<std::string>& exclus,
                                        std::string_view pays);

// One SMS per recipient with a valid number, in order: the text filled with the company name,
// the client's name, what it owes as money and the date of its oldest unsettled sale (both
// empty when nothing is owed), in plain letters when sansAccents.
std::vector<MessageLot> messagesPourDestinataires(const std::vector<Destinataire>& liste,
                                                  std::string_view texte,
                                                  std::string_view entreprise, bool sansAccents,
                                                  const Traducteur& traducteur);

}  // namespace kelvo
