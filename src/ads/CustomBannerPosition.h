#pragma once

namespace citybus {

// Where the game asks for its banner.
enum class CustomBannerPosition { BOTTOM = 0, TOP = 1 };

} // namespace citybus
