#include "serveur/connexions.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo {
namespace {

using Montre = std::chrono::steady_clock;
using Instant = Montre::time_point;
using std::chrono::milliseconds;

// Headers longer than this are no browser's: the connection is closed.
constexpr std::size_t kEntetesMaximales = 64 * 1024;
constexpr std::size_t kMorceau = 16 * 1024;
constexpr std::string_view kFinDesEntetes = "\r\n\r\n";
constexpr const char* kTropDeConnexions =
    "Trop de connexions sont ouvertes avec PELTO VUSK : réessayez dans un instant.";

thread_local bool fermerApres = false;

// Milliseconds left until `echeance`, rounded up so that a wait never ends just before it.
int attenteJusqua(Instant echeance, Instant maintenant) {
  if (echeance <= maintenant) return 0;
  const auto reste = std::chrono::ceil<milliseconds>(echeance - maintenant).count();
  return static_cast<int>(std::min<long long>(reste, 60'000));
}

void fermerPrise(socket_t prise) {
  shutdown(prise, SHUT_RDWR);
  close(prise);
}

// The answer to a connection over the cap, sent without waiting: the accepting thread must
// never block on a client.
void refuserLaConnexion(socket_t prise) {
  const std::string corps = std::string("{\"erreur\":\"") + kTropDeConnexions + "\"}";
  const std::string reponse =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
      "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
      std::to_string(corps.size()) + "\r\n\r\n" + corps;
  [[maybe_unused]] const ssize_t envoye =
      send(prise, reponse.data(), reponse.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  shutdown(prise, SHUT_WR);
  close(prise);
}

// True once `tampon` holds the blank line that ends a request's headers; `depuis` bytes were
// already searched.
bool entetesCompletes(const std::string& tampon, std::size_t depuis) {
  const std::size_t debut = depuis >= kFinDesEntetes.size() ? depuis - kFinDesEntetes.size() : 0;
  return tampon.find(kFinDesEntetes, debut) != std::string::npos;
}

// One connection between two requests, or with a request whose headers are all in.
struct Connexion {
  socket_t prise;
  std::string tampon;  // bytes received and not yet read by httplib
  Instant debutAttente;
  std::optional<Instant> premierOctet;  // of the request being received
  std::size_t requetes = 0;             // answered on this connection

  Instant echeanceDesEntetes(const LimitesConnexions& limites) const {
    return premierOctet ? *premierOctet + limites.delaiEntetes
                        : debutAttente + limites.delaiInactivite;
  }
};

// The stream httplib reads one request from and writes its answer to. Reads end at the
// request's deadline, or at once when the server stops; each write waits for the client at
// most the write timeout, and the whole answer at most the request delay.
class Flux final : public httplib::Stream {
 public:
  Flux(socket_t prise, std::string tampon, Instant echeanceLecture, milliseconds delaiReponse,
       milliseconds attenteEcriture, int arret)
      : prise_(prise),
        tampon_(std::move(tampon)),
        echeanceLecture_(echeanceLecture),
        delaiReponse_(delaiReponse),
        attenteEcriture_(attenteEcriture),
        arret_(arret) {}

  bool is_readable() const override { return lu_ < tampon_.size() || attendreLecture(); }

  bool is_writable() const override { return attendreEcriture(); }

  ssize_t read(char* destination, std::size_t taille) override {
    if (lu_ == tampon_.size()) {
      tampon_.clear();
      lu_ = 0;
      if (!attendreLecture()) return -1;
      // Large reads (bodies) go straight to their destination; httplib reads headers one byte
      // at a time, which the buffer serves.
      if (taille >= kMorceau) return recevoir(destination, taille);
      tampon_.resize(kMorceau);
      const ssize_t recu = recevoir(tampon_.data(), tampon_.size());
      tampon_.resize(recu > 0 ? static_cast<std::size_t>(recu) : 0);
      if (recu <= 0) return recu;
    }
    const std::size_t n = std::min(taille, tampon_.size() - lu_);
    std::copy_n(tampon_.data() + lu_, n, destination);
    lu_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* source, std::size_t taille) override {
    if (!echeanceEcriture_) echeanceEcriture_ = Montre::now() + delaiReponse_;
    for (;;) {
      if (!attendreEcriture()) return -1;
      const ssize_t envoye = send(prise_, source, taille, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (envoye >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        if (envoye < 0) rompu_ = true;
        return envoye;
      }
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    adresse(getpeername, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    adresse(getsockname, ip, port);
  }

  socket_t socket() const override { return prise_; }

  // Whether the connection can carry another request: nothing failed, no deadline passed.
  bool intact() const { return !rompu_; }

  // Bytes received past the request: the beginning of the next one.
  std::string reste() && { return lu_ == 0 ? std::move(tampon_) : tampon_.substr(lu_); }

 private:
  // Waits until the client sent something; false when the deadline passed, the server stops
  // or the connection failed.
  bool attendreLecture() const {
    for (;;) {
      const Instant maintenant = Montre::now();
      pollfd attentes[2] = {{prise_, POLLIN, 0}, {arret_, POLLIN, 0}};
      const int prets = maintenant >= echeanceLecture_
                            ? 0
                            : poll(attentes, 2, attenteJusqua(echeanceLecture_, maintenant));
      if (prets < 0 && errno == EINTR) continue;
      if (prets <= 0 || attentes[1].revents != 0 || attentes[0].revents == 0) {
        rompu_ = true;
        return false;
      }
      return true;
    }
  }

  bool attendreEcriture() const {
    for (;;) {
      const Instant maintenant = Montre::now();
      const Instant limite = std::min(maintenant + attenteEcriture_,
                                      echeanceEcriture_.value_or(maintenant + delaiReponse_));
      pollfd attente{prise_, POLLOUT, 0};
      const int prets = poll(&attente, 1, attenteJusqua(limite, maintenant));
      if (prets < 0 && errno == EINTR) continue;
      if (prets <= 0 || (attente.revents & POLLOUT) == 0) {
        rompu_ = true;
        return false;
      }
      return true;
    }
  }

  ssize_t recevoir(char* destination, std::size_t taille) {
    for (;;) {
      const ssize_t recu = recv(prise_, destination, taille, MSG_DONTWAIT);
      if (recu < 0 && errno == EINTR) continue;
      // Said readable, yet nothing to read: wait again.
      if (recu < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!attendreLecture()) return -1;
        continue;
      }
      if (recu <= 0) rompu_ = true;
      return recu;
    }
  }

  template <typename Lecture>
  void adresse(Lecture lire, std::string& ip, int& port) const {
    sockaddr_storage adresse{};
    socklen_t longueur = sizeof adresse;
    ip.clear();
    port = 0;
    if (lire(prise_, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0) return;
    char texte[INET6_ADDRSTRLEN] = {};
    if (adresse.ss_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&adresse);
      inet_ntop(AF_INET, &v4->sin_addr, texte, sizeof texte);
      port = ntohs(v4->sin_port);
    } else if (adresse.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&adresse);
      inet_ntop(AF_INET6, &v6->sin6_addr, texte, sizeof texte);
      port = ntohs(v6->sin6_port);
    }
    ip = texte;
  }

  socket_t prise_;
  std::string tampon_;
  std::size_t lu_ = 0;
  Instant echeanceLecture_;
  milliseconds delaiReponse_;
  milliseconds attenteEcriture_;
  std::optional<Instant> echeanceEcriture_;
  int arret_;
  mutable bool rompu_ = false;
};

}  // namespace

// The task queue httplib hands every accepted connection to. It never runs httplib's own
// connection loop: the accepting thread only files the connection, the polling thread collects
// headers, and the workers answer requests whose headers are in.
class ServeurHttp::Accueil final : public httplib::TaskQueue {
 public:
  Accueil(ServeurHttp& serveur, const LimitesConnexions& limites)
      : serveur_(serveur), limites_(limites) {
    if (pipe2(reveil_, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(arret_, O_CLOEXEC) != 0) {
      throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    scrutateur_ = std::thread([this] { scruter(); });
    const std::size_t fils = std::max<std::size_t>(limites_.fils, 1);
    for (std::size_t i = 0; i < fils; ++i) ouvriers_.emplace_back([this] { travailler(); });
  }

  ~Accueil() override {
    shutdown();
    serveur_.accueil_ = nullptr;
    for (const int fd : {reveil_[0], reveil_[1], arret_[0], arret_[1]}) close(fd);
  }

  // Runs httplib's task at once, on the accepting thread: it only calls accueillir.
  void enqueue(std::function<void()> tache) override { tache(); }

  // The server stops: connections waiting for a request are closed, requests whose body is
  // still arriving are given up, and those being answered are finished.
  void shutdown() override {
    {
      std::lock_guard verrou(mutex_);
      if (arrete_) return;
      arrete_ = true;
    }
    const char octet = 0;
    [[maybe_unused]] const ssize_t ecrit = ::write(arret_[1], &octet, 1);
    reveiller();
    pret_.notify_all();
    scrutateur_.join();
    for (auto& ouvrier : ouvriers_) ouvrier.join();
    for (Connexion& connexion : prets_) fermer(connexion);
    for (Connexion& connexion : arrivees_) fermer(connexion);
    prets_.clear();
    arrivees_.clear();
  }

  void accueillir(socket_t prise) {
    if (ouvertes_.load() >= limites_.connexionsMaximales) return refuserLaConnexion(prise);
    ++ouvertes_;
    // httplib writes an answer's headers and its body apart: waiting to join them would hold
    // the body until the client acknowledges the headers, a delay of tens of milliseconds on a
    // kept-alive connection.
    int oui = 1;
    setsockopt(prise, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
    attendreLaRequete(Connexion{prise, {}, Montre::now(), std::nullopt, 0});
  }

 private:
  void reveiller() {
    const char octet = 0;
    [[maybe_unused]] const ssize_t ecrit = ::write(reveil_[1], &octet, 1);
  }

  // Counted out first: once a client sees its connection end, its place is free.
  void fermer(Connexion& connexion) {
    --ouvertes_;
    fermerPrise(connexion.prise);
  }

  // Hands the connection to the workers when its headers are in, else to the polling thread.
  void attendreLaRequete(Connexion connexion) {
    const bool complete = entetesCompletes(connexion.tampon, 0);
    {
      std::lock_guard verrou(mutex_);
      if (arrete_) return fermer(connexion);
      if (complete) {
        prets_.push_back(std::move(connexion));
      } else {
        arrivees_.push_back(std::move(connexion));
      }
    }
    if (complete) {
      pret_.notify_one();
    } else {
      reveiller();
    }
  }

  // The polling thread: receives the headers of every connection that waits for a request.
  void scruter() {
    std::list<Connexion> attente;
    std::vector<pollfd> attentes;
    for (;;) {
      {
        std::lock_guard verrou(mutex_);
        if (arrete_) break;
        attente.splice(attente.end(), arrivees_);
      }
      Instant prochaine = Montre::now() + milliseconds(60'000);
      attentes.assign(1, pollfd{reveil_[0], POLLIN, 0});
      for (const Connexion& connexion : attente) {
        attentes.push_back({connexion.prise, POLLIN, 0});
        prochaine = std::min(prochaine, connexion.echeanceDesEntetes(limites_));
      }
      if (poll(attentes.data(), attentes.size(), attenteJusqua(prochaine, Montre::now())) < 0) {
        // Nothing is known of the connections this time; their deadlines still count.
        for (pollfd& attente : attentes) attente.revents = 0;
        if (errno != EINTR) std::this_thread::sleep_for(milliseconds(10));
      }
      if (attentes[0].revents != 0) {
        char vidange[64];
        while (::read(reveil_[0], vidange, sizeof vidange) > 0) {
        }
      }
      const Instant maintenant = Montre::now();
      std::size_t rang = 1;
      for (auto connexion = attente.begin(); connexion != attente.end(); ++rang) {
        const auto suivante = std::next(connexion);
        switch (recevoirEntetes(*connexion, attentes[rang].revents, maintenant)) {
          case Issue::attend:
            break;
          case Issue::complete:
            attendreLaRequete(std::move(*connexion));
            attente.erase(connexion);
            break;
          case Issue::abandon:
            fermer(*connexion);
            attente.erase(connexion);
            break;
        }
        connexion = suivante;
      }
    }
    for (Connexion& connexion : attente) fermer(connexion);
  }

  enum class Issue { attend, complete, abandon };

  Issue recevoirEntetes(Connexion& connexion, short evenements, Instant maintenant) const {
    if (evenements != 0) {
      const std::size_t avant = connexion.tampon.size();
      connexion.tampon.resize(avant + kMorceau);
      const ssize_t recu =
          recv(connexion.prise, connexion.tampon.data() + avant, kMorceau, MSG_DONTWAIT);
      connexion.tampon.resize(avant + static_cast<std::size_t>(std::max<ssize_t>(recu, 0)));
      if (recu == 0 || (recu < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        return Issue::abandon;
      }
      if (recu > 0 && !connexion.premierOctet) connexion.premierOctet = maintenant;
      if (entetesCompletes(connexion.tampon, avant)) return Issue::complete;
      if (connexion.tampon.size() > kEntetesMaximales) return Issue::abandon;
    }
    return connexion.echeanceDesEntetes(limites_) <= maintenant ? Issue::abandon : Issue::attend;
  }

  // A worker: answers one request at a time, whose headers are in.
  void travailler() {
    for (;;) {
      Connexion connexion{};
      {
        std::unique_lock verrou(mutex_);
        pret_.wait(verrou, [this] { return arrete_ || !prets_.empty(); });
        if (arrete_) return;
        connexion = std::move(prets_.front());
        prets_.pop_front();
      }
      servir(std::move(connexion));
    }
  }

  void servir(Connexion connexion) {
    const Instant debut = connexion.premierOctet.value_or(Montre::now());
    const milliseconds attenteEcriture(serveur_.write_timeout_sec_ * 1000 +
                                       serveur_.write_timeout_usec_ / 1000);
    Flux flux(connexion.prise, std::move(connexion.tampon), debut + limites_.delaiRequete,
              limites_.delaiRequete, attenteEcriture, arret_[0]);
    ++connexion.requetes;
    const bool derniere = connexion.requetes >= limites_.requetesParConnexion;
    bool fermee = false;
    bool reussie = false;
    fermerApres = false;
    try {
      reussie = serveur_.process_request(flux, derniere, fermee, nullptr);
    } catch (...) {
      reussie = false;
    }
    if (!reussie || fermee || derniere || fermerApres || !flux.intact() ||
        serveur_.svr_sock_ == INVALID_SOCKET) {
      return fermer(connexion);
    }
    connexion.tampon = std::move(flux).reste();
    connexion.debutAttente = Montre::now();
    connexion.premierOctet =
        connexion.tampon.empty() ? std::nullopt : std::optional(connexion.debutAttente);
    attendreLaRequete(std::move(connexion));
  }

  ServeurHttp& serveur_;
  const LimitesConnexions limites_;
  int reveil_[2] = {-1, -1};  // wakes the polling thread when a connection arrives
  int arret_[2] = {-1, -1};   // readable for good once the server stops
  std::atomic<std::size_t> ouvertes_{0};
  std::mutex mutex_;
  std::condition_variable pret_;
  bool arrete_ = false;
  std::list<Connexion> arrivees_;  // for the polling thread
  std::deque<Connexion> prets_;    // for the workers
  std::thread scrutateur_;
  std::vector<std::thread> ouvriers_;
};

ServeurHttp::ServeurHttp(LimitesConnexions limites) : limites_(limites) {
  new_task_queue = [this] {
    accueil_ = new Accueil(*this, limites_);
    return accueil_;
  };
  // What the answers announce; the connections are kept accordingly.
  set_keep_alive_max_count(limites_.requetesParConnexion);
  set_keep_alive_timeout(
      std::max<time_t>(1, static_cast<time_t>(limites_.delaiInactivite.count() / 1000)));
}

int ServeurHttp::lier(int port) {
  const int lie =
      port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
  // httplib listens with room for five connections not yet accepted: a page that opens a few
  // more at once would see the extra ones wait a second for the system to try again.
  if (lie > 0) ::listen(svr_sock_, SOMAXCONN);
  return lie;
}

void ServeurHttp::fermerApresLaReponse() { fermerApres = true; }

bool ServeurHttp::process_and_close_socket(socket_t prise) {
  if (accueil_ == nullptr) {
    fermerPrise(prise);
    return false;
  }
  accueil_->accueillir(prise);
  return true;
}

}  // namespace kelvo
