#pragma once

#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

namespace citybus {

class Material;

// Dresses one renderer in the drive's weather on its first frame: its material slots are
// replaced, in order, by the weather's list.
class MeshReplacer : public Behaviour {
public:
  std::vector<std::shared_ptr<Material>> DayMaterial;
  std::vector<std::shared_ptr<Material>> NightMaterial;
  std::vector<std::shared_ptr<Material>> SnowMaterial;

  void Start() override;

private:
  void Replace(const std::vector<std::shared_ptr<Material>>& materials);
};

} // namespace citybus
