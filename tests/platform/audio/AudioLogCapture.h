#pragma once

#include "support/LogCapture.h"

namespace citybus::audio_test {

// Every line the "audio" logger writes, at every level, while it lives.
class AudioLogCapture : public testing::LogCapture {
public:
  AudioLogCapture() : testing::LogCapture("audio") {}
};

} // namespace citybus::audio_test
