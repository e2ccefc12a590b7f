#pragma once
// The updater's network side: fetching the manifest and downloading the package over HTTPS,
// with the package written to a temporary file beside the data and checked against its
// signature before anyone may use it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/mise_a_jour.hpp"

namespace kelvo {

// The progress events, in this order: one Started, any number of Progress, then Finished once
// the package is whole and its signature accepted.
struct EvenementTelechargement {
  enum class Nature { Debut, Progres, Fin };
  Nature nature;
  std::optional<std::uint64_t> longueurTotale;  // Started: the announced size, when known
  std::uint64_t longueurMorceau = 0;            // Progress: the bytes of this piece
};

// "Started", "Progress" or "Finished": the names the interface receives.
std::string_view nomEvenement(EvenementTelechargement::Nature nature);

using SuiviTelechargement = std::function<void(const EvenementTelechargement&)>;

struct OptionsReseau {
  // Only the tests' own server on 127.0.0.1 may be reached in plain http.
  bool httpBoucleLocalePermis = false;
  std::uint64_t tailleMaximum = 512ull * 1024 * 1024;
};

// True for an https address, or an http address on 127.0.0.1 when `options` allows it.
bool adresseTelechargeable(std::string_view adresse, const OptionsReseau& options);

struct Recuperation {
  std::optional<std::string> texte;
  std::string erreur;  // French, empty on success
};

// Fetches a small text such as the manifest, refused beyond `tailleMaximum` bytes.
Recuperation recupererTexte(std::string_view adresse, const OptionsReseau& options);

struct Telechargement {
  std::optional<std::filesystem::path> fichier;  // the verified package, for the caller to own
  std::string erreur;                            // French, empty on success
};

// Downloads `paquet` into a new temporary file in `dossier` and checks its signature with
// `cle`; on any fault the file is removed and only the error is answered.
Telechargement telechargerPaquet(const PaquetPublie& paquet, const ClePublique& cle,
                                 const std::filesystem::path& dossier,
                                 const SuiviTelechargement& suivi, const OptionsReseau& options);

}  // namespace kelvo
