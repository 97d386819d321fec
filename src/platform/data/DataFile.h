#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace citybus {

// A content file that fails to load or validate; the message names the file and the field,
// e.g. "data/reminders.json: /Content/3: expected a string".
class DataError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One JSON file of the game's content (data/*.json), read with checks that name what is wrong.
class DataFile {
public:
  // Reads and parses <contentDir>/<name>; throws DataError when it is missing or not JSON.
  static DataFile Load(const std::filesystem::path& contentDir, const std::string& name);
  DataFile(std::string label, nlohmann::json root)
      : label_(std::move(label)), root_(std::move(root)) {}

  const std::string& Label() const { return label_; }
  const nlohmann::json& Root() const { return root_; }

  // Each takes a JSON pointer ("/levels/3/time") and throws DataError when the value is missing
  // or of the wrong kind.
  std::string String(const std::string& pointer) const;
  int WholeNumber(const std::string& pointer, int minimum) const;
  double Number(const std::string& pointer) const;
  // A value within its field's range, both ends included: "expected a whole number from 0 to
  // 15" or "expected a number from 500 to 40000" when it is not.
  int WholeNumber(const std::string& pointer, int minimum, int maximum) const;
  double Number(const std::string& pointer, double minimum, double maximum) const;
  // Above minimum (not equal to it), at most maximum: "expected a number above 0 and at most 3".
  double NumberAbove(const std::string& pointer, double minimum, double maximum) const;
  std::vector<std::string> Strings(const std::string& pointer, std::size_t minimumCount) const;

  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const;

private:
  const nlohmann::json& At(const std::string& pointer) const;

  std::string label_;
  nlohmann::json root_;
};

} // namespace citybus
