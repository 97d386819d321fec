#pragma once

#include "platform/core/Component.h"

namespace citybus {

// Marks where a vehicle's route starts; it carries nothing and does nothing.
class StartPoint : public Component {};

} // namespace citybus
