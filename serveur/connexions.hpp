#pragma once
// How the local server takes its connections. Left to itself, httplib gives each accepted
// connection a thread until the connection ends and reads a request with a timeout between two
// bytes only: twenty clients that each send one header line every few seconds would hold every
// thread, and the window would wait behind them. Here a connection waits for its request's
// headers in one polling thread, against a deadline; a worker thread takes it only once the
// headers are all in, reads the body against the request's deadline, answers, and hands a
// kept-alive connection back to wait for the next request. Connections beyond the cap are
// answered 503 at once and closed.
#include <httplib.h>

#include "serveur/serveur.hpp"

namespace kelvo {

class ServeurHttp : public httplib::Server {
 public:
  explicit ServeurHttp(LimitesConnexions limites);

  // Binds 127.0.0.1 on `port` (0: a free one chosen by the system) and gives the port, or -1.
  int lier(int port);

  // For a handler that answers without reading the request's body: the connection closes after
  // this answer, so that the unread body is never taken for the next request.
  static void fermerApresLaReponse();

 private:
  class Accueil;

  // httplib calls it, from its task queue, with each connection it accepted.
  bool process_and_close_socket(socket_t prise) override;

  LimitesConnexions limites_;
  // The task queue httplib asked for when it began listening, gone once it stops.
  Accueil* accueil_ = nullptr;
};

}  // namespace kelvo
