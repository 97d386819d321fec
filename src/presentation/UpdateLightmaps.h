#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

namespace citybus {

// Keeps one renderer's place in the scene's lightmaps: which lightmap it reads and where its
// part of it lies (x and y scale, x and y offset). The place is put back whenever the
// behaviour is enabled.
class UpdateLightmaps : public Behaviour {
public:
  int Index = -1;
  glm::vec4 ScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  glm::vec4 TilingOffset{1.0f, 1.0f, 0.0f, 0.0f};

  void OnEnable() override;

  void ApplyData();
  void GetData();
};

} // namespace citybus
