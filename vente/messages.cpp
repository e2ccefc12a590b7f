/*
 * Turns message templates and client balances into finished texts, and packs these into lots that
 * can be stored or shown as QR codes. The path starts with destinataires, which picks the clients
 * and normalises their numbers; messagesPourDestinataires then fills the template for each
 * reachable one. From the same messages, lotDuRelais builds the lot to hand over and entreeDuLot
 * the entry to keep, with matching message ids. codesQrDuLot cuts the first into ASCII pieces that
 * dessinerQr can draw. The recipients point into the caller's client list, which must stay in
 * place until the texts are made. Just the relay state functions touch the Store.
 */
#include "vente/messages.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unordered_set>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "qrcodegen.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// Names in braces are filled by remplirModele. The square brackets of "arrivage" are not
// placeholders: they stay in the text, and compterSms counts each of them as two.
constexpr std::array<ModeleMessage, 3> kModeles{{
    {"relance", "Relance de crédit", true,
     "{entreprise} : bonjour {nom}, il reste {montant} a payer depuis le {date}. "
     "Merci de passer regler.",
     "{entreprise}: Sannu {nom}, akwai sauran {montant} da za a biya tun {date}. "
     "Don Allah ku zo ku biya."},
    {"arrivage", "Nouvel arrivage", false,
     "{entreprise} : bonjour {nom}, nouvel arrivage de [produit] disponible. Passez nous voir.",
     "{entreprise}: Sannu {nom}, sabon kaya na [kaya] ya iso. Ku zo ku gani."},
    {"libre", "Message libre", false, "{entreprise} : ", "{entreprise}: "},
}};

// The code points of a UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<char32_t> pointsDe(std::string_view texte) {
  std::vector<char32_t> points;
  // The byte count is an upper bound, as a code point takes at least one byte.
  points.reserve(texte.size());
  const auto* octets = reinterpret_cast<const uint8_t*>(texte.data());
  const auto longueur = static_cast<int32_t>(texte.size());
  for (int32_t i = 0; i < longueur;) {
    UChar32 c = 0;
    // U8_NEXT moves i forward itself, which is why the loop has no increment, and sets c negative
    // on a malformed sequence.
    U8_NEXT(octets, i, longueur, c);
    points.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return points;
}

void ajouterUtf8(std::string& sortie, char32_t c) {
  char octets[4];
  int32_t n = 0;
  UBool erreur = false;
  // U8_APPEND raises the error flag for a value UTF-8 cannot encode, such as a lone surrogate;
  // nothing is appended then.
  U8_APPEND(reinterpret_cast<uint8_t*>(octets), n, 4, static_cast<UChar32>(c), erreur);
  if (!erreur) sortie.append(octets, static_cast<std::size_t>(n));
}

// The dialling rule of one country: its code without the plus sign, the lengths accepted for the
// number after that code, and whether a leading 0 is dropped before the code is put in front.
struct Indicatif {
  std::string_view pays;
  std::string_view code;
  std::array<std::size_t, 2> longueurs;  // 0 = no second length
  bool sansZeroInitial;
};

constexpr std::array<Indicatif, 13> kIndicatifs{{
    {"NE", "227", {8, 0}, false},
    {"ML", "223", {8, 0}, false},
    {"BF", "226", {8, 0}, false},
    {"TD", "235", {8, 0}, false},
    {"TG", "228", {8, 0}, false},
    {"BJ", "229", {8, 10}, false},
    {"SN", "221", {9, 0}, false},
    {"CI", "225", {10, 0}, false},
    {"CM", "237", {9, 0}, false},
    {"GW", "245", {7, 9}, false},
    {"CF", "236", {8, 0}, false},
    {"NG", "234", {10, 0}, true},
    {"GH", "233", {9, 0}, true},
}};

