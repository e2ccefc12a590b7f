/*
 * Lets one process ask another, through a datagram socket in a shared folder, to show itself. The
 * receiving side opens the socket and calls lireDemandes when its descriptor is readable; the
 * sending side calls envoyerAuCanal with the same folder, from which both derive the same path. A
 * request counts only if it is exactly kMotMontrer and comes from the same user.
 */
#include "host/canal_instance.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace kelvo {
namespace {

std::filesystem::path cheminDuCanal(const std::filesystem::path& dossier) {
  return dossier / "kelvo-dubri.sock";
}

std::optional<sockaddr_un> adresse(const std::filesystem::path& chemin) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string& texte = chemin.native();
  // The >= keeps room for the final zero; a longer path is refused rather than cut.
  if (texte.size() >= sizeof(a.sun_path)) return std::nullopt;
  std::memcpy(a.sun_path, texte.c_str(), texte.size() + 1);
  return a;
}

// Only a socket is removed: any other file of that name is the user's, not ours.
bool retirerCanalPerime(const std::filesystem::path& chemin) {
  struct stat etat {};
  // No file at all is a success. lstat does not follow links, so a symbolic link is not taken for
  // a socket.
  if (lstat(chemin.c_str(), &etat) != 0) return errno == ENOENT;
  return S_ISSOCK(etat.st_mode) && unlink(chemin.c_str()) == 0;
}

bool lier(int descripteur, const sockaddr_un& a) {
  // The socket file takes its mode from the umask; nothing else runs yet at start, so
  // narrowing it for this one call is safe.
  const mode_t ancien = umask(0177);
  const int resultat = bind(descripteur, reinterpret_cast<const sockaddr*>(&a), sizeof(a));
  umask(ancien);
  return resultat == 0;
}

// Without credentials attached to the message, the answer is no.
bool memeUtilisateur(msghdr& message) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
      ucred identite{};
      std::memcpy(&identite, CMSG_DATA(c), sizeof(identite));
      return identite.uid == getuid();
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<CanalInstance> CanalInstance::ouvrir(const std::filesystem::path& dossier) {
  const auto chemin = cheminDuCanal(dossier);
  const auto a = adresse(chemin);
  // The old socket must go first: bind fails when the path already exists.
  if (!a || !retirerCanalPerime(chemin)) return nullptr;
  const int descripteur = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return nullptr;
  // The kernel then attaches the sender's real uid to every datagram; it cannot be forged.
  const int oui = 1;
  // Credentials are switched on before bind, so no datagram can arrive without them.
  if (setsockopt(descripteur, SOL_SOCKET, SO_PASSCRED, &oui, sizeof(oui)) != 0 ||
      !lier(descripteur, *a)) {
    close(descripteur);
    return nullptr;
  }
  return std::unique_ptr<CanalInstance>(new CanalInstance(descripteur, chemin));
}

CanalInstance::~CanalInstance() {
  close(descripteur_);
  unlink(chemin_.c_str());
}

// Empties the queue in one call, so several waiting requests give a single true. Any error other
// than an interruption, such as an empty queue, ends the reading.
bool CanalInstance::lireDemandes() {
  bool montrer = false;
  for (;;) {
    char texte[32];
    iovec morceau{texte, sizeof(texte)};
    alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(ucred))];
    msghdr message{};
    message.msg_iov = &morceau;
    message.msg_iovlen = 1;
    message.msg_control = controle;
    message.msg_controllen = sizeof(controle);
    const ssize_t lus = recvmsg(descripteur_, &message, MSG_DONTWAIT);
    if (lus < 0) {
      if (errno == EINTR) continue;
      return montrer;
    }
    // A text over 32 bytes arrives cut, with MSG_TRUNC set, and is refused even if its start
    // matches.
    const bool exact = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0 &&
                       std::string_view(texte, static_cast<std::size_t>(lus)) == kMotMontrer;
    if (exact && memeUtilisateur(message)) montrer = true;
  }
}

bool envoyerAuCanal(const std::filesystem::path& dossier, std::string_view message) {
  const auto a = adresse(cheminDuCanal(dossier));
  if (!a) return false;
  const int descripteur = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (descripteur < 0) return false;
  const ssize_t envoyes = sendto(descripteur, message.data(), message.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&*a), sizeof(*a));
  close(descripteur);
  // False also covers a failed send, for instance when nobody has opened the socket.
  return envoyes == static_cast<ssize_t>(message.size());
}

}  // namespace kelvo
