/*
 * Streams a backup from the Store to an output without building the whole text. The header goes
 * first with a placeholder digest, then each entry passes piece by piece through Donnees, which
 * hashes the clear text and sends it on as it is, or through the cipher and then Base64. Once the
 * last piece is through, the real digest replaces the placeholder. The order of the writes is the
 * file format itself, so steps cannot be swapped.
 */
#include "protection/sauvegarde_flux.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_chiffrement.hpp"
#include "protection/sauvegarde_json.hpp"

namespace kelvo {
namespace {

// A threshold of 1 MiB, not a limit: a piece is appended whole before the size is tested.
constexpr std::size_t kTailleTampon = 1 << 20;
constexpr std::string_view kMembreDonnees = ",\"donnees\":";
// Opens a string whose closing quote is written after the last Base64 group.
constexpr std::string_view kMembreChiffre = ",\"donneesChiffrees\":\"";

// Standard Base64 fed in pieces: whole groups of three bytes are encoded as they come.
class Base64EnFlux {
 public:
  explicit Base64EnFlux(SortieSauvegarde& sortie) : sortie_(sortie) {}
  // Keeps zero to two bytes waiting between calls: of four bytes, three leave as four characters
  // and one stays. Encoding each piece by itself would put padding in the middle of the text.
  void ajouter(std::string_view octets) {
    attente_.append(octets);
    const std::size_t entiers = attente_.size() / 3 * 3;
    if (entiers == 0) return;
    sortie_.ajouter(encoderBase64(std::string_view(attente_).substr(0, entiers)));
    attente_.erase(0, entiers);
  }
  // Encodes the last one or two bytes with their padding, so nothing may be added after it.
  void terminer() {
    if (!attente_.empty()) sortie_.ajouter(encoderBase64(attente_));
    attente_.clear();
  }