// True for an empty text too, so callers must check the length or emptiness themselves.
bool queChiffres(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool estEspace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The GSM 03.38 default alphabet (line feed and carriage return included), its escape excepted.
const std::unordered_set<char32_t>& alphabetGsm() {
  // Built once, on the first call, then shared by reference.
  static const std::unordered_set<char32_t> alphabet = [] {
    std::unordered_set<char32_t> a{
        U'@',  U'£', U'$', U'¥', U'è', U'é', U'ù', U'ì', U'ò', U'Ç', U'\n', U'Ø', U'ø',
        U'\r', U'Å', U'å', U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω', U'Π', U'Ψ',  U'Σ', U'Θ',
        U'Ξ',  U'Æ', U'æ', U'ß', U'É', U' ', U'!', U'"', U'#', U'¤', U'%',  U'&', U'\'',
        U'(',  U')', U'*', U'+', U',', U'-', U'.', U'/', U':', U';', U'<',  U'=', U'>',
        U'?',  U'¡', U'Ä', U'Ö', U'Ñ', U'Ü', U'§', U'¿', U'ä', U'ö', U'ñ',  U'ü', U'à'};
    for (char32_t c = U'0'; c <= U'9'; ++c) a.insert(c);
    for (char32_t c = U'A'; c <= U'Z'; ++c) a.insert(c);
    for (char32_t c = U'a'; c <= U'z'; ++c) a.insert(c);
    return a;
  }();
  return alphabet;
}

// These characters go out behind an escape, so compterSms counts two for each.
bool extensionGsm(char32_t c) {
  return std::u32string_view(U"^{}\\[~]|€").find(c) != std::u32string_view::npos;
}

// The replacement of a character that has no plain form of its own, or nullptr.
const char* lettreSimple(char32_t c) {
  // The hooked letters and the ligatures have no canonical decomposition, so the accent removal of
  // enLettresSimples would leave them as they are. Accented letters such as é are absent because
  // that step handles them.
  switch (c) {
    case U'ƙ':
      return "k";
    case U'Ƙ':
      return "K";
    case U'ɗ':
      return "d";
    case U'Ɗ':
      return "D";
    case U'ɓ':
      return "b";
    case U'Ɓ':
      return "B";
    case U'ƴ':
      return "y";
    case U'Ƴ':
      return "Y";
    case U'œ':
      return "oe";
    case U'Œ':
      return "OE";
    case U'æ':
      return "ae";
    // Typographic punctuation lies outside the GSM alphabet: a single curly apostrophe would bring
    // the limit of one SMS from 160 characters down to 70.
    case U'\u2019':
    case U'\u2018':
      return "'";
    case U'«':
    case U'»':
    case U'\u201C':
    case U'\u201D':
      return "\"";
    case U'\u2014':
    case U'\u2013':
      return "-";
    case U'\u2026':
      return "...";
    case U'\u00A0':
    case U'\u202F':
      return " ";
    default:
      // Tells the caller to keep the character itself.
      return nullptr;
  }
}

}  // namespace

const std::array<ModeleMessage, 3>& modelesMessages() { return kModeles; }

