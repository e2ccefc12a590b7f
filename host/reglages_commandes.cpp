/*
 * Supplies the default clock and opener reaping used by the command settings, and the helpers that
 * turn a clock reading into file-name text and fetch a text argument, refusing bad values with
 * ErreurMetier.
 */
#include "host/reglages_commandes.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/erreurs.hpp"

namespace kelvo {

std::int64_t nanosecondesDepuis1970() {
  const auto ecoule = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  if (ecoule.count() < 0) throw ErreurMetier(kMessageHorlogeAvant1970);
  return ecoule.count();
}

void laisserFinirEnArrierePlan(pid_t pid) {
  // xdg-open may last as long as the program it starts; it must only be reaped, never
  // waited for by the command.
  std::thread([pid] {
    int etat = 0;
    // A signal can interrupt waitpid, in which case the wait starts again; another error ends the
    // thread.
    while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::string horodatageEnNanosecondes(const ReglagesCommandes& reglages) {
  const std::int64_t nanosecondes = reglages.nanosecondes();
  // The settings may carry another clock than the default one, so the sign is checked here too; 0
  // is accepted and gives "0".
  if (nanosecondes < 0) throw ErreurMetier(kMessageHorlogeAvant1970);
  return std::to_string(nanosecondes);
}

const std::string& texteArgument(const nlohmann::json& arguments, std::string_view commande,
                                 std::string_view nom) {
  const auto trouve = arguments.find(nom);
  if (trouve == arguments.end()) {
    throw ErreurMetier("Commande " + std::string(commande) + " : l'argument " + std::string(nom) +
                       " manque.");
  }
  if (!trouve->is_string()) {
    throw ErreurMetier("Commande " + std::string(commande) + " : l'argument " + std::string(nom) +
                       " doit être un texte.");
  }
  // The reference points into arguments, which must outlive its use.
  return trouve->get_ref<const std::string&>();
}

}  // namespace kelvo
