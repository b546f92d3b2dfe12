#pragma once

#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/serial/Fields.h"

namespace engine {

/// A type the serialiser can write as a record and read back as a new, default-constructed object.
template <class T>
concept XmlSerializable = Record<T>;

/// A document that cannot be read: malformed XML (with the parser's description), another
/// root element, a value of the wrong form or out of range, or a required field missing.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail::xml {

/// Writes a document whose root element is named after `type`, filled by `write`.
void Save(std::ostream& out, const std::type_info& type, serial::Visit<serial::OutNode> write);
/// Parses the text and hands the root element to `read`; throws XmlError when the text is not
/// well-formed or the root is not named after `type`.
void Load(std::istream& in, const std::type_info& type, serial::Visit<const serial::InNode> read);

}  // namespace detail::xml

/// Writes the public fields of a record as an XML document and reads a new object back.
/// Numbers, bools, strings, enums (as their integer), Vector2/3, Quaternion, Color, nested
/// records, optional fields and std::vector lists; floats are written with the shortest text that
/// reads back to the same bits. The root element is named after the type; lists hold <item>s.
class XmlSerializer {
 public:
  /// Throws XmlError when the stream fails or a string holds a NUL character, which XML cannot hold.
  template <XmlSerializable T>
  static void Serialize(std::ostream& out, const T& value) {
    auto write = [&](detail::serial::OutNode& root) { detail::serial::Write(root, value); };
    detail::xml::Save(out, typeid(T), write);
  }

  /// Throws XmlError for a document that cannot be read; never leaves a half-read object behind.
  template <XmlSerializable T>
  static T Deserialize(std::istream& in) {
    T value{};
    auto read = [&](const detail::serial::InNode& root) { detail::serial::Read(root, value); };
    detail::xml::Load(in, typeid(T), read);
    return value;
  }

  template <XmlSerializable T>
  static std::string ToString(const T& value) {
    std::ostringstream out;
    Serialize(out, value);
    return std::move(out).str();
  }

  template <XmlSerializable T>
  static T FromString(std::string_view xml) {
    std::istringstream in{std::string(xml)};
    return Deserialize<T>(in);
  }
};

}  // namespace engine