const ModeleMessage* trouverModele(std::string_view id) {
  // The pointer returned leads into the constant table, so it stays valid for the whole run.
  for (const ModeleMessage& m : kModeles) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Gives the number with its plus sign and country code where it can, or nullopt when the digits
// fit no rule. For NE, "90 12 34 56" becomes "+22790123456".
std::optional<std::string> normaliserTelephone(std::string_view numero, std::string_view pays) {
  std::string n;
  for (char c : numero) {
    // Just these separators are removed. A letter or a no-break space stays in and gets the number
    // refused by the digit checks below.
    if (!estEspace(c) && c != '.' && c != '-' && c != '/' && c != '(' && c != ')') n += c;
  }
  // The 00 prefix means the same as the plus sign: "0022790123456" continues as "+22790123456".
  if (n.starts_with("00")) n.replace(0, 2, "+");
  if (n.starts_with('+')) {
    const std::string_view chiffres = std::string_view(n).substr(1);
    // An international number is checked on its length alone; neither pays nor the table of codes
    // plays a part.
    if (chiffres.size() >= 8 && chiffres.size() <= 15 && queChiffres(chiffres)) return n;
    return std::nullopt;
  }
  // The empty case needs its own test, because queChiffres accepts an empty text.
  if (n.empty() || !queChiffres(n)) return std::nullopt;
  const auto it = std::find_if(kIndicatifs.begin(), kIndicatifs.end(),
                               [&](const Indicatif& i) { return i.pays == pays; });
  if (it == kIndicatifs.end()) {
    // With no known country there is no code to add, so the digits are returned without a plus
    // sign.
    if (n.size() >= 8 && n.size() <= 15) return n;
    return std::nullopt;
  }
  const auto acceptee = [&](std::size_t l) {
    return l == it->longueurs[0] || (it->longueurs[1] != 0 && l == it->longueurs[1]);
  };
  // The code may already be there without its plus sign: "22790123456" leaves 8 digits after 227
  // and is accepted. The length test protects local numbers that happen to start with the same
  // digits: "22712345" leaves 5, so it goes on as a national number and becomes "+22722712345".
  if (n.starts_with(it->code) && acceptee(n.size() - it->code.size())) return "+" + n;
  std::string_view reste = n;
  // For NG, "08012345678" loses its 0, and the 10 digits left give "+2348012345678". For CI the 0
  // is kept, as it counts among the 10 digits.
  if (it->sansZeroInitial && reste.starts_with('0')) reste.remove_prefix(1);
  if (acceptee(reste.size())) return "+" + std::string(it->code) + std::string(reste);
  return std::nullopt;
}

std::string remplirModele(std::string_view texte,
                          const std::map<std::string, std::string, std::less<>>& valeurs) {
  std::string rempli;
  rempli.reserve(texte.size());
  // A single pass over the template: inserted values are not scanned again, so a client name
  // containing "{date}" stays as written.
  for (std::size_t i = 0; i < texte.size();) {
    if (texte[i] == '{') {
      std::size_t j = i + 1;
      while (j < texte.size() &&
             (std::isalnum(static_cast<unsigned char>(texte[j])) != 0 || texte[j] == '_')) {
        ++j;
      }
      // Needs at least one character and a closing brace. Otherwise, or when the name is not in
      // valeurs, the brace is copied below and the scan resumes just after it, leaving the
      // placeholder visible in the text.
      if (j > i + 1 && j < texte.size() && texte[j] == '}') {
        const auto v = valeurs.find(texte.substr(i + 1, j - i - 1));
        if (v != valeurs.end()) {
          rempli += v->second;
          i = j + 1;
          continue;
        }
      }
    }
    rempli += texte[i++];
  }
  // Runs of spaces and tabs, the values' own included, become one space.
  std::string reduit;
  reduit.reserve(rempli.size());
  for (char c : rempli) {
    const bool blanc = c == ' ' || c == '\t';
    // Tabs are written as spaces, so comparing the last character with a space is enough. Line
    // feeds are not merged.
    if (blanc && !reduit.empty() && reduit.back() == ' ') continue;
    reduit += blanc ? ' ' : c;
  }
  const auto debut = std::find_if_not(reduit.begin(), reduit.end(), estEspace);
  const auto fin = std::find_if_not(reduit.rbegin(), reduit.rend(), estEspace).base();
  // In a text made of blanks alone the two searches cross, with debut at the end and fin at the
  // start; the comparison then gives an empty text instead of an invalid range.
  return debut < fin ? std::string(debut, fin) : std::string();
}

// Works in two steps: lettreSimple replaces what has no decomposition, then NFD splits the
// accented letters so that their marks can be dropped. "é" becomes "e" plus U+0301, then "e".
std::string enLettresSimples(std::string_view texte) {
  std::string simple;
  for (char32_t c : pointsDe(texte)) {
    if (const char* r = lettreSimple(c)) {
      simple += r;
    } else {
      ajouterUtf8(simple, c);
    }
  }
  UErrorCode erreur = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erreur);
  // If ICU fails, the text is returned with the first step done and its accents still there.
  if (U_FAILURE(erreur)) return simple;
  const icu::UnicodeString decompose = nfd->normalize(icu::UnicodeString::fromUTF8(simple), erreur);
  if (U_FAILURE(erreur)) return simple;
  icu::UnicodeString sans;
  for (int32_t i = 0; i < decompose.length();) {
    // Positions count UTF-16 units, so the step below is 2 for a character beyond U+FFFF.
    const UChar32 c = decompose.char32At(i);
    if (c < 0x300 || c > 0x36F) sans.append(c);
    i += U16_LENGTH(c);
  }
  std::string sortie;
  sans.toUTF8String(sortie);
  return sortie;
}

