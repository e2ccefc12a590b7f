/*
 * Fetches a small text into memory and a package onto disk through one shared libcurl setup. Both
 * paths first filter the address, then build a Reception whose pointer is handed to curl, so it
 * must stay in place until the transfer ends. During the transfer curl calls recevoir, which
 * enforces the size ceiling and passes the bytes to the caller's lambda; erreurDuTransfert then
 * turns the outcome into a French message. A package goes further: its bytes land in a
 * FichierTemporaire that deletes itself unless kept, and it is kept only after it has been
 * flushed, closed and its signature accepted.
 */
#include "host/mise_a_jour_telechargement.hpp"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <mutex>

namespace kelvo {

namespace {

constexpr long kSecondesConnexion = 20;
constexpr long kRedirectionsMaximum = 5;
// A transfer slower than 100 bytes a second for a minute is given up.
constexpr long kDebitMinimal = 100;
// No limit is set on the total duration, so a large package on a slow but living connection can
// still finish.
constexpr long kSecondesDebitMinimal = 60;

// call_once makes concurrent first callers wait until the single global initialisation is done, so
// preparer can call this before each transfer at no real cost.
void initialiserCurl() {
  static std::once_flag fait;
  std::call_once(fait, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct LibererCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Poignee = std::unique_ptr<CURL, LibererCurl>;

// What the write callback needs: where the bytes go and how many may still come.
struct Reception {
  // Returning false aborts the transfer.
  std::function<bool(std::string_view)> ecrire;
  std::uint64_t recus = 0;
  std::uint64_t maximum = 0;
  bool tropLong = false;
};

// Curl's write callback. Returning anything other than the number of bytes offered makes curl stop
// with a write error, which is how both refusals here end the transfer.
std::size_t recevoir(char* donnees, std::size_t taille, std::size_t nombre, void* contexte) {
  auto* reception = static_cast<Reception*>(contexte);
  const std::size_t longueur = taille * nombre;
  // The check comes before the bytes are counted or passed on: with a maximum of 100 and 90
  // already received, a piece of 20 is refused whole and the count stays at 90. Exactly reaching
  // the maximum is allowed.
  if (reception->recus + longueur > reception->maximum) {
    reception->tropLong = true;
    return 0;  // stops the transfer
  }
  reception->recus += longueur;
  return reception->ecrire(std::string_view(donnees, longueur)) ? longueur : 0;
}

// Sets up a transfer that can only speak the protocols `options` allow, also after redirects.
Poignee preparer(std::string_view adresse, const OptionsReseau& options, Reception& reception) {
  initialiserCurl();
  Poignee curl(curl_easy_init());
  if (!curl) return curl;
  // The string_view may lack a terminating zero, which curl needs. Curl copies string options, so
  // this local may disappear when the function returns.
  const std::string texte(adresse);
  const char* protocoles = options.httpBoucleLocalePermis ? "http,https" : "https";
  curl_easy_setopt(curl.get(), CURLOPT_URL, texte.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, protocoles);
  // Redirects may lead to https only, even when the first address was allowed in plain http.
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, kRedirectionsMaximum);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kSecondesConnexion);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, kDebitMinimal);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kSecondesDebitMinimal);
  // Turns statuses of 400 and above into CURLE_HTTP_RETURNED_ERROR, so that a server's error page
  // is not taken for the requested content.
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, recevoir);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reception);
  return curl;
}

// The French error of a finished transfer, or empty when it went well.
std::string erreurDuTransfert(CURL* curl, CURLcode code, const Reception& reception) {
  // Tested first because the refusal in recevoir reaches curl as a mere write error, which would
  // otherwise be reported below as an unreachable server.
  if (reception.tropLong) return "Le fichier reçu dépasse la taille permise.";
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long statut = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &statut);
    return "Le serveur des mises à jour a répondu " + std::to_string(statut) + ".";
  }
  if (code != CURLE_OK) {
    return "Le serveur des mises à jour est injoignable (" + std::string(curl_easy_strerror(code)) +
           ").";
  }
  return "";
}

}  // namespace

