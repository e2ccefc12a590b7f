/*
 * Keeps the files of the vault as entries of the store, one per file name, each a JSON object with
 * the media type and the content in base64. The route handlers only take the arguments apart; the
 * public functions check the name before they build a key, so they can also be called without
 * going through a route. Saving checks everything before its single write, and reading checks the
 * shape of the entry again before returning it.
 */
#include "protection/coffre_fichiers.hpp"

#include <algorithm>
#include <cctype>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "protection/sauvegarde_chiffrement.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kNomInvalide = "Nom de fichier invalide";
constexpr const char* kTropVolumineux = "Fichier trop volumineux (20 Mo au plus).";
constexpr const char* kIllisible = "Fichier illisible";
// Given both when there is no entry and when the entry cannot be read as a file.
constexpr const char* kIntrouvable = "Document introuvable dans le coffre-fort";
constexpr const char* kPlaceInsuffisante =
    "Fichier trop volumineux pour l'espace de stockage disponible : il n'a pas été enregistré.";

// Does no check of its own: callers run exigerNom first, so that only a valid name becomes part of
// a key.
std::string cleDuFichier(std::string_view nom) {
  return std::string(cles::prefixeCoffreFichier) + std::string(nom);
}

void exigerNom(std::string_view nom) {
  if (!nomFichierCoffreValide(nom)) throw ErreurMetier(kNomInvalide);
}

// A missing argument or one that is not a text becomes an empty text. For a name that is enough to
// be refused later, since it has no dot.
std::string texteArgument(const json& arguments, const char* nom) {
  if (!arguments.is_object() || !arguments.contains(nom) || !arguments.at(nom).is_string()) {
    return {};
  }
  return arguments.at(nom).get<std::string>();
}

json actionEnregistrer(Contexte& contexte, const json& arguments) {
  // A content that is not a text is no file: read as empty, it would store an empty one.
  const auto base64 = arguments.find("base64");
  // On a value that is not an object, find returns end(), so this test covers malformed arguments
  // as well.
  if (base64 == arguments.end() || !base64->is_string()) throw ErreurMetier(kIllisible);
  enregistrerFichierCoffre(contexte.store, texteArgument(arguments, "nom"),
                           texteArgument(arguments, "type"), base64->get_ref<const std::string&>());
  return json::object();
}

json documentFichier(Contexte& contexte, const json& arguments) {
  const std::string nom = texteArgument(arguments, "nom");
  const FichierCoffre f = lireFichierCoffre(contexte.store, nom);
  return {{"nom", nom}, {"type", f.type}, {"base64", f.base64}};
}

json actionSupprimer(Contexte& contexte, const json& arguments) {
  supprimerFichierCoffre(contexte.store, texteArgument(arguments, "nom"));
  return json::object();
}

}  // namespace

// Splits at the last dot, then accepts 1 to 80 ASCII letters, digits, "-" or "_" before it and a
// listed extension after it. "bail_2.PDF" passes; ".pdf" has no stem, and "bail.v2.pdf" fails
// because the stem still contains a dot.
bool nomFichierCoffreValide(std::string_view nom) {
  const auto point = nom.rfind('.');
  if (point == std::string_view::npos) return false;
  const std::string_view tige = nom.substr(0, point);
  std::string extension(nom.substr(point + 1));
  if (tige.empty() || tige.size() > 80) return false;
  const bool tigeValide = std::all_of(tige.begin(), tige.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
  if (!tigeValide) return false;
  // Lowers the copy used for the comparison only; the name keeps its case in the key.
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view permise : {"pdf", "jpg", "jpeg", "png", "webp", "doc", "docx", "txt"}) {
    if (extension == permise) return true;
  }
  return false;
}

void enregistrerFichierCoffre(Store& store, std::string_view nom, std::string_view type,
                              std::string_view base64) {
  exigerNom(nom);
  // The media type the page reads from the file, as short as a name.
  verifierNom(type, "Le type du fichier");
  // The length of the text is checked before decoding, so an oversized one is refused without the
  // cost of decoding it. The exact limit applies to the decoded bytes below.
  if (base64.size() > kLongueurMaxBase64Coffre) throw ErreurMetier(kTropVolumineux);
  const auto contenu = decoderBase64(base64);
  if (!contenu) throw ErreurMetier(kIllisible);
  if (contenu->size() > kTailleMaxFichierCoffre) throw ErreurMetier(kTropVolumineux);
  // The text is stored as received; the decoded bytes served only for the checks.
  const json valeur = {{"type", type}, {"base64", base64}};
  // One write: the entry is replaced whole or not at all, so a refusal leaves no partial file.
  if (!ecrireValeur(store, cleDuFichier(nom), valeur)) throw ErreurMetier(kPlaceInsuffisante);
}

FichierCoffre lireFichierCoffre(const Store& store, std::string_view nom) {
  exigerNom(nom);
  const auto texte = store.texte(cleDuFichier(nom));
  if (!texte) throw ErreurMetier(kIntrouvable);
  // Parsing without exceptions gives a discarded value on bad JSON, which is not an object and so
  // ends in the same refusal as a missing entry.
  const json valeur = json::parse(*texte, nullptr, false);
  if (!valeur.is_object() || !valeur.contains("base64") || !valeur.at("base64").is_string()) {
    throw ErreurMetier(kIntrouvable);
  }
  // The default is a json, not a string, so a type of another kind is returned as it is instead of
  // throwing, and then read as empty. The file stays readable without a usable type.
  const json type = valeur.value("type", json(""));
  return FichierCoffre{type.is_string() ? type.get<std::string>() : std::string(),
                       valeur.at("base64").get<std::string>()};
}

void supprimerFichierCoffre(Store& store, std::string_view nom) {
  exigerNom(nom);
  // A failure reported by the store is raised as an error, so the action does not answer as if it
  // had succeeded.
  if (!store.supprimer(cleDuFichier(nom))) throw ErreurStockage();
}

void enregistrerRoutesCoffreFichiers(Routes& routes) {
  routes.actions["enregistrerFichierCoffre"] = Route{actionEnregistrer, "juridique", ""};
  routes.documents["fichierCoffre"] = Route{documentFichier, "juridique", ""};
  routes.actions["supprimerFichierCoffre"] = Route{actionSupprimer, "juridique", ""};
}

}  // namespace kelvo
