#pragma once
// For tests: a minisign key pair made by the minisign tool in a temporary folder, to sign test
// packages and to ask the tool's own verdict.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/dossier_temporaire_test.hpp"
#include "host/mise_a_jour.hpp"

namespace kelvo::essai_mise_a_jour {

namespace fs = std::filesystem;

inline std::string lireTout(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

inline void ecrire(const fs::path& chemin, std::string_view contenu) {
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
}

inline int executer(const std::string& commande) {
  return std::system((commande + " </dev/null >/dev/null 2>&1").c_str());
}

inline std::string entreGuillemets(const fs::path& chemin) {
  std::string texte(1, '\'');
  texte.append(chemin.string()).push_back('\'');
  return texte;
}

// A key pair made with the minisign tool for the tests, in a temporary folder.
struct PaireDeCles {
  DossierTemporaire dossier;
  fs::path publique = dossier.chemin / "cle.pub";
  fs::path secrete = dossier.chemin / "cle.key";
  std::string reglage;  // the public key as the setting holds it
  ClePublique cle;

  PaireDeCles() {
    const int code = executer("minisign -G -W -p " + entreGuillemets(publique) + " -s " +
                              entreGuillemets(secrete));
    if (code != 0) throw std::runtime_error("minisign -G a échoué");
    const fs::path b64 = dossier.chemin / "cle.b64";
    const std::string encoder =
        "base64 -w0 " + entreGuillemets(publique) + " > " + entreGuillemets(b64);
    if (std::system(encoder.c_str()) != 0) throw std::runtime_error("base64 a échoué");
    reglage = lireTout(b64);
    const auto lue = lireClePublique(reglage);
    if (!lue.cle) throw std::runtime_error("clé publique de test illisible : " + lue.erreur);
    cle = *lue.cle;
  }

  // Signs `contenu` and answers the signature text; `options` adds minisign flags.
  std::string signer(std::string_view contenu, const std::string& options = "") const {
    const fs::path fichier = dossier.chemin / "a-signer";
    const fs::path sig = dossier.chemin / "a-signer.minisig";
    ecrire(fichier, contenu);
    const int code = executer("minisign -S " + options + " -s " + entreGuillemets(secrete) +
                              " -m " + entreGuillemets(fichier) + " -x " + entreGuillemets(sig));
    if (code != 0) throw std::runtime_error("minisign -S a échoué");
    return lireTout(sig);
  }

  // What the minisign tool itself says of this pair, requiring the hashed form.
  bool minisignAccepte(std::string_view signature, std::string_view contenu) const {
    const fs::path fichier = dossier.chemin / "a-verifier";
    const fs::path sig = dossier.chemin / "a-verifier.minisig";
    ecrire(fichier, contenu);
    ecrire(sig, signature);
    return executer("minisign -V -H -q -p " + entreGuillemets(publique) + " -m " +
                    entreGuillemets(fichier) + " -x " + entreGuillemets(sig)) == 0;
  }
};

inline PaireDeCles& paire() {
  static PaireDeCles p;
  return p;
}

}  // namespace kelvo::essai_mise_a_jour
