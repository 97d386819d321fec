/*
 * Loads the list of buses from buses.json and checks it while reading, so a bad value is reported
 * with its place in the file. FromData walks the list, and for each bus ReadModel reads the body,
 * wheels and forces before ReadGears checks the gear table against that bus's top speed. The
 * results go into two lists, records and models, that share one order.
 */
#include "bus/BusCatalogue.h"

#include "platform/data/DataFile.h"

namespace citybus {
namespace {

// The speed bonus of a fully upgraded bus, added to both its top speed and its gears.
constexpr int kMaxSpeedBonus = 25;

// Written as a negated test so that NaN is refused too, which `value <= 0.0` would let through.
float PositiveNumber(const DataFile& file, const std::string& pointer) {
  const double value = file.Number(pointer);
  if (!(value > 0.0)) {
    file.Fail(pointer, "expected a number > 0");
  }
  return static_cast<float>(value);
}

// Takes elements 0, 1 and 2 of a JSON array; signs are not checked here, so a caller that needs
// positive parts must test them.
glm::vec3 Vector(const DataFile& file, const std::string& pointer) {
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    v[i] = static_cast<float>(file.Number(pointer + "/" + std::to_string(i)));
  }
  return v;
}

std::vector<Gears> ReadGears(const DataFile& file, const std::string& bus, int maxSpeed) {
  const std::string pointer = bus + "/Gears";
  // An absent table comes back as null, fails the array test below and gets the same message as
  // one that is too short.
  const nlohmann::json& gears =
      file.Root().at(nlohmann::json::json_pointer(bus)).value("Gears", nlohmann::json());
  if (!gears.is_array() || gears.size() < 2) {
    file.Fail(pointer, "expected a list of at least 2 gears (the last is a ceiling)");
  }
  std::vector<Gears> table;
  for (std::size_t i = 0; i < gears.size(); ++i) {
    const std::string at = pointer + "/" + std::to_string(i);
    Gears gear{file.WholeNumber(at + "/gearNo", 0), file.WholeNumber(at + "/speed", 0),
               file.WholeNumber(at + "/gearTorque", 0)};
    if (i == 0 && gear.speed != 0) {
      file.Fail(at + "/speed", "gear 0 must engage at 0 km/h");
    }
    // Equal speeds are refused as well: 0, 20, 20 fails at gear 2. The index test keeps back() off
    // an empty table.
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
  m.MaxSpeed = file.WholeNumber(at + "/MaxSpeed", 1);
  m.MaxSteerAngle = PositiveNumber(file, at + "/MaxSteerAngle");
  m.MotorForce = PositiveNumber(file, at + "/MotorForce");
  m.TurnForce = PositiveNumber(file, at + "/TurnForce");
  m.BackToNormalTurnForce = PositiveNumber(file, at + "/BackToNormalTurnForce");
  // Drag may be zero or negative as far as this reader is concerned; it is not put through
  // PositiveNumber.
  m.Drag = static_cast<float>(file.Number(at + "/Drag"));
  m.mass = PositiveNumber(file, at + "/body/mass");
  m.size = Vector(file, at + "/body/size");
  m.centreOfMass = Vector(file, at + "/body/centreOfMass");
  m.colour = Vector(file, at + "/body/colour");
  m.wheelRadius = PositiveNumber(file, at + "/wheels/radius");
  m.frontAxle = PositiveNumber(file, at + "/wheels/frontAxle");
  // Axle positions are measured along the bus from its origin, so the front one must be positive
  // and the rear one negative.
  m.rearAxle = static_cast<float>(file.Number(at + "/wheels/rearAxle"));
  if (m.rearAxle >= 0.0f) {
    file.Fail(at + "/wheels/rearAxle", "expected a number < 0 (behind the origin)");
  }
  m.track = PositiveNumber(file, at + "/wheels/track");
  m.suspensionDistance = PositiveNumber(file, at + "/wheels/suspensionDistance");
  m.spring = PositiveNumber(file, at + "/wheels/spring");
  m.damper = PositiveNumber(file, at + "/wheels/damper");
  m.wheelMass = PositiveNumber(file, at + "/wheels/mass");
  // The size needs its own test because Vector accepts any number, as the centre of mass requires.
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
    // The position in the list, which is separate from the BusNo read from the file; the two need
    // not agree.
    model.index = static_cast<int>(i);
    Buses record;
    record.BusNo = file.WholeNumber(at + "/BusNo", 0);
    record.DefaultBrakeForce = file.WholeNumber(at + "/DefaultBrakeForce", 0);
    // Needs the model's MaxSpeed, so the model has to be read first.
    record.Gears = ReadGears(file, at, model.MaxSpeed);
    record.MaxSteerAngle = model.MaxSteerAngle;
    record.TurnForce = model.TurnForce;
    record.BackToNormalTurnForce = model.BackToNormalTurnForce;
    // Both lists grow together, so one index finds the record and the model of the same bus. The
    // moves come last because the record copies its steering values from the model.
    catalogue.records_.push_back(std::move(record));
    catalogue.models_.push_back(std::move(model));
  }
  return catalogue;
}

} // namespace citybus
