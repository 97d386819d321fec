/*
 * Loads a JSON file whole and hands out its values through typed getters that report failures as
 * DataError. The getters look values up through At, then check kind and range before converting,
 * so a wrong value is refused rather than coerced. Fail builds the message from the label, the
 * pointer and the problem, and by throwing it ends the getter that called it.
 */
#include "platform/data/DataFile.h"

#include "platform/data/JsonReader.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace citybus {

DataFile DataFile::Load(const std::filesystem::path& contentDir, const std::string& name) {
  const std::string label = "data/" + name;
  std::ifstream in(contentDir / name, std::ios::binary);
  if (!in) {
    throw DataError(label + ": cannot be read from " + (contentDir / name).string());
  }
  std::stringstream text;
  text << in.rdbuf();
  return DataFile(label, JsonReader::Parse(text.str(), label));
}

void DataFile::Fail(const std::string& pointer, const std::string& problem) const {
  throw DataError(label_ + ": " + pointer + ": " + problem);
}

// The returned reference points into root_, so it lives no longer than this DataFile. A non-empty
// pointer must start with "/", or the json_pointer constructor throws the library's own exception
// instead of DataError.
const nlohmann::json& DataFile::At(const std::string& pointer) const {
  const nlohmann::json::json_pointer where(pointer);
  // Asked first so that a missing value is reported with the file's label, not as the library's
  // out_of_range.
  if (!root_.contains(where)) {
    Fail(pointer, "missing");
  }
  return root_.at(where);
}

std::string DataFile::String(const std::string& pointer) const {
  const nlohmann::json& value = At(pointer);
  if (!value.is_string()) {
    Fail(pointer, "expected a string");
  }
  return value.get<std::string>();
}

int DataFile::WholeNumber(const std::string& pointer, int minimum) const {
  const nlohmann::json& value = At(pointer);
  // The kind is tested before get is called. A number written as 3.0 is stored as floating point
  // and is refused here.
  if (!value.is_number_integer() || value.get<long long>() < minimum ||
      value.get<long long>() > INT32_MAX) {
    Fail(pointer, "expected a whole number ≥ " + std::to_string(minimum));
  }
  return value.get<int>();
}

double DataFile::Number(const std::string& pointer) const {
  const nlohmann::json& value = At(pointer);
  // Integers pass too, so 3 in the file is returned as 3.0.
  if (!value.is_number()) {
    Fail(pointer, "expected a number");
  }
  return value.get<double>();
}

int DataFile::WholeNumber(const std::string& pointer, int minimum, int maximum) const {
  const nlohmann::json& value = At(pointer);
  bool inRange = false;
  if (value.is_number_unsigned()) {
    // Compared as what it is: a value past the signed range must not wrap into this one.
    const std::uint64_t number = value.get<std::uint64_t>();
    // The INT32_MAX test comes first and makes the casts after it lossless: 4294967301 fails here
    // and never reaches them.
    inRange = number <= static_cast<std::uint64_t>(INT32_MAX) &&
              static_cast<long long>(number) >= minimum &&
              static_cast<long long>(number) <= maximum;
  } else if (value.is_number_integer()) {
    // The parser stores non-negative integers as unsigned, so in a parsed file this branch serves
    // the negative ones, such as -5 in a range from -10 to 10.
    const long long number = value.get<long long>();
    inRange = number >= minimum && number <= maximum;
  }
  if (!inRange) {
    Fail(pointer, fmt::format("expected a whole number from {} to {}", minimum, maximum));
  }
  return value.get<int>();
}

double DataFile::Number(const std::string& pointer, double minimum, double maximum) const {
  const double value = Number(pointer);
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused as
  // well.
  if (!(value >= minimum && value <= maximum)) {
    Fail(pointer, fmt::format("expected a number from {} to {}", minimum, maximum));
  }
  return value;
}

double DataFile::NumberAbove(const std::string& pointer, double minimum, double maximum) const {
  const double value = Number(pointer);
  if (!(value > minimum && value <= maximum)) {
    Fail(pointer, fmt::format("expected a number above {} and at most {}", minimum, maximum));
  }
  return value;
}

std::vector<std::string> DataFile::Strings(const std::string& pointer,
                                           std::size_t minimumCount) const {
  const nlohmann::json& value = At(pointer);
  if (!value.is_array() || value.size() < minimumCount) {
    Fail(pointer, "expected a list of at least " + std::to_string(minimumCount) + " strings");
  }
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Going through String with the element's own pointer makes the error name the entry, such as
    // "/Content/3", rather than the list.
    strings.push_back(String(pointer + "/" + std::to_string(i)));
  }
  return strings;
}

} // namespace citybus
