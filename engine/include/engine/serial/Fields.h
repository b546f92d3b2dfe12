#pragma once

#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// One public field of a record: its name in a document, its member, and whether a document
/// must name it (a field left out otherwise keeps the value of a newly constructed record).
template <class T, class M>
struct Field {
  const char* name;
  M T::*member;
  bool required = false;
};
template <class T, class M>
Field(const char*, M T::*) -> Field<T, M>;
template <class T, class M>
Field(const char*, M T::*, bool) -> Field<T, M>;

/// A field every document must name.
template <class T, class M>
constexpr Field<T, M> Required(const char* name, M T::*member) {
  return {name, member, true};
}

/// The field list of a record. A type marks itself readable and writable by declaring
///   static constexpr auto Fields() { return std::tuple{Field{"speed", &Bike::speed}, ...}; }
/// Types that cannot be changed specialise this template instead. The XML serialiser and the
/// JSON reader both go through it, so a record is declared once for either format.
template <class T>
struct RecordFields {
  static constexpr auto Get()
    requires requires { T::Fields(); }
  {
    return T::Fields();
  }
};

template <>
struct RecordFields<Vector2> {
  static constexpr auto Get() { return std::tuple{Field{"x", &Vector2::x}, Field{"y", &Vector2::y}}; }
};
template <>
struct RecordFields<Vector3> {
  static constexpr auto Get() {
    return std::tuple{Field{"x", &Vector3::x}, Field{"y", &Vector3::y}, Field{"z", &Vector3::z}};
  }
};
template <>
struct RecordFields<Quaternion> {
  static constexpr auto Get() {
    return std::tuple{Field{"x", &Quaternion::x}, Field{"y", &Quaternion::y}, Field{"z", &Quaternion::z},
                      Field{"w", &Quaternion::w}};
  }
};
template <>
struct RecordFields<Color> {
  static constexpr auto Get() {
    return std::tuple{Field{"r", &Color::r}, Field{"g", &Color::g}, Field{"b", &Color::b},
                      Field{"a", &Color::a}};
  }
};

/// Small math records a document may also give as a list of numbers in field order
/// ([1, 2, 3] for a Vector3); `minItems` of them at least, the rest keep their defaults.
template <class T>
struct ListForm {
  static constexpr std::size_t minItems = 0;  // 0: only the named form
};
template <>
struct ListForm<Vector2> {
  static constexpr std::size_t minItems = 2;
};
template <>
struct ListForm<Vector3> {
  static constexpr std::size_t minItems = 3;
};
template <>
struct ListForm<Quaternion> {
  static constexpr std::size_t minItems = 4;
};
template <>
struct ListForm<Color> {
  static constexpr std::size_t minItems = 3;  // alpha defaults to 1
};

/// The values an enum may take, for readers to reject the rest. Specialise it for every enum a
/// document may hold:
///   template <> struct engine::EnumRange<Mode> { static constexpr Mode first = Mode::Ground, last = Mode::Fly; };
/// An enum without one is read as its underlying integer when that type is fixed; one without a
/// fixed type must declare its range (any other value would be undefined behaviour).
template <class E>
struct EnumRange;

/// A type the readers can fill field by field and the XML serialiser can write.
template <class T>
concept Record = std::is_default_constructible_v<T> && requires { RecordFields<T>::Get(); };

namespace detail::serial {

template <class T>
concept HasEnumRange = requires {
  { EnumRange<T>::first } -> std::convertible_to<T>;
  { EnumRange<T>::last } -> std::convertible_to<T>;
};
template <class T>
concept FixedEnum = std::is_enum_v<T> && requires(std::underlying_type_t<T> raw) { T{raw}; };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

/// A call to a caller's lambda through one pointer pair: no allocation, no std::function.
template <class Node>
class Visit {
 public:
  template <class F>
  Visit(F& f) : m_target(&f), m_call([](void* t, Node& n) { (*static_cast<F*>(t))(n); }) {}  // NOLINT
  void operator()(Node& node) const { m_call(m_target, node); }

 private:
  void* m_target;
  void (*m_call)(void*, Node&);
};

/// One node of a document being read, in whatever format. A failing read throws the format's
/// error, naming where in the document it happened and what was expected.
class InNode {
 public:
  virtual ~InNode() = default;
  virtual bool ReadBool() const = 0;
  virtual long long ReadSigned(long long min, long long max) const = 0;
  virtual unsigned long long ReadUnsigned(unsigned long long max) const = 0;
  virtual float ReadFloat() const = 0;
  virtual double ReadDouble() const = 0;
  virtual std::string ReadText() const = 0;
  /// An explicit "no value" (JSON null); an optional field reads it as empty.
  virtual bool IsNull() const { return false; }

  /// Checks that the node can hold a record's fields; `listItems` > 0 says the record also has a
  /// list form of that many items (for the message when the node is neither).
  virtual void BeginRecord(std::size_t listItems) const = 0;
  /// Visits the member `name` of a record; false when the document has none.
  virtual bool Member(std::string_view name, Visit<const InNode> visit) const = 0;
  /// After the fields were read: a strict format rejects members no field names.
  virtual void EndRecord(const std::string_view* /*names*/, std::size_t /*count*/) const {}
  [[noreturn]] virtual void Missing(std::string_view name) const = 0;

