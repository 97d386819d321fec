#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace citybus {

// Parses JSON text while keeping track of where it is, so that a number too large for any field
// ("1e400") is refused naming its place ("/buses/0/body/mass") rather than the parser's token.
class JsonReader {
public:
  // Throws DataError "<label>: <pointer>: <problem>" or "<label>: not valid JSON (...)".
  static nlohmann::json Parse(const std::string& text, const std::string& label);

private:
  struct Level {
    bool array = false;
    std::size_t next = 0; // in an array: the index of the next value
    std::string key;      // in an object: the key of the next value
  };

  explicit JsonReader(std::string label) : label_(std::move(label)) {}

  std::string Pointer() const;
  bool Value(nlohmann::json value);
  bool Open(nlohmann::json container, bool array);
  bool Close();

  friend struct JsonReaderSax;

  std::string label_;
  nlohmann::json root_;
  std::vector<nlohmann::json*> containers_;
  std::vector<Level> levels_;
};

} // namespace citybus
