#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/serial/Fields.h"

namespace engine {

/// A content file that cannot be read. The message names the file, the place in the document
/// (`levels[3].checkpoints[2].position`, or a line and column for bad syntax) and what was
/// expected there.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail::json {

/// Parses `text` and hands its top value to `read`; `source` names the text in errors.
void Read(std::string_view text, std::string_view source, serial::Visit<const serial::InNode> read);
/// The file's whole text; throws JsonError when it cannot be read or is larger than content is.
std::string LoadFile(const std::filesystem::path& file);

}  // namespace detail::json

/// Reads content records from JSON through the same `Fields()` declarations the XML serialiser
/// uses. A record is an object whose members are its fields: a member left out keeps the value of
/// a newly constructed record unless the field is `Required`, a member no field names is an error
/// (a misspelt name would otherwise be lost quietly), null empties an optional field. Lists are
/// arrays; Vector2/3, Quaternion and Color may also be arrays of numbers ([x, y, z],
/// [r, g, b] or [r, g, b, a]). Integers must be whole and in range for their field, enums within
/// their `EnumRange`, floats within float range.
class JsonReader {
 public:
  /// Throws JsonError; never hands back a half-read value.
  template <class T>
  static T FromString(std::string_view json, std::string_view source = "JSON text") {
    T value{};
    auto read = [&](const detail::serial::InNode& root) { detail::serial::Read(root, value); };
    detail::json::Read(json, source, read);
    return value;
  }

  /// Reads the whole file; errors name it as given.
  template <class T>
  static T FromFile(const std::filesystem::path& file) {
    return FromString<T>(detail::json::LoadFile(file), file.string());
  }
};

}  // namespace engine