  /// Whether the node is a list (for the list form of small records).
  virtual bool IsList() const = 0;
  /// The number of items; throws when the node is not a list.
  virtual std::size_t ListSize() const = 0;
  /// Visits every item in order.
  virtual void Items(Visit<const InNode> visit) const = 0;
  /// A list form with a wrong number of items.
  [[noreturn]] virtual void BadListSize(std::size_t min, std::size_t max) const = 0;
};

/// One node of a document being written.
class OutNode {
 public:
  virtual ~OutNode() = default;
  virtual void WriteBool(bool value) = 0;
  virtual void WriteSigned(long long value) = 0;
  virtual void WriteUnsigned(unsigned long long value) = 0;
  virtual void WriteFloat(float value) = 0;
  virtual void WriteDouble(double value) = 0;
  virtual void WriteText(std::string_view text) = 0;
  virtual void Member(std::string_view name, Visit<OutNode> visit) = 0;
  virtual void Item(Visit<OutNode> visit) = 0;
};

template <class V>
void Write(OutNode& node, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    node.WriteBool(value);
  } else if constexpr (std::is_enum_v<V>) {
    Write(node, static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    node.WriteSigned(value);
  } else if constexpr (std::is_integral_v<V>) {
    node.WriteUnsigned(value);
  } else if constexpr (std::is_same_v<V, float>) {
    node.WriteFloat(value);
  } else if constexpr (std::is_same_v<V, double>) {
    node.WriteDouble(value);
  } else if constexpr (std::is_same_v<V, std::string>) {
    node.WriteText(value);
  } else if constexpr (IsVector<V>::value) {
    for (const auto& item : value) {
      auto write = [&](OutNode& child) { Write(child, item); };
      node.Item(write);
    }
  } else if constexpr (Record<V>) {
    auto writeField = [&](const auto& field) {
      const auto& member = value.*field.member;
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (IsOptional<M>::value) {
        if (!member) return;  // an empty optional leaves its field out
        auto write = [&](OutNode& child) { Write(child, *member); };
        node.Member(field.name, write);
      } else {
        auto write = [&](OutNode& child) { Write(child, member); };
        node.Member(field.name, write);
      }
    };
    std::apply([&](const auto&... field) { (writeField(field), ...); }, RecordFields<V>::Get());
  } else {
    static_assert(kUnsupported<V>, "this field type cannot be written");
  }
}

template <class V>
void Read(const InNode& node, V& value);

template <class V>
void ReadEnum(const InNode& node, V& value) {
  using U = std::underlying_type_t<V>;
  if constexpr (HasEnumRange<V>) {
    constexpr auto first = static_cast<long long>(static_cast<U>(V(EnumRange<V>::first)));
    constexpr auto last = static_cast<long long>(static_cast<U>(V(EnumRange<V>::last)));
    static_assert(first <= last, "EnumRange: first comes after last");
    value = static_cast<V>(static_cast<U>(node.ReadSigned(first, last)));
  } else {
    static_assert(FixedEnum<V>, "declare engine::EnumRange for an enum without a fixed underlying type");
    U raw{};
    Read(node, raw);
    value = static_cast<V>(raw);
  }
}

template <class V>
void ReadList(const InNode& node, V& value) {
  // The list in the document replaces whatever the new object started with.
  value.clear();
  value.reserve(node.ListSize());
  auto readItem = [&](const InNode& item) {
    typename V::value_type element{};
    Read(item, element);
    value.push_back(std::move(element));
  };
  node.Items(readItem);
}

template <class V>
void ReadRecord(const InNode& node, V& value) {
  constexpr auto fields = RecordFields<V>::Get();
  constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
  if constexpr (ListForm<V>::minItems > 0) {
    if (node.IsList()) {
      const std::size_t size = node.ListSize();
      if (size < ListForm<V>::minItems || size > count) node.BadListSize(ListForm<V>::minItems, count);
      std::size_t index = 0;
      auto readItem = [&](const InNode& item) {
        std::size_t k = 0;
        std::apply([&](const auto&... field) { ((k++ == index ? Read(item, value.*field.member) : void()), ...); },
                   fields);
        ++index;
      };
      node.Items(readItem);
      return;
    }
  }
  node.BeginRecord(ListForm<V>::minItems);
  auto readField = [&](const auto& field) {
    auto& member = value.*field.member;
    using M = std::remove_cvref_t<decltype(member)>;
    auto read = [&](const InNode& child) {
      if constexpr (IsOptional<M>::value) {
        if (child.IsNull()) {
          member.reset();
        } else {
          typename M::value_type inner{};
          Read(child, inner);
          member = std::move(inner);
        }
      } else {
        Read(child, member);
      }
    };
    if (!node.Member(field.name, read) && field.required) node.Missing(field.name);
  };
  std::apply([&](const auto&... field) { (readField(field), ...); }, fields);
  std::apply(
      [&](const auto&... field) {
        const std::string_view all[] = {std::string_view(field.name)...};
        node.EndRecord(all, count);
      },
      fields);
}

template <class V>
void Read(const InNode& node, V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    value = node.ReadBool();
  } else if constexpr (std::is_enum_v<V>) {
    ReadEnum(node, value);
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    value = static_cast<V>(node.ReadSigned(std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
  } else if constexpr (std::is_integral_v<V>) {
    value = static_cast<V>(node.ReadUnsigned(std::numeric_limits<V>::max()));
  } else if constexpr (std::is_same_v<V, float>) {
    value = node.ReadFloat();
  } else if constexpr (std::is_same_v<V, double>) {
    value = node.ReadDouble();
  } else if constexpr (std::is_same_v<V, std::string>) {
    value = node.ReadText();
  } else if constexpr (IsVector<V>::value) {
    ReadList(node, value);
  } else if constexpr (Record<V>) {
    ReadRecord(node, value);
  } else {
    static_assert(kUnsupported<V>, "this field type cannot be read");
  }
}

}  // namespace detail::serial

}  // namespace engine
