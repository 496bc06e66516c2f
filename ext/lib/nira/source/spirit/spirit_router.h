// get_spirit_router: the one message router that spirits, behaviours and the world map share.
#pragma once

namespace Ivra {
class cMessageRouter;
}

namespace Ivra::Nira {

// Built on first use, apart from the application's router.
cMessageRouter& get_spirit_router();

}  // namespace Ivra::Nira