// Counts in GSM units while every character has a GSM form, and in UTF-16 units for the whole text
// as soon as one has none.
CompteSms compterSms(std::string_view texte) {
  const std::vector<char32_t> points = pointsDe(texte);
  CompteSms compte;
  const auto& alphabet = alphabetGsm();
  for (char32_t c : points) {
    if (alphabet.contains(c)) {
      compte.caracteres += 1;
    } else if (extensionGsm(c)) {
      compte.caracteres += 2;
    } else {
      compte.unicode = true;
      // The count so far is useless in the other encoding; it restarts from 0 below.
      break;
    }
  }
  if (compte.unicode) {
    compte.caracteres = 0;
    for (char32_t c : points) compte.caracteres += c > 0xFFFF ? 2 : 1;
    // A lone message holds 70 units, but each part of a longer one just 67. Adding 66 rounds the
    // division up: 71 units give 137 / 67 = 2 parts.
    compte.sms = compte.caracteres <= 70 ? 1 : (compte.caracteres + 66) / 67;
  } else {
    // Same rounding with 160 and 153: 161 gives 313 / 153 = 2, and 307 gives 459 / 153 = 3. An
    // empty text counts as one SMS.
    compte.sms = compte.caracteres <= 160 ? 1 : (compte.caracteres + 152) / 153;
  }
  return compte;
}

// ---- relay state

EtatRelais lireEtatRelais(const Store& store) {
  const std::optional<std::string> texte = store.texte(cles::relais);
  if (!texte) return {};
  // With exceptions turned off, a broken text gives a discarded value, for which is_object() is
  // false.
  const json lu = json::parse(*texte, nullptr, false);
  EtatRelais etat = lireMembres<EtatRelais>(lu);
  // A stored member of another type is replaced, so callers can rely on both lists being arrays.
  if (!etat.lots.is_array()) etat.lots = json::array();
  if (!etat.recusPrepares.is_array()) etat.recusPrepares = json::array();
  // Only an explicit false keeps the accents.
  if (lu.is_object() && lu.contains("sansAccents") && !lu["sansAccents"].is_boolean()) {
    etat.sansAccents = true;
  }
  return etat;
}

json versJson(const EtatRelais& etat) { return ecrireMembres(etat); }

// Keeps the first kLotsGardes lots and drops the tail, so a lot added at the end of a full list
// would not be stored. The state is taken by value: the caller's copy keeps its full list.
bool ecrireEtatRelais(Store& store, EtatRelais etat) {
  if (!etat.lots.is_array()) etat.lots = json::array();
  if (etat.lots.size() > kLotsGardes) {
    etat.lots.erase(etat.lots.begin() + static_cast<std::ptrdiff_t>(kLotsGardes), etat.lots.end());
  }
  return ecrireValeur(store, cles::relais, versJson(etat));
}

// ---- lots

std::string idDeLot(std::int64_t maintenantMs, const std::function<unsigned()>& tirer) {
  static constexpr std::string_view kSignes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The local calendar day and time of day, from the local midnight of that day.
  const std::string jour = jourLocal(maintenantMs);
  int annee = 0;
  int mois = 0;
  int j = 0;
  lireJour(jour, annee, mois, j);
  // Seconds since local midnight: 51330 splits into 14 h, 15 min and 30 s, written "141530".
  const std::int64_t secondes = (maintenantMs - instantLocal(annee, mois, j, 0, 0, 0)) / 1000;
  char texte[32];
  std::snprintf(texte, sizeof texte, "LOT-%04d%02d%02d-%02d%02d%02d-", annee, mois, j,
                static_cast<int>(secondes / 3600), static_cast<int>(secondes / 60 % 60),
                static_cast<int>(secondes % 60));
  std::string id = texte;
  // Four draws among 36 signs tell apart lots made within the same second. A tirer that repeats
  // its sequence gives the same id again.
  for (int i = 0; i < 4; ++i) id += kSignes[tirer() % kSignes.size()];
  return id;
}

std::string idDeLot(std::int64_t maintenantMs) {
  std::random_device hasard;
  return idDeLot(maintenantMs, [&] { return static_cast<unsigned>(hasard()); });
}

