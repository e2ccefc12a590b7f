#pragma once
// The whole API of the application: every domain's screens, actions, computations and documents.
#include "core/api.hpp"

namespace kelvo {

// Every route of every domain, each under the name its domain file gave it.
Routes routesDeLApplication();

}  // namespace kelvo
