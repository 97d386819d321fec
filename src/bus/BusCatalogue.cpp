#include "bus/BusCatalogue.h"

#include "platform/data/DataFile.h"

namespace citybus {
namespace {

// The speed bonus of a fully upgraded bus, added to both its top speed and its gears.
constexpr int kMaxSpeedBonus = 25;

// The ranges a bus must lie in for the drive model and the physics to stay sane: units as in
// BusModel, wide enough for any real bus.
constexpr double kMaxMass = 40000.0;    // kg
constexpr double kMaxTorque = 100000.0; // N·m
constexpr int kMaxBrake = 1000000;      // N·m
constexpr int kMaxGearSpeed = 1000;     // km/h
constexpr double kMaxLength = 30.0;     // m
constexpr double kMaxSteerLock = 90.0;  // degrees
constexpr double kMaxTurnRate = 1000.0;
constexpr double kMaxSpring = 1.0e8; // N/m
constexpr double kMaxDamper = 1.0e7; // N·s/m

float Above0(const DataFile& file, const std::string& pointer, double maximum) {
  return static_cast<float>(file.NumberAbove(pointer, 0.0, maximum));
}

glm::vec3 Vector(const DataFile& file, const std::string& pointer, double minimum, double maximum) {
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    v[i] = static_cast<float>(file.Number(pointer + "/" + std::to_string(i), minimum, maximum));
  }
  return v;
}

std::vector<Gears> ReadGears(const DataFile& file, const std::string& bus, int maxSpeed) {
  const std::string pointer = bus + "/Gears";
  const nlohmann::json& gears =
      file.Root().at(nlohmann::json::json_pointer(bus)).value("Gears", nlohmann::json());
  if (!gears.is_array() || gears.size() < 2) {
    file.Fail(pointer, "expected a list of at least 2 gears (the last is a ceiling)");
  }
  std::vector<Gears> table;
  for (std::size_t i = 0; i < gears.size(); ++i) {
    const std::string at = pointer + "/" + std::to_string(i);
    Gears gear{file.WholeNumber(at + "/gearNo", 0),
               file.WholeNumber(at + "/speed", 0, kMaxGearSpeed),
               file.WholeNumber(at + "/gearTorque", 0, static_cast<int>(kMaxTorque))};
    if (i == 0 && gear.speed != 0) {
      file.Fail(at + "/speed", "gear 0 must engage at 0 km/h");
    }
    if (i > 0 && gear.speed <= table.back().speed) {
      file.Fail(at + "/speed", "gear speeds must rise strictly from gear to gear");
    }
    table.push_back(gear);
  }
  // The last gear is never engaged: it must lie above every speed the motor can reach, even
  // with the top-speed bonus that also raises the gears.
  if (table.back().speed <= maxSpeed) {
    file.Fail(pointer + "/" + std::to_string(table.size() - 1) + "/speed",
              "the last gear must lie above MaxSpeed (" + std::to_string(maxSpeed) + " + " +
                  std::to_string(kMaxSpeedBonus) + " upgraded)");
  }
  return table;
}

BusModel ReadModel(const DataFile& file, const std::string& at) {
  BusModel m;
  m.name = file.String(at + "/name");
  m.MaxSpeed = file.WholeNumber(at + "/MaxSpeed", 1, kMaxGearSpeed - kMaxSpeedBonus - 1);
  m.MaxSteerAngle = Above0(file, at + "/MaxSteerAngle", kMaxSteerLock);
  m.MotorForce = Above0(file, at + "/MotorForce", kMaxTorque);
  m.TurnForce = Above0(file, at + "/TurnForce", kMaxTurnRate);
  m.BackToNormalTurnForce = Above0(file, at + "/BackToNormalTurnForce", kMaxTurnRate);
  m.Drag = static_cast<float>(file.Number(at + "/Drag", 0.0, 100.0));
  m.mass = static_cast<float>(file.Number(at + "/body/mass", 500.0, kMaxMass));
  m.size = Vector(file, at + "/body/size", 0.0, kMaxLength);
  m.centreOfMass = Vector(file, at + "/body/centreOfMass", -kMaxLength, kMaxLength);
  m.colour = Vector(file, at + "/body/colour", 0.0, 1.0);
  m.wheelRadius = Above0(file, at + "/wheels/radius", 3.0);
  m.frontAxle = Above0(file, at + "/wheels/frontAxle", kMaxLength);
  m.rearAxle = static_cast<float>(file.Number(at + "/wheels/rearAxle", -kMaxLength, kMaxLength));
  if (m.rearAxle >= 0.0f) {
    file.Fail(at + "/wheels/rearAxle", "expected a number < 0 (behind the origin)");
  }
  m.track = Above0(file, at + "/wheels/track", kMaxLength);
  m.suspensionDistance = Above0(file, at + "/wheels/suspensionDistance", 3.0);
  m.spring = Above0(file, at + "/wheels/spring", kMaxSpring);
  m.damper = Above0(file, at + "/wheels/damper", kMaxDamper);
  m.wheelMass = Above0(file, at + "/wheels/mass", 5000.0);
  for (int i = 0; i < 3; ++i) {
    if (!(m.size[i] > 0.0f)) {
      file.Fail(at + "/body/size/" + std::to_string(i), "expected a number > 0");
    }
  }
  return m;
}

} // namespace

BusCatalogue BusCatalogue::Load(const std::filesystem::path& contentDir) {
  return FromData(DataFile::Load(contentDir, "buses.json"));
}

BusCatalogue BusCatalogue::FromData(const DataFile& file) {
  const nlohmann::json::json_pointer list("/buses");
  if (!file.Root().contains(list) || !file.Root().at(list).is_array() ||
      file.Root().at(list).empty()) {
    file.Fail("/buses", "expected a list of at least one bus (the first is the starter bus)");
  }
  BusCatalogue catalogue;
  for (std::size_t i = 0; i < file.Root().at(list).size(); ++i) {
    const std::string at = "/buses/" + std::to_string(i);
    BusModel model = ReadModel(file, at);
    model.index = static_cast<int>(i);
    Buses record;
    record.BusNo = file.WholeNumber(at + "/BusNo", 0);
    record.DefaultBrakeForce = file.WholeNumber(at + "/DefaultBrakeForce", 0, kMaxBrake);
    record.Gears = ReadGears(file, at, model.MaxSpeed);
    record.MaxSteerAngle = model.MaxSteerAngle;
    record.TurnForce = model.TurnForce;
    record.BackToNormalTurnForce = model.BackToNormalTurnForce;
    catalogue.records_.push_back(std::move(record));
    catalogue.models_.push_back(std::move(model));
  }
  return catalogue;
}

} // namespace citybus
