#pragma once

#include "bus/Buses.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

class DataFile;

// How one bus is built and tuned, besides its drive record.
struct BusModel {
  std::string name;
  int index = 0;              // place in the catalogue: the CarIndex of a bus built from it
  int MaxSpeed = 0;           // km/h: above it the forward motor torque is cut
  float MaxSteerAngle = 0.0f; // degrees of front-wheel lock
  float MotorForce = 0.0f;    // N·m, the reverse-torque base
  float TurnForce = 0.0f;     // paddle steering rate base
  float BackToNormalTurnForce = 0.0f;
  float Drag = 0.0f;               // rigid-body drag while braking
  float mass = 0.0f;               // kg
  glm::vec3 size{0.0f};            // m: width, height, length of the body
  glm::vec3 centreOfMass{0.0f};    // m, from the body's origin at road level, centre of the length
  glm::vec3 colour{1.0f};          // body paint
  float wheelRadius = 0.0f;        // m
  float frontAxle = 0.0f;          // m ahead of the origin
  float rearAxle = 0.0f;           // m behind the origin (negative)
  float track = 0.0f;              // m between left and right wheel centres
  float suspensionDistance = 0.0f; // m of travel
  float spring = 0.0f;             // N/m per wheel
  float damper = 0.0f;             // N·s/m per wheel
  float wheelMass = 0.0f;          // kg
};

// The buses of data/buses.json, in garage order: the drive records the driving scene's
// CurrentBusSetting holds, and the models its bus template builds.
class BusCatalogue {
public:
  // Throws DataError naming the file and field of anything the game cannot drive.
  static BusCatalogue Load(const std::filesystem::path& contentDir);
  static BusCatalogue FromData(const DataFile& file);

  const std::vector<Buses>& Records() const { return records_; }
  const std::vector<BusModel>& Models() const { return models_; }
  std::size_t Count() const { return records_.size(); }

private:
  std::vector<Buses> records_;
  std::vector<BusModel> models_;
};

} // namespace citybus