std::string_view nomEvenement(EvenementTelechargement::Nature nature) {
  switch (nature) {
    case EvenementTelechargement::Nature::Debut:
      return "Started";
    case EvenementTelechargement::Nature::Progres:
      return "Progress";
    case EvenementTelechargement::Nature::Fin:
      return "Finished";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

bool adresseTelechargeable(std::string_view adresse, const OptionsReseau& options) {
  if (adresseHttps(adresse)) return true;
  // The final colon matters: it makes a port mandatory and rejects a name that merely begins with
  // these digits, such as 127.0.0.1.exemple.org.
  constexpr std::string_view kLocale = "http://127.0.0.1:";
  if (!options.httpBoucleLocalePermis || !adresse.starts_with(kLocale)) return false;
  return adresseHttps("https://" + std::string(adresse.substr(7)));
}

Recuperation recupererTexte(std::string_view adresse, const OptionsReseau& options) {
  if (!adresseTelechargeable(adresse, options)) {
    return {std::nullopt, "L'adresse des mises à jour n'est pas une adresse https."};
  }
  // Filled by the lambda during the transfer; on an error the partial text is dropped with this
  // local.
  std::string texte;
  Reception reception{[&](std::string_view morceau) {
                        texte.append(morceau);
                        return true;
                      },
                      0, options.tailleMaximum};
  Poignee curl = preparer(adresse, options, reception);
  if (!curl) return {std::nullopt, "Le téléchargement n'a pas pu commencer."};
  const CURLcode code = curl_easy_perform(curl.get());
  std::string erreur = erreurDuTransfert(curl.get(), code, reception);
  if (!erreur.empty()) return {std::nullopt, std::move(erreur)};
  return {std::move(texte), ""};
}

namespace {

// A temporary file opened for writing, removed unless `garder` is called.
class FichierTemporaire {
 public:
  explicit FichierTemporaire(const std::filesystem::path& dossier) {
    // mkstemp replaces the six X in place, so it needs a writable string, and it creates the file
    // itself under a name not already in use.
    std::string modele = (dossier / ".mise-a-jour-XXXXXX").string();
    descripteur_ = mkstemp(modele.data());
    // Set only on success, so the destructor has nothing to remove when creation failed.
    if (descripteur_ >= 0) chemin_ = modele;
  }
  ~FichierTemporaire() {
    fermer();
    if (!garde_ && !chemin_.empty()) {
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::error_code ignoree;
      std::filesystem::remove(chemin_, ignoree);
    }
  }
  FichierTemporaire(const FichierTemporaire&) = delete;
  FichierTemporaire& operator=(const FichierTemporaire&) = delete;

  bool ouvert() const { return descripteur_ >= 0; }
  bool ecrire(std::string_view morceau) {
    // write may accept fewer bytes than asked, so the rest is offered again until nothing remains.
    while (!morceau.empty()) {
      const ssize_t ecrits = ::write(descripteur_, morceau.data(), morceau.size());
      if (ecrits <= 0) return false;
      morceau.remove_prefix(static_cast<std::size_t>(ecrits));
    }
    return true;
  }
  // Can be called again: once the descriptor is reset to -1, a later call, such as the
  // destructor's, does nothing and answers true.
  bool fermer() {
    if (descripteur_ < 0) return true;
    // fsync brings delayed disk errors to light here, before the package is declared complete.
    const bool ok = ::fsync(descripteur_) == 0 && ::close(descripteur_) == 0;
    descripteur_ = -1;
    return ok;
  }
  const std::filesystem::path& chemin() const { return chemin_; }
  void garder() { garde_ = true; }

 private:
  int descripteur_ = -1;
  std::filesystem::path chemin_;
  bool garde_ = false;
};

}  // namespace

Telechargement telechargerPaquet(const PaquetPublie& paquet, const ClePublique& cle,
                                 const std::filesystem::path& dossier,
                                 const SuiviTelechargement& suivi, const OptionsReseau& options) {
  if (!adresseTelechargeable(paquet.adresse, options)) {
    return {std::nullopt, "L'adresse du paquet n'est pas une adresse https."};
  }
  // Declared before the lambda and the curl handle, so it is destroyed after them; each early
  // return below thus removes the file.
  FichierTemporaire fichier(dossier);
  if (!fichier.ouvert()) return {std::nullopt, "Le fichier temporaire n'a pas pu être créé."};
  bool debutAnnonce = false;
  bool disquePlein = false;
  // The lambda needs the handle to ask for the announced size, yet the handle can only be prepared
  // once the Reception exists. It is therefore filled in just before the transfer starts.
  CURL* enCours = nullptr;
  Reception reception{
      [&](std::string_view morceau) {
        // The start is announced with the first piece, because the response headers, and with them
        // the size, are known by then.
        if (!debutAnnonce) {
          debutAnnonce = true;
          // Curl answers -1 when the server announced no size, and longueurTotale then stays
          // empty.
          curl_off_t total = -1;
          curl_easy_getinfo(enCours, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
          EvenementTelechargement debut{EvenementTelechargement::Nature::Debut, std::nullopt, 0};
          if (total >= 0) debut.longueurTotale = static_cast<std::uint64_t>(total);
          suivi(debut);
        }
        if (!fichier.ecrire(morceau)) {
          disquePlein = true;
          return false;
        }
        suivi({EvenementTelechargement::Nature::Progres, std::nullopt, morceau.size()});
        return true;
      },
      0, options.tailleMaximum};
  Poignee curl = preparer(paquet.adresse, options, reception);
  if (!curl) return {std::nullopt, "Le téléchargement n'a pas pu commencer."};
  enCours = curl.get();
  const CURLcode code = curl_easy_perform(curl.get());
  std::string erreur = erreurDuTransfert(curl.get(), code, reception);
  // A failed write overrides the message, since curl's own code would blame the server. Otherwise
  // the file is closed before the signature check reads it back by its path.
  if (disquePlein || (erreur.empty() && !fichier.fermer())) {
    erreur = "Le paquet n'a pas pu être écrit sur le disque.";
  }
  if (!erreur.empty()) return {std::nullopt, std::move(erreur)};
  const Verification verification =
      verifierSignatureFichier(cle, paquet.signature, fichier.chemin());
  if (!verification.valide) return {std::nullopt, verification.erreur};
  // From here on the caller owns the file; without this call the destructor would delete it on
  // return.
  fichier.garder();
  // An empty body brings no piece, so the start is announced here with size 0 to keep the promised
  // order of events.
  if (!debutAnnonce) suivi({EvenementTelechargement::Nature::Debut, 0, 0});
  suivi({EvenementTelechargement::Nature::Fin, std::nullopt, 0});
  return {fichier.chemin(), ""};
}

}  // namespace kelvo