 private:
  SortieSauvegarde& sortie_;
  std::string attente_;
};

// The donnees text goes to the digest, and to the file as it is or encrypted.
struct Donnees {
  SortieSauvegarde& sortie;
  ChiffrementEnFlux* chiffrement = nullptr;
  Base64EnFlux* base64 = nullptr;
  EmpreinteSha256 empreinte{};
  std::string echappe{};
  void ajouter(std::string_view octets) {
    // The digest covers the clear text in both forms, so it is taken before any encryption.
    empreinte.ajouter(octets);
    if (chiffrement == nullptr) return sortie.ajouter(octets);
    base64->ajouter(chiffrement->ajouter(octets));
  }
  // A piece of a string value: escaped as the whole string would be. Pieces end between
  // records, so no character and no surrogate pair is ever cut in two.
  void ajouterDansChaine(std::string_view morceau) {
    echappe.clear();
    ajouterChaineJson(echappe, morceau);
    // The escaper adds quotes around each piece; they are cut off, since the caller writes one
    // pair for the whole value.
    ajouter(std::string_view(echappe).substr(1, echappe.size() - 2));
  }
};

// UTF-16 order differs from byte order above U+FFFF: U+1F600 starts with the unit D83D and so
// comes before U+FF01, while its UTF-8 bytes come after.
std::vector<std::string> clesIncluses(const Store& store) {
  std::vector<std::string> cles = store.cles();
  std::erase_if(cles, [](const std::string& cle) { return estCleDeSuivi(cle); });
  // A browser's storage lists its keys in the order of their UTF-16 code units.
  std::sort(cles.begin(), cles.end(),
            [](const std::string& a, const std::string& b) { return avantEnUtf16(a, b); });
  return cles;
}

}  // namespace

// Neither writes the buffer nor closes the descriptor, which stays the caller's.
SortieFichierSauvegarde::~SortieFichierSauvegarde() = default;

void SortieFichierSauvegarde::vider() {
  std::size_t fait = 0;
  // A write may take only part of the buffer, so the loop resumes where it stopped; an interrupted
  // call is retried, and a write of zero bytes is reported as EIO.
  while (fait < tampon_.size()) {
    const ssize_t n = ::write(descripteur_, tampon_.data() + fait, tampon_.size() - fait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ErreurMetier(std::strerror(n < 0 ? errno : EIO));
    fait += static_cast<std::size_t>(n);
  }
  ecrits_ += tampon_.size();
  tampon_.clear();
}

void SortieFichierSauvegarde::terminer() { vider(); }

void SortieFichierSauvegarde::ajouter(std::string_view octets) {
  tampon_.append(octets);
  if (tampon_.size() >= kTailleTampon) vider();
}

void SortieFichierSauvegarde::reecrire(std::uint64_t position, std::string_view octets) {
  // The span may still be in the buffer, whose later writing would go over the correction. pwrite
  // leaves the file offset alone, so further text still lands at the end.
  vider();
  std::size_t fait = 0;
  while (fait < octets.size()) {
    const ssize_t n = ::pwrite(descripteur_, octets.data() + fait, octets.size() - fait,
                               static_cast<off_t>(position + fait));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ErreurMetier(std::strerror(n < 0 ? errno : EIO));
    fait += static_cast<std::size_t>(n);
  }
}

// Lists not kept in rows are measured from their text, and a value that is not an array counts for
// 0.
std::int64_t enregistrementsASauvegarder(const Store& store) {
  std::int64_t total = 0;
  for (const std::string& cle : store.cles()) {
    if (estCleDeSuivi(cle)) continue;
    if (store.enLignes(cle)) {
      total += static_cast<std::int64_t>(store.compter(cle));
    } else if (auto texte = store.texte(cle)) {
      total += static_cast<std::int64_t>(longueurTableauJson(*texte).value_or(0));
    }
  }
  return total;
}

SauvegardeEcrite ecrireSauvegardeEnFlux(const Store& store, const Horloge& horloge,
                                        SortieSauvegarde& sortie, std::string_view motDePasse) {
  const bool chiffree = !motDePasse.empty();
  // The password check and the key derivation come before the first output, so a refusal there
  // writes nothing.
  if (chiffree) exigerMotDePasseValide(motDePasse);
  SauvegardeEcrite ecrite;
  ecrite.creeLe = isoUtc(horloge.maintenantMs());
  // This count enters the header before the entries are read, so the Store must not change until
  // they are through.
  ecrite.enregistrements = enregistrementsASauvegarder(store);

  // The members before the data, written as the whole file writes them, with a digest of the
  // right length whose place is remembered.
  const std::string provisoire(64, '0');
  ValeurJson entete = enteteSauvegarde(ecrite.creeLe, ecrite.enregistrements, provisoire);

  std::optional<ChiffrementEnFlux> chiffrement;
  if (chiffree) {
    const std::string sel = octetsAleatoires(kTailleSel);
    const std::string nonce = octetsAleatoires(kTailleNonce);
    const auto cle = deriverCle(motDePasse, sel, kIterationsSauvegarde);
    if (!cle) throw std::runtime_error("PBKDF2 indisponible");
    chiffrement.emplace(*cle, nonce);
    entete.poser("donnees", ValeurJson::objet());
    entete.poser("chiffrement", parametresDeChiffrement(sel, nonce));
  }
  std::string debut = texteJson(entete);
  debut.pop_back();  // the closing brace: the data follows
  // The header opens the output, so an index in it is also a position in the file.
  const std::size_t placeControle = debut.find(provisoire);
  sortie.ajouter(debut);
  sortie.ajouter(chiffree ? kMembreChiffre : kMembreDonnees);

  Base64EnFlux base64(sortie);
  Donnees donnees{sortie, chiffrement ? &*chiffrement : nullptr, &base64};
  donnees.ajouter("{");
  bool premiere = true;
  std::string nom;
  // Each value is a JSON string holding the entry's text: [{"id":"a"}] is written
  // "[{\"id\":\"a\"}]". An empty Store gives {}.
  for (const std::string& cle : clesIncluses(store)) {
    if (!premiere) donnees.ajouter(",");
    premiere = false;
    nom.clear();
    ajouterChaineJson(nom, cle);
    donnees.ajouter(nom);
    donnees.ajouter(":\"");
    store.parcourirTexte(cle,
                         [&](std::string_view morceau) { donnees.ajouterDansChaine(morceau); });
    donnees.ajouter("\"");
  }
  donnees.ajouter("}");
  if (chiffrement) {
    // The cipher's last bytes must reach Base64 before its final group is closed.
    base64.ajouter(chiffrement->terminer());
    base64.terminer();
    sortie.ajouter("\"");
  }
  sortie.ajouter("}");
  // Until this point the file holds 64 zeros, so an interrupted backup does not carry a matching
  // digest.
  sortie.reecrire(placeControle, donnees.empreinte.hex());
  return ecrite;
}

}  // namespace kelvo
