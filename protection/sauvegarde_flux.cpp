#include "protection/sauvegarde_flux.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_json.hpp"

namespace kelvo {
namespace {

constexpr std::size_t kTailleTampon = 1 << 20;
constexpr std::string_view kMembreDonnees = ",\"donnees\":";

// SHA-256 fed in pieces.
class Empreinte {
 public:
  Empreinte() : contexte_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!contexte_ || EVP_DigestInit_ex(contexte_.get(), EVP_sha256(), nullptr) != 1) {
      throw std::runtime_error("SHA-256 indisponible");
    }
  }
  void ajouter(std::string_view octets) {
    if (EVP_DigestUpdate(contexte_.get(), octets.data(), octets.size()) != 1) {
      throw std::runtime_error("SHA-256 indisponible");
    }
  }
  std::string hex() {
    unsigned char empreinte[EVP_MAX_MD_SIZE];
    unsigned int longueur = 0;
    if (EVP_DigestFinal_ex(contexte_.get(), empreinte, &longueur) != 1) {
      throw std::runtime_error("SHA-256 indisponible");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string texte;
    for (unsigned int k = 0; k < longueur; ++k) {
      texte += kHex[empreinte[k] >> 4];
      texte += kHex[empreinte[k] & 0xF];
    }
    return texte;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexte_;
};

// The donnees text goes both to the file and to the digest.
struct Donnees {
  SortieSauvegarde& sortie;
  Empreinte empreinte;
  std::string echappe;
  void ajouter(std::string_view octets) {
    sortie.ajouter(octets);
    empreinte.ajouter(octets);
  }
  // A piece of a string value: escaped as the whole string would be. Pieces end between
  // records, so no character and no surrogate pair is ever cut in two.
  void ajouterDansChaine(std::string_view morceau) {
    echappe.clear();
    ajouterChaineJson(echappe, morceau);
    ajouter(std::string_view(echappe).substr(1, echappe.size() - 2));
  }
};

std::vector<std::string> clesIncluses(const Store& store) {
  std::vector<std::string> cles = store.cles();
  std::erase_if(cles, [](const std::string& cle) { return estCleDeSuivi(cle); });
  // A browser's storage lists its keys in the order of their UTF-16 code units.
  std::sort(cles.begin(), cles.end(),
            [](const std::string& a, const std::string& b) { return avantEnUtf16(a, b); });
  return cles;
}

}  // namespace

SortieFichierSauvegarde::~SortieFichierSauvegarde() = default;

void SortieFichierSauvegarde::vider() {
  std::size_t fait = 0;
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
                                        SortieSauvegarde& sortie) {
  SauvegardeEcrite ecrite;
  ecrite.creeLe = isoUtc(horloge.maintenantMs());
  ecrite.enregistrements = enregistrementsASauvegarder(store);

  // The members before donnees, written as the whole file writes them, with a digest of the
  // right length whose place is remembered.
  const std::string provisoire(64, '0');
  ValeurJson produit = ValeurJson::objet();
  produit.poser("id", ValeurJson::chaine(std::string(kProduitSauvegarde.id)));
  produit.poser("nom", ValeurJson::chaine(std::string(kProduitSauvegarde.nom)));
  produit.poser("version", ValeurJson::chaine(std::string(kProduitSauvegarde.version)));
  ValeurJson entete = ValeurJson::objet();
  entete.poser("format", ValeurJson::chaine(std::string(kFormatSauvegarde)));
  entete.poser("versionFormat", ValeurJson::nombre("1"));
  entete.poser("produit", std::move(produit));
  entete.poser("creeLe", ValeurJson::chaine(ecrite.creeLe));
  entete.poser("enregistrements", ValeurJson::nombre(std::to_string(ecrite.enregistrements)));
  entete.poser("controle", ValeurJson::chaine(provisoire));
  std::string debut = texteJson(entete);
  debut.pop_back();  // the closing brace: donnees follows
  const std::size_t placeControle = debut.rfind(provisoire);
  sortie.ajouter(debut);
  sortie.ajouter(kMembreDonnees);

  Donnees donnees{sortie, {}, {}};
  donnees.ajouter("{");
  bool premiere = true;
  std::string nom;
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
  sortie.ajouter("}");
  sortie.reecrire(placeControle, donnees.empreinte.hex());
  return ecrite;
}

}  // namespace kelvo
