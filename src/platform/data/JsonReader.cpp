/*
 * Builds a JSON tree from the library's parse events while recording the position of the next
 * value. JsonReaderSax forwards the events to Value, Open and Close, which maintain two parallel
 * stacks: containers_ points at the open containers inside root_, and levels_ holds the index or
 * key reached in each. Pointer turns levels_ into the place named in an error, so the stacks must
 * be pushed and popped together.
 */
#include "platform/data/JsonReader.h"

#include "platform/data/DataFile.h"

namespace citybus {
namespace {

// Keys may hold "/" and "~", which a JSON pointer escapes.
std::string Escaped(const std::string& key) {
  // Each character is replaced in one pass, so the "~" of an inserted escape is not escaped again:
  // "a/b~c" becomes "a~1b~0c".
  std::string escaped;
  for (char c : key) {
    escaped += c == '~' ? "~0" : (c == '/' ? "~1" : std::string(1, c));
  }
  return escaped;
}

} // namespace

// The parser's events, turned into the tree and the current place in it.
struct JsonReaderSax {
  using json = nlohmann::json;
  JsonReader& reader;

  bool null() { return reader.Value(nullptr); }
  bool boolean(bool value) { return reader.Value(value); }
  bool number_integer(json::number_integer_t value) { return reader.Value(value); }
  bool number_unsigned(json::number_unsigned_t value) { return reader.Value(value); }
  bool number_float(json::number_float_t value, const std::string&) { return reader.Value(value); }
  bool string(std::string& value) { return reader.Value(std::move(value)); }
  bool binary(json::binary_t& value) { return reader.Value(json::binary(std::move(value))); }
  bool start_object(std::size_t) { return reader.Open(json::object(), false); }
  bool end_object() { return reader.Close(); }
  bool start_array(std::size_t) { return reader.Open(json::array(), true); }
  bool end_array() { return reader.Close(); }
  bool key(std::string& key) {
    reader.levels_.back().key = key;
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    // 406 is the library's id for a number overflow. levels_ still describes the value being read,
    // because the index advances only after a value is stored.
    if (e.id == 406) {
      throw DataError(reader.label_ + ": " + reader.Pointer() + ": the number " + token +
                      " is too large for any field");
    }
    throw DataError(reader.label_ + ": not valid JSON (" + e.what() + ")");
  }
};

std::string JsonReader::Pointer() const {
  std::string pointer;
  for (const Level& level : levels_) {
    pointer += "/" + (level.array ? std::to_string(level.next) : Escaped(level.key));
  }
  return pointer;
}

bool JsonReader::Value(nlohmann::json value) {
  if (containers_.empty()) {
    root_ = std::move(value);
    return true;
  }
  nlohmann::json& container = *containers_.back();
  Level& level = levels_.back();
  if (level.array) {
    container.push_back(std::move(value));
    ++level.next;
  } else {
    // A repeated key overwrites the earlier value, so the last one wins.
    container[level.key] = std::move(value);
  }
  return true;
}

bool JsonReader::Open(nlohmann::json container, bool array) {
  nlohmann::json* placed = nullptr;
  if (containers_.empty()) {
    root_ = std::move(container);
    placed = &root_;
  } else if (levels_.back().array) {
    containers_.back()->push_back(std::move(container));
    // This pointer into the parent stays valid while the new container is open, since only the
    // innermost container grows; the parent's array is not appended to until Close has popped this
    // one.
    placed = &containers_.back()->back();
  } else {
    placed = &((*containers_.back())[levels_.back().key] = std::move(container));
  }
  containers_.push_back(placed);
  levels_.push_back(Level{array, 0, {}});
  return true;
}

bool JsonReader::Close() {
  containers_.pop_back();
  levels_.pop_back();
  if (!levels_.empty() && levels_.back().array) {
    // The closed container was itself an element, so its parent array moves on only now. Until
    // then an error inside the first element still reads "/0/...".
    ++levels_.back().next;
  }
  return true;
}

nlohmann::json JsonReader::Parse(const std::string& text, const std::string& label) {
  JsonReader reader(label);
  JsonReaderSax sax{reader};
  // The result needs no check: the handlers either return true or throw, so a failed parse leaves
  // as an exception.
  nlohmann::json::sax_parse(text, &sax);
  return std::move(reader.root_);
}

} // namespace citybus
