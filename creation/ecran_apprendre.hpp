#pragma once
// The "Apprendre" screen, open to every role: the learning cards with those already read, and
// the printable user guide.
//   GET  /api/ecrans/apprendre            → vueApprendre (see creation/apprendre.hpp)
//   POST /api/actions/marquerFicheLue     {id} → {lues, nombreLues}
//   POST /api/documents/guide             {} → {html, reference, kind}
#include "core/api.hpp"

namespace kelvo {

void enregistrerRoutesApprendre(Routes& routes);

}  // namespace kelvo
