/*
 * Supplies the sample record that fuzz/content.cpp and fuzz/xml.cpp fill from raw input, write out
 * and read back. Each record lists its members in a static Fields() tuple of names and member
 * pointers, the list a reader or writer works from, so a new member needs an entry there to take
 * part.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/serial/Fields.h"

namespace skyfare::fuzz {

// No fixed underlying type: only its declared range may be stored.
enum Gear { kLow, kMid, kHigh };
// The fixed underlying type lets any value from 0 to 255 be stored, named or not, so unlike Gear
// this enum has no EnumRange here.
enum class Mode : std::uint8_t { Ground, Flight };

struct Part {
  std::string name;
  engine::Vector3 at;
  engine::Color tint = engine::Color::White();

  // Only name is marked Required; at and tint are plain fields.
  static constexpr auto Fields() {
    return std::tuple{engine::Required("name", &Part::name), engine::Field{"at", &Part::at},
                      engine::Field{"tint", &Part::tint}};
  }
};

/// A record with every kind of field the readers know, so one input can reach each of them.
struct AllKinds {
  bool on = false;
  std::int8_t small = 0;
  int count = 0;
  long long big = 0;
  std::uint8_t level = 0;
  unsigned long long huge = 0;
  float speed = 0.0f;
  double precise = 0.0;
  // When the XML writer refuses a record, fuzz/content.cpp searches text, label and each part's
  // name for U+0000. Another string member must join that search, or a legitimate refusal counts
  // as a failure.
  std::string text;
  Gear gear = kLow;
  Mode mode = Mode::Ground;
  std::optional<int> maybe;
  std::optional<std::string> label;
  engine::Vector2 flat;
  engine::Quaternion turn;
  std::vector<Part> parts;
  std::vector<std::vector<int>> grid;

  static constexpr auto Fields() {
    return std::tuple{engine::Field{"on", &AllKinds::on},         engine::Field{"small", &AllKinds::small},
                      engine::Field{"count", &AllKinds::count},   engine::Field{"big", &AllKinds::big},
                      engine::Field{"level", &AllKinds::level},   engine::Field{"huge", &AllKinds::huge},
                      engine::Field{"speed", &AllKinds::speed},   engine::Field{"precise", &AllKinds::precise},
                      engine::Field{"text", &AllKinds::text},     engine::Field{"gear", &AllKinds::gear},
                      engine::Field{"mode", &AllKinds::mode},     engine::Field{"maybe", &AllKinds::maybe},
                      engine::Field{"label", &AllKinds::label},   engine::Field{"flat", &AllKinds::flat},
                      engine::Field{"turn", &AllKinds::turn},     engine::Field{"parts", &AllKinds::parts},
                      engine::Field{"grid", &AllKinds::grid}};
  }
};

}  // namespace skyfare::fuzz

// Bounds Gear to 0..2. The value 3 would fit the enum's bits but names no gear; one added after
// kHigh needs last moved with it.
template <>
struct engine::EnumRange<skyfare::fuzz::Gear> {
  static constexpr skyfare::fuzz::Gear first = skyfare::fuzz::kLow, last = skyfare::fuzz::kHigh;
};
