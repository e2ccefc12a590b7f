/*
 * Manages the papers of the vault: checks what was typed, names the attached file, saves or
 * removes the record, and tells which papers are expiring. Attaching a file takes two calls:
 * preparerPieceCoffre writes nothing and gives an id and a file name, then enregistrerPieceCoffre
 * receives both back and saves the record. No file is touched here; saving and removing return the
 * name of the file no longer referenced, so that the caller can deal with it. The current time and
 * day come in as arguments.
 */
#include "creation/coffre.hpp"

#include <algorithm>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/fiches_typees.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"

namespace kelvo {

// The lookups below return pointers into this vector, so a caller must hold the shared pointer for
// as long as it uses a paper found in it.
std::shared_ptr<const std::vector<PieceCoffre>> lirePiecesCoffre(const Store& store) {
  return vueCollection<PieceCoffre>(store, cles::coffre, lireMembres<PieceCoffre>);
}

const std::vector<TypeDocument>& typesDocument() {
  static const std::vector<TypeDocument> types{
      {"rccm", "Registre du commerce (RCCM)"},
      {"nif", "Numéro fiscal (NIF)"},
      {"statuts", "Statuts"},
      {"bail", "Bail du local"},
      {"cnss", "Attestation CNSS"},
      {"assurance", "Assurance"},
      {"autorisation", "Autorisation ou licence"},
      {"identite", "Pièce d'identité du dirigeant"},
      {"contrat", "Contrat"},
      {"autre", "Autre document"},
  };
  return types;
}

// An unknown key comes back as its own label. In that case the result is a view of the caller's
// text and must not outlive it.
std::string_view libelleTypeDocument(std::string_view cle) {
  for (const TypeDocument& t : typesDocument()) {
    if (t.cle == cle) return t.libelle;
  }
  return cle;
}

// Lower case is required here, because the comparison is exact and extensionFichier lowers what it
// finds.
const std::vector<std::string_view>& extensionsAcceptees() {
  static const std::vector<std::string_view> extensions{"pdf",  "jpg", "jpeg", "png",
                                                        "webp", "doc", "docx", "txt"};
  return extensions;
}

namespace {

// ASCII ranges by hand, so the answer depends on neither the locale nor the sign of char; the
// bytes of an accented UTF-8 letter are refused.
bool estAlphanumerique(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool extensionAcceptee(std::string_view extension) {
  const auto& liste = extensionsAcceptees();
  return std::find(liste.begin(), liste.end(), extension) != liste.end();
}

std::string sansEspacesAutour(std::string_view texte) {
  const auto espace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!texte.empty() && espace(texte.front())) texte.remove_prefix(1);
  while (!texte.empty() && espace(texte.back())) texte.remove_suffix(1);
  return std::string(texte);
}

// Dropping everything but letters and digits means that no dot or slash from an id can reach a
// file name. A generated id of 36 characters loses its four dashes and leaves 32.
std::string idSansSeparateurs(std::string_view id) {
  std::string propre;
  for (char c : id) {
    if (estAlphanumerique(c)) propre.push_back(c);
  }
  return propre;
}

// A generated id: 36 characters of lower-case hexadecimal digits and dashes, as nouvelId makes.
bool aLaFormeDUnId(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // The dashes separate groups of 8, 4, 4, 4 and 12 digits.
    const bool tiret = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (tiret ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A name this program made for the paper `id`: its prefix, an instant and an accepted extension.
bool nomFaitPourLaPiece(std::string_view nom, std::string_view id) {
  // Must stay in step with nomStockePiece: if one changes its prefix or the 24-character cut
  // alone, files just prepared are refused on saving.
  const std::string prefixe = "DOC-" + idSansSeparateurs(id).substr(0, 24) + "-";
  if (!nom.starts_with(prefixe)) return false;
  nom.remove_prefix(prefixe.size());
  // The first dot is the one sought, so "123.pdf.exe" leaves "pdf.exe", which is no accepted
  // extension.
  const std::size_t point = nom.find('.');
  // Between 1 and 19 digits are allowed, 19 being the length of the largest 64-bit signed integer.
  if (point == 0 || point == std::string_view::npos || point > 19) return false;
  for (char c : nom.substr(0, point)) {
    if (c < '0' || c > '9') return false;
  }
  return extensionAcceptee(nom.substr(point + 1));
}

// The typed members, checked; the id stays as sent (empty for a new paper).
PieceCoffre pieceSaisie(const nlohmann::json& saisie) {
  // Fills in just the members a user can type. The date added, the attached file and the other
  // kept members stay at their defaults, and enregistrerPieceCoffre completes them. Checks run in
  // order, so the first bad member decides the message.
  PieceCoffre p;
  p.id = referenceSaisie(saisie, "id", "Document introuvable.");
  p.type = referenceSaisie(saisie, "type", "Type de document inconnu.");
  if (std::none_of(typesDocument().begin(), typesDocument().end(),
                   [&](const TypeDocument& t) { return t.cle == p.type; })) {
    throw ErreurMetier("Type de document inconnu.");
  }
  // Trimmed before the empty check, so a title made of spaces is refused too.
  p.titre = sansEspacesAutour(referenceSaisie(saisie, "titre", "Le titre doit être du texte."));
  if (p.titre.empty()) throw ErreurMetier("Donnez un titre au document.");
  verifierNom(p.titre, "Le titre");
  p.numero = referenceSaisie(saisie, "numero", "Le numéro doit être du texte.");
  verifierNom(p.numero, "Le numéro");
  // Both dates go through the same text checks as the number, not a calendar check; etatEcheance
  // later treats an end date that is no real day as having none.
  p.delivreLe = referenceSaisie(saisie, "delivreLe", "La date doit être du texte.");
  verifierNom(p.delivreLe, "La date de délivrance");
  p.expireLe = referenceSaisie(saisie, "expireLe", "La date doit être du texte.");
  verifierNom(p.expireLe, "La date de fin de validité");
  p.note = referenceSaisie(saisie, "note", "La note doit être du texte.");
  verifierNote(p.note);
  return p;
}

const PieceCoffre* pieceParId(const std::vector<PieceCoffre>& pieces, std::string_view id) {
  for (const PieceCoffre& p : pieces) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// The stored paper the typed id names, or null for a new one; refuses an id that names none
// unless `nouveauPermis` and it has the form of a generated id.
const PieceCoffre* pieceExistante(const std::vector<PieceCoffre>& pieces, std::string_view id,
                                  bool nouveauPermis) {
  if (id.empty()) return nullptr;
  const PieceCoffre* p = pieceParId(pieces, id);
  // A paper prepared with a file has an id before it is stored, so an unknown but well-formed id
  // is let through when a file comes with it. Otherwise an unknown id means the paper is not
  // there.
  if (p == nullptr && !(nouveauPermis && aLaFormeDUnId(id))) {
    throw ErreurMetier("Document introuvable.");
  }
  return p;
}

}  // namespace

// Takes what follows the last dot, in lower case: "Bail.PDF" gives "pdf" and "a.tar.gz" gives
// "gz". A name with no dot or ending in one gives nothing. This judges the shape alone, 2 to 5
// letters or digits; whether the type is accepted is up to extensionAcceptee.
std::optional<std::string> extensionFichier(std::string_view nom) {
  const std::size_t point = nom.rfind('.');
  if (point == std::string_view::npos) return std::nullopt;
  const std::string_view fin = nom.substr(point + 1);
  if (fin.size() < 2 || fin.size() > 5 || !std::all_of(fin.begin(), fin.end(), estAlphanumerique)) {
    return std::nullopt;
  }
  std::string extension(fin);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// With id 0123abcd-4567-89ab-cdef-0123456789ab, extension pdf and instant 1700000000000, the name
// is DOC-0123abcd456789abcdef0123-1700000000000.pdf. The instant gives a replacement file a
// different name from the one it replaces.
std::string nomStockePiece(std::string_view id, std::string_view extension, std::int64_t ms) {
  return "DOC-" + idSansSeparateurs(id).substr(0, 24) + "-" + std::to_string(ms) + "." +
         std::string(extension);
}

PreparationPiece preparerPieceCoffre(const Store& store, const nlohmann::json& saisie,
                                     const std::optional<std::string>& nomChoisi,
                                     std::int64_t maintenantMs) {
  const PieceCoffre p = pieceSaisie(saisie);
  const auto pieces = lirePiecesCoffre(store);
  // No new id is permitted at this stage: an empty one asks for a new paper, and any other must
  // already be stored.
  const PieceCoffre* existante = pieceExistante(*pieces, p.id, false);
  PreparationPiece preparation{existante != nullptr ? existante->id : nouvelId(), std::nullopt};
  if (nomChoisi) {
    const std::optional<std::string> extension = extensionFichier(*nomChoisi);
    if (!extension || !extensionAcceptee(*extension)) {
      throw ErreurMetier("Type de fichier non accepté : PDF, image, Word ou texte.");
    }
    preparation.fichier = nomStockePiece(preparation.id, *extension, maintenantMs);
  }
  return preparation;
}

PieceEnregistree enregistrerPieceCoffre(Store& store, const nlohmann::json& saisie,
                                        const std::optional<std::string>& fichier,
                                        std::int64_t maintenantMs) {
  PieceCoffre p = pieceSaisie(saisie);
  const auto pieces = lirePiecesCoffre(store);
  const PieceCoffre* existante = pieceExistante(*pieces, p.id, fichier.has_value());
  // A new paper with a file must send back the id it was prepared with. If the id is empty, the
  // one generated here will not match the prefix of the file name, and the next check refuses it.
  if (p.id.empty()) p.id = nouvelId();
  if (fichier && !nomFaitPourLaPiece(*fichier, p.id)) throw ErreurMetier("Fichier inconnu.");
  PieceEnregistree resultat;
  // The saved record is built from the typed members, so whatever the input does not carry has to
  // be copied from the stored paper, or an edit would erase it. Without a new file, the old one
  // stays attached.
  if (existante != nullptr) {
    p.ajouteLe = existante->ajouteLe;
    p.autres = existante->autres;
    p.fichier = existante->fichier;
  } else {
    p.ajouteLe = isoUtc(maintenantMs);
  }
  // Saving again with the same file name reports nothing replaced; otherwise the caller would be
  // given the name of a file still in use. The reported name is also empty when the paper had no
  // file before.
  if (fichier && p.fichier != fichier) {
    resultat.fichierRemplace = p.fichier;
    p.fichier = fichier;
  }
  // The members are written out before the move on the next line empties p.
  enregistrerFiche(store, cles::coffre, ecrireMembres(p));
  resultat.piece = std::move(p);
  return resultat;
}

std::optional<std::string> retirerPieceCoffre(Store& store, std::string_view id) {
  const auto pieces = lirePiecesCoffre(store);
  const PieceCoffre* p = pieceParId(*pieces, id);
  // An empty id is refused even if a stored paper happens to have one.
  if (p == nullptr || id.empty()) throw ErreurMetier("Document introuvable.");
  // Copied before the removal, so the name returned does not depend on the record that is going
  // away.
  const std::optional<std::string> fichier = p->fichier;
  enregistrerRetrait(store, cles::coffre, id);
  return fichier;
}

// Sorts a copy by comparing dates as text, which follows the calendar for year-month-day dates. An
// empty date counts as "9999" and so lands after 2027-01-03; equal dates keep their given order.
std::vector<PieceCoffre> piecesParEcheance(const std::vector<PieceCoffre>& pieces) {
  std::vector<PieceCoffre> triees = pieces;
  const auto cle = [](const PieceCoffre& p) -> std::string_view {
    return p.expireLe.empty() ? std::string_view("9999") : std::string_view(p.expireLe);
  };
  std::stable_sort(triees.begin(), triees.end(),
                   [&](const PieceCoffre& a, const PieceCoffre& b) { return cle(a) < cle(b); });
  return triees;
}

namespace {

// Exactly ten characters of a real calendar day: a longer text (an instant) or a day beyond
// its month's length is no end date.
bool estJourCalendaire(std::string_view texte) {
  int annee = 0, mois = 0, jour = 0;
  if (texte.size() != 10 || texte[4] != '-' || texte[7] != '-') return false;
  return lireJour(texte, annee, mois, jour);
}

}  // namespace

// The last day still counts as valid: a gap of 0 gives "bientot" and -1 gives "expire". The window
// is inclusive, so with 30 days a gap of 30 is "bientot" and 31 is "valide". A day such as
// 2027-02-30 gives "sans-date" with no gap.
EtatEcheance etatEcheance(std::string_view expireLe, std::string_view aujourdhui,
                          std::int64_t fenetre) {
  if (!estJourCalendaire(expireLe)) return {"sans-date", std::nullopt};
  const std::int64_t jours = ecartJours(expireLe, aujourdhui);
  if (jours < 0) return {"expire", jours};
  if (jours <= fenetre) return {"bientot", jours};
  return {"valide", jours};
}

// Papers that are valid or have no usable end date yield no alert. The alerts follow the order of
// the papers received, not that of their dates.
std::vector<AlerteDocument> alertesDocuments(const std::vector<PieceCoffre>& pieces,
                                             std::string_view aujourdhui,
                                             const Traducteur& traducteur) {
  std::vector<AlerteDocument> alertes;
  for (const PieceCoffre& p : pieces) {
    const std::string_view etat = etatEcheance(p.expireLe, aujourdhui).etat;
    const nlohmann::json valeurs = {{"1", p.titre}, {"2", formaterDate(p.expireLe, traducteur)}};
    if (etat == "expire") {
      alertes.push_back(
          {"doc-" + p.id, "urgent", traducteur.traduire("{1} : expiré depuis le {2}", valeurs)});
    } else if (etat == "bientot") {
      alertes.push_back(
          {"doc-" + p.id, "attention",
           traducteur.traduire("{1} : expire le {2}, pensez à le renouveler", valeurs)});
    }
  }
  return alertes;
}

std::vector<AlerteDocument> alertesDocuments(const Store& store, std::string_view aujourdhui,
                                             const Traducteur& traducteur) {
  // The temporary shared pointer lives until the end of this full expression, so the vector stays
  // valid throughout the call.
  return alertesDocuments(*lirePiecesCoffre(store), aujourdhui, traducteur);
}

}  // namespace kelvo
