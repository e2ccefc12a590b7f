#pragma once
// What every host command reads from outside itself, gathered so that tests can choose it:
// the environment (HOME, TMPDIR, XDG_DATA_HOME, KELVO_OUVREUR), the data folder in use, the
// clock of the file-name time stamps and what becomes of an opener nobody waits for.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/environnement.hpp"

namespace kelvo {

inline constexpr const char* kMessageHorlogeAvant1970 =
    "L'horloge de l'ordinateur indique une date antérieure au 1er janvier 1970.";

// Nanoseconds elapsed since 1970-01-01T00:00:00Z by the system clock. Raises ErreurMetier
// (kMessageHorlogeAvant1970) when the clock is set before 1970.
std::int64_t nanosecondesDepuis1970();

// Lets a started opener finish on its own: a background thread reaps it.
void laisserFinirEnArrierePlan(pid_t pid);

struct ReglagesCommandes {
  LireEnvironnement environnement = environnementDuProcessus();
  // The data folder the program uses (the vault sits in it); when absent, the per-user
  // application-data folder is worked out from the environment at each call.
  std::optional<std::filesystem::path> dossierDonnees;
  // The time stamp of file names; raises ErreurMetier when it cannot be given.
  std::function<std::int64_t()> nanosecondes = nanosecondesDepuis1970;
  // Called with every opener started without waiting, once it runs.
  std::function<void(pid_t)> laisserFinir = laisserFinirEnArrierePlan;
};

// The decimal time stamp of a file name, from the settings' clock. Raises like the clock.
std::string horodatageEnNanosecondes(const ReglagesCommandes& reglages);

// The text argument `nom` of `commande`. Raises ErreurMetier naming the command and the
// argument when it is missing or is not a text, before the command does anything.
const std::string& texteArgument(const nlohmann::json& arguments, std::string_view commande,
                                 std::string_view nom);

}  // namespace kelvo
