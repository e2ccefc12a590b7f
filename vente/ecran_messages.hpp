#pragma once
// The customer messages screen (module "messages"): GET ecrans/messages, the computation of the
// recipients and the preview as the user edits (calculs/messagesClients), and the preparation of
// a lot (actions/preparerLot), which answers the lot file for the host and the texts of its QR
// codes, each drawn when shown (calculs/codeQr).
#include "core/api.hpp"

namespace kelvo {

// The longest text a user may type for a message.
inline constexpr std::size_t kLongueurTexteSms = 2000;

void enregistrerRoutesMessages(Routes& routes);

}  // namespace kelvo
