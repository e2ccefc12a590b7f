#pragma once
// The Host's entry point, called by main.
namespace kelvo {

inline constexpr const char* kMessageDemarrage = "Erreur pendant le démarrage de PELTO VUSK";
inline constexpr const char* kMessageDejaOuvert =
    "PELTO VUSK est déjà ouvert sur ce dossier de données.";

// Exit statuses of run.
inline constexpr int kSortieNormale = 0;
inline constexpr int kSortieEchec = 1;       // start-up failure, message on stderr
inline constexpr int kSortieUsage = 2;       // bad command line, usage on stderr
inline constexpr int kSortieDejaOuvert = 3;  // another program holds the data folder

// Reads the command line, takes the data folder and its lock, opens the Store, starts the
// local server, then shows the window "main" and runs its loop, or, without a window, prints
// "PELTO VUSK : <address>" and serves until SIGTERM or SIGINT. Returns one of the statuses
// above; a requested restart re-executes the program instead of returning.
int run(int argc, char** argv);

}  // namespace kelvo
