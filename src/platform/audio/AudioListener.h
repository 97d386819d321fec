#pragma once

#include "platform/core/Component.h"

namespace citybus {

class AudioSystem;

// The ears: 3D sounds are heard from its object's position and facing (x right, y up, z
// ahead). The world has one; with none, the ears sit at the origin facing +z.
class AudioListener : public Component {
public:
  ~AudioListener() override;

protected:
  void OnEnterWorld() override;
  void OnLeaveWorld() override;

private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

} // namespace citybus
