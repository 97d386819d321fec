#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// Marks the boot scene's loading screen; it has no work of its own.
class loadingScreen : public Behaviour {};

} // namespace citybus