namespace {

// The first n characters (code points) of a UTF-8 text.
std::string premiersCaracteres(std::string_view texte, std::size_t n) {
  // Cuts between code points, not bytes, so an accented letter at the limit is never split.
  std::string debut;
  std::size_t pris = 0;
  for (char32_t c : pointsDe(texte)) {
    // Compares before counting, so n = 0 gives an empty text.
    if (pris++ == n) break;
    ajouterUtf8(debut, c);
  }
  return debut;
}

}  // namespace

nlohmann::ordered_json lotDuRelais(std::string_view id, std::string_view cree,
                                   std::string_view entreprise,
                                   const std::vector<MessageLot>& messages) {
  // An ordered_json keeps its members in the order written here, where plain json would sort them.
  nlohmann::ordered_json liste = nlohmann::ordered_json::array();
  std::size_t numero = 0;
  for (const MessageLot& m : messages) {
    liste.push_back(
        {{"id", std::to_string(++numero)}, {"tel", m.tel}, {"nom", m.nom}, {"texte", m.texte}});
  }
  return {{"format", "kelvo-relais"},
          {"v", 1},
          {"id", id},
          {"cree", cree},
          {"expediteur", premiersCaracteres(entreprise, 11)},
          {"messages", std::move(liste)}};
}

// Numbers the messages from 1 by position, as lotDuRelais does, so both must receive the same list
// in the same order for their ids to agree. Each message starts as "prepare", dated at the
// creation of the lot.
json entreeDuLot(std::string_view id, std::string_view cree, std::string_view nature,
                 const std::vector<MessageLot>& messages) {
  json liste = json::array();
  std::size_t numero = 0;
  for (const MessageLot& m : messages) {
    liste.push_back({{"id", std::to_string(++numero)},
                     {"membreId", m.membreId},
                     {"nom", m.nom},
                     {"tel", m.tel},
                     {"texte", m.texte},
                     {"statut", "prepare"},
                     {"date", cree},
                     {"detail", ""}});
  }
  return {{"id", id},
          {"cree", cree},
          {"nature", nature},
          {"compteRendu", ""},
          {"messages", std::move(liste)}};
}

std::string jsonAscii(const nlohmann::ordered_json& lot) {
  // Invalid UTF-8 in a name or text is replaced by U+FFFD; the default handler would throw.
  const std::string texte = lot.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string ascii;
  ascii.reserve(texte.size());
  const auto echapper = [&](std::uint32_t unite) {
    char h[8];
    std::snprintf(h, sizeof h, "\\u%04x", unite);
    ascii += h;
  };
  for (char32_t c : pointsDe(texte)) {
    if (c < 0x7F) {
      ascii += static_cast<char>(c);
    } else if (c <= 0xFFFF) {
      echapper(c);
    } else {
      echapper(U16_LEAD(c));
      echapper(U16_TRAIL(c));
    }
  }
  return ascii;
}

// Each piece repeats the lot id, its own number from 1 and the number of pieces, so the pieces can
// be scanned in any order and put back together. The JSON may itself contain bars, so just the
// first four are separators.
std::vector<std::string> codesQrDuLot(const nlohmann::ordered_json& lot, std::size_t taille) {
  const std::string ascii = jsonAscii(lot);
  const std::string id = lot.is_object() && lot.contains("id") && lot["id"].is_string()
                             ? lot["id"].get<std::string>()
                             : std::string();
  // A size of 0 would divide by zero on the next line.
  if (taille == 0) taille = 350;
  // Division rounded up: 800 characters at 350 give 1149 / 350 = 3 pieces, of 350, 350 and 100.
  const std::size_t n = std::max<std::size_t>(1, (ascii.size() + taille - 1) / taille);
  std::vector<std::string> codes;
  codes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    codes.push_back("KVR1|" + id + "|" + std::to_string(i + 1) + "|" + std::to_string(n) + "|" +
                    ascii.substr(std::min(ascii.size(), i * taille), taille));
  }
  return codes;
}

