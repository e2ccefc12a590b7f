/*
 * Connects the backup screens to the Store: handlers check the JSON arguments, call the backup
 * functions and shape their answers. Making a backup only returns the file's content and name; a
 * separate action, noterSauvegarde, then records its instant in the bookkeeping entries. Those
 * entries decide in turn whether an automatic backup is due. Restoring runs all the reading checks
 * again on the content it receives, so it does not depend on an earlier lireSauvegarde call.
 */
#include "protection/sauvegarde_ecran.hpp"

#include <ctime>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_flux.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kMotifInconnu = "Type de sauvegarde inconnu";
constexpr const char* kDateIllisible = "Date de sauvegarde illisible.";
constexpr const char* kFormatIllisible =
    "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible).";

// Splits an instant into local calendar fields, rounding down to the second.
std::tm tempsLocal(std::int64_t ms) {
  std::int64_t secondes = ms / 1000;
  // Integer division rounds towards zero, which is a second too late before 1970: -1500 ms gives
  // -1 with remainder -500, and becomes -2.
  if (ms % 1000 < 0) --secondes;
  const auto t = static_cast<std::time_t>(secondes);
  std::tm local{};
  // localtime_r is not required to read the time zone setting itself, so it is loaded explicitly.
  tzset();
  localtime_r(&t, &local);
  return local;
}

// A missing or non-text argument becomes an empty text, which the motif and date checks further on
// refuse with their own sentence.
std::string texteArgument(const json& arguments, const char* nom) {
  if (!arguments.is_object() || !arguments.contains(nom) || !arguments.at(nom).is_string()) {
    return {};
  }
  return arguments.at(nom).get<std::string>();
}

// Keeps "no password" apart from an empty one, because lireSauvegarde asks for a password only
// when none was given.
std::optional<std::string> motDePasseArgument(const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("motDePasse") ||
      !arguments.at("motDePasse").is_string()) {
    return std::nullopt;
  }
  return arguments.at("motDePasse").get<std::string>();
}

// The chosen file's text; a missing or non-text content is no backup at all.
std::string contenuArgument(const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("contenu") ||
      !arguments.at("contenu").is_string()) {
    throw ErreurMetier(kFormatIllisible);
  }
  return arguments.at("contenu").get<std::string>();
}

json fichierEnJson(const FichierSauvegarde& f) {
  return {{"motif", f.motif},           {"contenu", f.contenu},
          {"horodatage", f.horodatage}, {"nomFichier", f.nomTelechargement},
          {"creeLe", f.creeLe},         {"enregistrements", f.enregistrements}};
}

// A member of a read file as the screen shows it; the content of deeper containers is not kept.
json versJson(const ValeurJson& v) {
  switch (v.type) {
    case ValeurJson::Type::nul:
      return nullptr;
    case ValeurJson::Type::booleen:
      return v.booleen;
    case ValeurJson::Type::nombre:
      // A ValeurJson keeps a number as its source text. Parsing runs without exceptions, so an
      // unreadable number gives a discarded value instead of a throw.
      return json::parse(v.texte, nullptr, false, true);
    case ValeurJson::Type::chaine:
      return v.texte;
    case ValeurJson::Type::tableau: {
      json liste = json::array();
      for (const auto& e : v.elements) liste.push_back(versJson(e));
      return liste;
    }
    case ValeurJson::Type::objet: {
      json objet = json::object();
      // noms and valeurs run in parallel, the name at k belonging to the value at k; if a name is
      // repeated, the last value wins.
      for (std::size_t k = 0; k < v.noms.size(); ++k) objet[v.noms[k]] = versJson(v.valeurs[k]);
      return objet;
    }
  }
  return nullptr;
}

json resumeDeLecture(const LectureSauvegarde& lecture) {
  json sauvegarde = json::object();
  const ValeurJson& s = lecture.sauvegarde;
  for (std::size_t k = 0; k < s.noms.size(); ++k) {
    // The copied entries stay out of the answer, which carries only the file's description and the
    // two counts.
    if (s.noms[k] != "donnees") sauvegarde[s.noms[k]] = versJson(s.valeurs[k]);
  }
  return {{"sauvegarde", sauvegarde},
          {"tables", lecture.tables},
          {"enregistrements", lecture.enregistrements}};
}

