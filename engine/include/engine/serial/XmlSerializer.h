#pragma once

#include <pugixml.hpp>

#include <concepts>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// One public field of a serialisable record: its element name and its member.
template <class T, class M>
struct Field {
  const char* name;
  M T::*member;
};
template <class T, class M>
Field(const char*, M T::*) -> Field<T, M>;

/// The field list of a record. A type marks itself serialisable by declaring
///   static constexpr auto Fields() { return std::tuple{Field{"speed", &Bike::speed}, ...}; }
/// Types that cannot be changed specialise this template instead.
template <class T>
struct XmlFields {
  static constexpr auto Get() requires requires { T::Fields(); }
  { return T::Fields(); }
};

template <>
struct XmlFields<Vector2> {
  static constexpr auto Get() { return std::tuple{Field{"x", &Vector2::x}, Field{"y", &Vector2::y}}; }
};
template <>
struct XmlFields<Vector3> {
  static constexpr auto Get() {
    return std::tuple{Field{"x", &Vector3::x}, Field{"y", &Vector3::y}, Field{"z", &Vector3::z}};
  }
};
template <>
struct XmlFields<Quaternion> {
  static constexpr auto Get() {
    return std::tuple{Field{"x", &Quaternion::x}, Field{"y", &Quaternion::y}, Field{"z", &Quaternion::z},
                      Field{"w", &Quaternion::w}};
  }
};
template <>
struct XmlFields<Color> {
  static constexpr auto Get() {
    return std::tuple{Field{"r", &Color::r}, Field{"g", &Color::g}, Field{"b", &Color::b},
                      Field{"a", &Color::a}};
  }
};

/// A type the serialiser can write as a record and read back as a new, default-constructed object.
template <class T>
concept XmlSerializable = std::is_default_constructible_v<T> && requires {
  XmlFields<T>::Get();
};

/// A document that cannot be read: malformed XML (with the parser's description), another
/// root element, or a value of the wrong form or out of range.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail::xml {

std::string RootName(const std::type_info& type);
void Save(const pugi::xml_document& doc, std::ostream& out);
/// Throws XmlError with the parser's description when the text is not well-formed.
void Load(pugi::xml_document& doc, std::istream& in);
pugi::xml_node Root(const pugi::xml_document& doc, const std::string& name);

void WriteText(pugi::xml_node node, std::string_view text);
void WriteBool(pugi::xml_node node, bool value);
void WriteSigned(pugi::xml_node node, long long value);
void WriteUnsigned(pugi::xml_node node, unsigned long long value);
void WriteFloat(pugi::xml_node node, float value);
void WriteDouble(pugi::xml_node node, double value);

std::string ReadText(pugi::xml_node node);
bool ReadBool(pugi::xml_node node);
long long ReadSigned(pugi::xml_node node, long long min, long long max);
unsigned long long ReadUnsigned(pugi::xml_node node, unsigned long long max);
float ReadFloat(pugi::xml_node node);
double ReadDouble(pugi::xml_node node);

inline constexpr const char* kItem = "item";

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

template <class V>
void Write(pugi::xml_node node, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    WriteBool(node, value);
  } else if constexpr (std::is_enum_v<V>) {
    Write(node, static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    WriteSigned(node, value);
  } else if constexpr (std::is_integral_v<V>) {
    WriteUnsigned(node, value);
  } else if constexpr (std::is_same_v<V, float>) {
    WriteFloat(node, value);
  } else if constexpr (std::is_same_v<V, double>) {
    WriteDouble(node, value);
  } else if constexpr (std::is_same_v<V, std::string>) {
    WriteText(node, value);
  } else if constexpr (IsVector<V>::value) {
    for (const auto& item : value) Write(node.append_child(kItem), item);
  } else if constexpr (XmlSerializable<V>) {
    std::apply(
        [&](const auto&... field) { (Write(node.append_child(field.name), value.*field.member), ...); },
        XmlFields<V>::Get());
  } else {
    static_assert(kUnsupported<V>, "XmlSerializer cannot write this field type");
  }
}

template <class V>
void Read(pugi::xml_node node, V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    value = ReadBool(node);
  } else if constexpr (std::is_enum_v<V>) {
    std::underlying_type_t<V> raw{};
    Read(node, raw);
    value = static_cast<V>(raw);
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    value = static_cast<V>(ReadSigned(node, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
  } else if constexpr (std::is_integral_v<V>) {
    value = static_cast<V>(ReadUnsigned(node, std::numeric_limits<V>::max()));
  } else if constexpr (std::is_same_v<V, float>) {
    value = ReadFloat(node);
  } else if constexpr (std::is_same_v<V, double>) {
    value = ReadDouble(node);
  } else if constexpr (std::is_same_v<V, std::string>) {
    value = ReadText(node);
  } else if constexpr (IsVector<V>::value) {
    // The list in the document replaces whatever the new object started with.
    value.clear();
    for (pugi::xml_node item : node.children(kItem)) {
      typename V::value_type element{};
      Read(item, element);
      value.push_back(std::move(element));
    }
  } else if constexpr (XmlSerializable<V>) {
    // Fields missing from the document keep the values of a newly constructed object.
    auto readField = [&](const auto& field) {
      if (pugi::xml_node child = node.child(field.name)) Read(child, value.*field.member);
    };
    std::apply([&](const auto&... field) { (readField(field), ...); }, XmlFields<V>::Get());
  } else {
    static_assert(kUnsupported<V>, "XmlSerializer cannot read this field type");
  }
}

}  // namespace detail::xml

/// Writes the public fields of a record as an XML document and reads a new object back.
/// Numbers, bools, strings, enums (as their integer), Vector2/3, Quaternion, Color, nested
/// records and std::vector lists; floats are written with the shortest text that reads back
/// to the same bits. The root element is named after the type.
class XmlSerializer {
 public:
  template <XmlSerializable T>
  static void Serialize(std::ostream& out, const T& value) {
    pugi::xml_document doc;
    detail::xml::Write(doc.append_child(detail::xml::RootName(typeid(T)).c_str()), value);
    detail::xml::Save(doc, out);
  }

  /// Throws XmlError for a document that cannot be read; never leaves a half-read object behind.
  template <XmlSerializable T>
  static T Deserialize(std::istream& in) {
    pugi::xml_document doc;
    detail::xml::Load(doc, in);
    T value{};
    detail::xml::Read(detail::xml::Root(doc, detail::xml::RootName(typeid(T))), value);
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