std::string dessinerQr(std::string_view texte) {
  // One byte per UTF-16 unit, its low 8 bits: the pieces are ASCII, and Latin-1 stays itself.
  std::vector<std::uint8_t> octets;
  const icu::UnicodeString unites = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texte.data(), static_cast<int32_t>(texte.size())));
  octets.reserve(static_cast<std::size_t>(unites.length()));
  for (int32_t i = 0; i < unites.length(); ++i) {
    octets.push_back(static_cast<std::uint8_t>(unites.charAt(i) & 0xFF));
  }
  const std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(octets)};
  // The smallest version that holds the bytes is chosen, with an automatic mask (-1). The final
  // false keeps the correction level at LOW even if a higher one would fit. Data too long for the
  // largest version makes the library throw.
  const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeSegments(
      segments, qrcodegen::QrCode::Ecc::LOW, qrcodegen::QrCode::MIN_VERSION,
      qrcodegen::QrCode::MAX_VERSION, -1, false);
  constexpr int kCellule = 3;
  constexpr int kMarge = 2;
  // The margin counts on both sides: a code of 21 modules gives (21 + 4) * 3 = 75.
  const int cote = (qr.getSize() + 2 * kMarge) * kCellule;
  std::string chemin;
  for (int y = 0; y < qr.getSize(); ++y) {
    for (int x = 0; x < qr.getSize(); ++x) {
      if (!qr.getModule(x, y)) continue;
      char cellule[64];
      // Each dark module is a closed square of its own in the single path; the one at 0,0 is
      // "M6,6h3v3h-3z".
      std::snprintf(cellule, sizeof cellule, "M%d,%dh%dv%dh-%dz", (x + kMarge) * kCellule,
                    (y + kMarge) * kCellule, kCellule, kCellule, kCellule);
      chemin += cellule;
    }
  }
  const std::string c = std::to_string(cote);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + c + " " + c + "\" width=\"" +
         c + "\" height=\"" + c +
         "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" "
         "fill=\"#fff\"/><path fill=\"#000\" d=\"" +
         chemin + "\"/></svg>";
}

// ---- recipients

std::vector<Destinataire> destinataires(const std::vector<Client>& clients,
                                        const SoldesClients& soldes, const ModeleMessage& modele,
                                        const std::vector<std::string>& exclus,
                                        std::string_view pays) {
  const std::unordered_set<std::string> horsListe(exclus.begin(), exclus.end());
  std::vector<Destinataire> liste;
  for (const Client& c : clients) {
    if (horsListe.contains(c.id)) continue;
    Destinataire d;
    // Points into the caller's vector, so the list is valid just as long as clients is neither
    // destroyed nor resized.
    d.client = &c;
    if (const auto it = soldes.find(c.id); it != soldes.end()) {
      d.du = it->second.du;
      d.joursRetard = it->second.joursRetard;
      if (d.du > 0) d.plusAncienne = it->second.plusAncienne;
    }
    // A credit template keeps just the clients who owe something and are at least a day late; the
    // other templates take everyone not excluded.
    if (modele.credit && (d.du <= 0 || d.joursRetard <= 0)) continue;
    // A client whose number is refused stays in the list without a telephone, so the caller can
    // still see them; messagesPourDestinataires skips them.
    d.telephone = normaliserTelephone(c.telephone, pays);
    liste.push_back(std::move(d));
  }
  return liste;
}

std::vector<MessageLot> messagesPourDestinataires(const std::vector<Destinataire>& liste,
                                                  std::string_view texte,
                                                  std::string_view entreprise, bool sansAccents,
                                                  const Traducteur& traducteur) {
  std::vector<MessageLot> messages;
  for (const Destinataire& d : liste) {
    if (!d.telephone) continue;
    // montant and date are empty when nothing is due; remplirModele then merges the spaces left
    // around them.
    const std::map<std::string, std::string, std::less<>> valeurs{
        {"entreprise", std::string(entreprise)},
        {"nom", d.client->nom},
        {"montant", d.du > 0 ? formaterMontant(static_cast<double>(d.du), traducteur) : ""},
        {"date", d.du > 0 && d.plusAncienne ? formaterDate(*d.plusAncienne, traducteur) : ""}};
    std::string rempli = remplirModele(texte, valeurs);
    // Done after the filling, so that accents in the client's name and in the company name go too.
    if (sansAccents) rempli = enLettresSimples(rempli);
    messages.push_back({d.client->id, d.client->nom, *d.telephone, std::move(rempli)});
  }
  return messages;
}

}  // namespace kelvo
