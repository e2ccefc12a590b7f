#pragma once
// The run loop when there is no window: wait for SIGTERM or SIGINT, answer the instance
// socket meanwhile.
#include <functional>

namespace kelvo {

class CanalInstance;

// Catches SIGTERM and SIGINT for attendreArret, in whichever thread they land: libraries start
// threads of their own before main (WebKit's allocator does), so blocking the signals in our
// threads could never keep them from the default action. Raises ErreurMetier on failure.
void intercepterSignauxDArret();

// Returns once SIGTERM or SIGINT has been caught since intercepterSignauxDArret (a signal caught
// before the call is not lost). Calls surMontrer each time the canal (may be null) brings a
// "montrer".
void attendreArret(CanalInstance* canal, const std::function<void()>& surMontrer);

}  // namespace kelvo