// Expects an object from construireSauvegarde: creeLe and enregistrements are dereferenced without
// a test, so both must be present.
FichierSauvegarde fichierDe(const ValeurJson& plain, std::string_view motif,
                            std::string_view motDePasse, std::int64_t ms) {
  FichierSauvegarde f;
  f.motif = std::string(motif);
  f.creeLe = plain.membre("creeLe")->texte;
  f.enregistrements = std::stoll(plain.membre("enregistrements")->texte);
  f.contenu =
      motDePasse.empty() ? texteJson(plain) : texteJson(chiffrerSauvegarde(plain, motDePasse));
  f.horodatage = horodatageSauvegarde(ms, motif);
  // Built from the time stamp set just above, so the two assignments must stay in this order.
  f.nomTelechargement = nomTelechargementSauvegarde(motif, f.horodatage);
  return f;
}

// The clock is read once, so that creeLe and the time stamp name the same instant.
struct HorlogeArretee {
  // Members are initialised in their order of declaration, so ms must stay declared before
  // horloge, whose initialiser reads it.
  explicit HorlogeArretee(const Horloge& h) : ms(h.maintenantMs()), horloge(horlogeFixe(ms)) {}
  std::int64_t ms;
  Horloge horloge;
};

json ecranSauvegardes(Contexte& contexte, const json&) {
  const EtatSauvegardes etat = etatSauvegardes(contexte.store);
  return {{"derniere", etat.derniere ? json(*etat.derniere) : json(nullptr)},
          {"enregistrements", etat.enregistrements},
          {"autoActive", etat.autoActive},
          {"entrees", etat.entrees}};
}

json documentSauvegarde(Contexte& contexte, const json& arguments) {
  const auto motDePasse = motDePasseArgument(arguments);
  // An absent password is passed on as an empty one, which asks for an unencrypted file.
  return fichierEnJson(preparerSauvegarde(contexte.store, contexte.horloge,
                                          texteArgument(arguments, "motif"),
                                          motDePasse.value_or("")));
}

json actionNoterSauvegarde(Contexte& contexte, const json& arguments) {
  noterSauvegarde(contexte.store, texteArgument(arguments, "motif"),
                  texteArgument(arguments, "creeLe"));
  // Read back from the Store instead of repeating the argument, so that the screen shows what was
  // really kept.
  const auto derniere = texteDeSuivi(contexte.store, cles::sauvegardeDerniere);
  return {{"derniere", derniere ? json(*derniere) : json(nullptr)}};
}

json actionChoisirSauvegardeAuto(Contexte& contexte, const json& arguments) {
  // Only a JSON boolean is accepted; a text such as "non" is refused, not interpreted.
  if (!arguments.is_object() || !arguments.contains("active") ||
      !arguments.at("active").is_boolean()) {
    throw ErreurMetier("Le choix des sauvegardes automatiques doit être oui ou non.");
  }
  choisirSauvegardeAuto(contexte.store, arguments.at("active").get<bool>());
  return {{"autoActive", sauvegardeAutoActive(contexte.store)}};
}

json calculLireSauvegarde(Contexte&, const json& arguments) {
  return resumeDeLecture(lireSauvegarde(contenuArgument(arguments), motDePasseArgument(arguments)));
}

json actionRestaurerSauvegarde(Contexte& contexte, const json& arguments) {
  // Every check runs before the Store is touched, so a refused file or a wrong password changes
  // nothing.
  const LectureSauvegarde lecture =
      lireSauvegarde(contenuArgument(arguments), motDePasseArgument(arguments));
  restaurerSauvegarde(contexte.store, lecture);
  return {{"tables", lecture.tables}, {"enregistrements", lecture.enregistrements}};
}

}  // namespace

bool estMotifSauvegarde(std::string_view motif) {
  return motif == "auto" || motif == "manuelle" || motif == "avant-restauration" ||
         motif == "avant-import";
}

// An automatic backup is stamped with its day alone, so those of one day share a name; the others
// go down to the second.
std::string horodatageSauvegarde(std::int64_t ms, std::string_view motif) {
  const std::tm t = tempsLocal(ms);
  char tampon[48];
  if (motif == "auto") {
    std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday);
  } else {
    // tm_year counts from 1900 and tm_mon from 0. A local time of 14:25:01 on 31 May 2024 gives
    // "2024-05-31-142501".
    std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02d-%02d%02d%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  }
  return tampon;
}

std::string nomTelechargementSauvegarde(std::string_view motif, std::string_view horodatage) {
  // The two "avant-" motifs show in the name, as in "avant-import-dubri-2024-05-31-142501.json";
  // "auto" and "manuelle" both become "sauvegarde".
  const std::string_view prefixe =
      motif == "avant-restauration" || motif == "avant-import" ? motif : "sauvegarde";
  return std::string(prefixe) + "-dubri-" + std::string(horodatage) + ".json";
}

