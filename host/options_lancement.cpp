/*
 * Turns the command line into an OptionsLancement in one pass from left to right, stopping with
 * ErreurOptions at the first argument it can't use. Values written after "=" and values given as
 * the next argument both end in appliquerValeur, so they meet the same checks. A repeated option
 * overwrites the earlier value.
 */
#include "host/options_lancement.hpp"

#include <charconv>
#include <string_view>

#include "host/configuration.hpp"

namespace kelvo {
namespace {

int lirePort(const std::string& texte) {
  int port = -1;
  const char* fin = texte.data() + texte.size();
  // from_chars accepts no sign, no space and no "0x": exactly the digits a port is written with.
  auto [ptr, ec] = std::from_chars(texte.data(), fin, port);
  // "80x" stops before the end, 70000 parses but exceeds the range, and a number too big for an
  // int is reported through ec.
  if (texte.empty() || ec != std::errc() || ptr != fin || port < 0 || port > 65535) {
    throw ErreurOptions("Numéro de port invalide : « " + texte + " ».");
  }
  return port;
}

// Splits "--nom=valeur"; returns false when the argument carries no "=".
bool separer(std::string_view argument, std::string_view& nom, std::string& valeur) {
  // Cuts at the first "=", so a folder may contain others: "--donnees=/a=b" gives "/a=b".
  const auto egal = argument.find('=');
  if (egal == std::string_view::npos) return false;
  nom = argument.substr(0, egal);
  valeur = std::string(argument.substr(egal + 1));
  return true;
}

// Expects a name that attendUneValeur accepts: whatever isn't "--port" is taken as the data
// folder, so a new option needs its own branch here.
void appliquerValeur(OptionsLancement& options, std::string_view nom, const std::string& valeur) {
  if (nom == "--port") {
    options.port = lirePort(valeur);
    return;
  }
  if (valeur.empty()) throw ErreurOptions("Le dossier de données ne peut pas être vide.");
  options.donnees = std::filesystem::path(valeur);
}

bool attendUneValeur(std::string_view nom) { return nom == "--donnees" || nom == "--port"; }

}  // namespace

OptionsLancement lireOptions(const std::vector<std::string>& arguments) {
  OptionsLancement options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string_view nom = argument;
    std::string valeur;
    if (argument == "--sans-fenetre") {
      options.sansFenetre = true;
    } else if (argument == "--navigateur") {
      // separer must run first, as it sets the name tested next. "--sans-fenetre=1" fails that
      // test and ends as an unknown option.
      options.navigateur = true;
    } else if (separer(argument, nom, valeur) && attendUneValeur(nom)) {
      appliquerValeur(options, nom, valeur);
    } else if (attendUneValeur(argument)) {
      // An option name in the value's place means the value was forgotten.
      if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
        throw ErreurOptions("L'option " + argument + " attend une valeur.");
      }
      // Advancing i consumes the value, so the loop doesn't read it again as an argument.
      appliquerValeur(options, argument, arguments[++i]);
    } else if (argument.starts_with("-")) {
      throw ErreurOptions("Option inconnue : " + argument);
    } else {
      throw ErreurOptions("Argument inattendu : " + argument);
    }
  }
  return options;
}

std::string usage() {
  const std::string identifiant(kConfiguration.identifiant);
  return "Usage : kelvo-dubri [--sans-fenetre] [--navigateur] [--donnees DOSSIER] [--port N]\n"
         "  --sans-fenetre      sert l'interface sans ouvrir de fenêtre et affiche son adresse\n"
         "  --navigateur        sert l'interface et l'ouvre dans le navigateur par défaut\n"
         "  --donnees DOSSIER   dossier des données (par défaut $XDG_DATA_HOME/" +
         identifiant + ", sinon ~/.local/share/" + identifiant +
         ")\n"
         "  --port N            port local d'écoute (par défaut : un port libre)\n";
}

}  // namespace kelvo
