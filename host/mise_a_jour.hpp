#pragma once
// The updater's trust core: reading the published manifest, comparing versions, and checking
// a package's minisign signature before anything is done with it.
//
// Manifest (UTF-8 JSON object, at most 64 KiB):
//   {
//     "version": "1.2.0",                      required; dotted numbers, see versionValide
//     "notes": "Corrections ...",              optional; release notes, at most 10,000 bytes
//     "date": "2027-01-03T07:00:00Z",          optional; release date, at most 64 bytes
//     "plateformes": {                         required; one object per platform
//       "linux-x86_64": {
//         "adresse": "https://.../paquet.deb", the package, https only, at most 2,048 bytes
//         "signature": "untrusted comment: ..." the package's whole .minisig text, at most 4 KiB
//       }
//     }
//   }
// Unknown members are ignored so that later manifests can add some; every member read here is
// checked, and the entries of other platforms are not read at all.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::size_t kTailleManifesteMaximum = 64 * 1024;
inline constexpr std::string_view kPlateformeCourante = "linux-x86_64";

struct PaquetPublie {
  std::string adresse;
  std::string signature;
};

struct Manifeste {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::optional<PaquetPublie> paquet;  // absent when nothing is published for `plateforme`
};

struct LectureManifeste {
  std::optional<Manifeste> manifeste;
  std::string erreur;  // French, empty on success
};

// An https address with a host part and no spaces or control characters that could confuse
// the download.
bool adresseHttps(std::string_view adresse);

LectureManifeste lireManifeste(std::string_view texte,
                               std::string_view plateforme = kPlateformeCourante);

// One to four dot-separated numbers of one to nine digits, without leading zeros.
bool versionValide(std::string_view version);

// True only when both versions are valid and `candidate` is strictly newer; missing trailing
// numbers count as zero ("1.2" equals "1.2.0").
bool versionPlusRecente(std::string_view candidate, std::string_view courante);

// The public key setting: Base64 of the key's two-line text form, as minisign writes it.
struct ClePublique {
  std::string identifiant;  // 8 bytes
  std::string cle;          // 32 bytes of Ed25519 public key
};

struct LectureCle {
  std::optional<ClePublique> cle;
  std::string erreur;
};

LectureCle lireClePublique(std::string_view reglageBase64);

struct Verification {
  bool valide = false;
  std::string commentaireDeConfiance;  // the signed comment, once the signature is accepted
  std::string erreur;                  // French, empty when valid
};

// Checks a four-line signature text against the bytes or the file it signs. Only the hashed
// form is accepted; any fault refuses.
Verification verifierSignature(const ClePublique& cle, std::string_view signature,
                               std::string_view contenu);
Verification verifierSignatureFichier(const ClePublique& cle, std::string_view signature,
                                      const std::filesystem::path& fichier);

}  // namespace kelvo