FichierSauvegarde preparerSauvegarde(const Store& store, const Horloge& horloge,
                                     std::string_view motif, std::string_view motDePasse) {
  if (!estMotifSauvegarde(motif)) throw ErreurMetier(kMotifInconnu);
  const HorlogeArretee instant(horloge);
  // The password is checked before anything is built.
  if (!motDePasse.empty()) exigerMotDePasseValide(motDePasse);
  return fichierDe(construireSauvegarde(store, instant.horloge), motif, motDePasse, instant.ms);
}

// Accepts a value held either as a JSON string or as bare text: both "oui" with its quotes and oui
// without them give oui. Other JSON, such as a number, comes back as its raw text.
std::optional<std::string> texteDeSuivi(const Store& store, std::string_view cle) {
  auto texte = store.texte(cle);
  if (!texte) return std::nullopt;
  const json lu = json::parse(*texte, nullptr, false);
  if (lu.is_string()) return lu.get<std::string>();
  return texte;
}

bool sauvegardeAutoActive(const Store& store) {
  // An absent entry differs from "non", so automatic backups are on until someone turns them off.
  return texteDeSuivi(store, cles::sauvegardeAutoActive) != "non";
}

void choisirSauvegardeAuto(Store& store, bool active) {
  enregistrer(store, cles::sauvegardeAutoActive, active ? "oui" : "non");
}

// Due at most once per local day, and only when there is something to save. With no automatic
// backup noted yet, the absent value never equals today's date, so the first one is due.
bool sauvegardeAutomatiqueDue(const Store& store, const Horloge& horloge) {
  if (!sauvegardeAutoActive(store)) return false;
  if (texteDeSuivi(store, cles::sauvegardeDerniereAuto) == aujourdhui(horloge)) return false;
  return enregistrementsASauvegarder(store) > 0;
}

void noterSauvegarde(Store& store, std::string_view motif, std::string_view creeLe) {
  if (!estMotifSauvegarde(motif)) throw ErreurMetier(kMotifInconnu);
  std::int64_t ms = 0;
  // 24 characters is the full form with milliseconds and "Z", as in 2024-05-31T14:25:01.123Z; the
  // length test shuts out shorter forms that lireInstant might read.
  if (creeLe.size() != 24 || !lireInstant(std::string(creeLe), ms)) {
    throw ErreurMetier(kDateIllisible);
  }
  // The backup is written already: a refusal here must not turn it into a failure.
  ecrireValeur(store, cles::sauvegardeDerniere, std::string(creeLe));
  // The day comes from the backup's own instant, not from the clock: one made just before midnight
  // and noted just after still counts for the day before. sauvegardeAutomatiqueDue compares this
  // value with today.
  if (motif == "auto") ecrireValeur(store, cles::sauvegardeDerniereAuto, jourLocal(ms));
}

EtatSauvegardes etatSauvegardes(const Store& store) {
  EtatSauvegardes etat;
  etat.derniere = texteDeSuivi(store, cles::sauvegardeDerniere);
  etat.autoActive = sauvegardeAutoActive(store);
  // Counted the way a backup counts its records, without assembling the collections: their rows
  // are counted by the file, and only raw values are read.
  for (const std::string& cle : store.cles()) {
    if (estCleDeSuivi(cle)) continue;
    ++etat.entrees;
    // An entry kept in rows is counted by its rows, another by the length of its JSON array. A
    // value that is not an array adds 0 records but still counts as an entry.
    if (store.enLignes(cle)) {
      etat.enregistrements += static_cast<std::int64_t>(store.compter(cle));
    } else if (auto texte = store.texte(cle)) {
      etat.enregistrements += static_cast<std::int64_t>(longueurTableauJson(*texte).value_or(0));
    }
  }
  return etat;
}

// Reading a file is registered as a calculation because its handler leaves the Store alone,
// whereas restoring, noting and choosing write to it and are actions.
void enregistrerRoutesSauvegarde(Routes& routes) {
  routes.ecrans["sauvegardes"] = Route{ecranSauvegardes, "parametres", ""};
  routes.documents["sauvegarde"] = Route{documentSauvegarde, "parametres", ""};
  routes.actions["noterSauvegarde"] = Route{actionNoterSauvegarde, "", ""};
  routes.actions["choisirSauvegardeAuto"] = Route{actionChoisirSauvegardeAuto, "parametres", ""};
  routes.calculs["lireSauvegarde"] = Route{calculLireSauvegarde, "parametres", ""};
  routes.actions["restaurerSauvegarde"] = Route{actionRestaurerSauvegarde, "parametres", ""};
}

}  // namespace kelvo
