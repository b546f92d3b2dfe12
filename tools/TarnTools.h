#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ranges>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/serial/XmlSerializer.h"
#include "tools/ArgumentError.h"

namespace Vesk {

/// A coordinate. Functions taking an Axis read 0 as x, 1 as y and every other value as z.
enum class Axis : std::int32_t { x = 0, y = 1, z = 2 };

/// A snapshot of one placement: position and Euler angles in degrees, world or local.
struct TransfromObj {
  engine::Vector3 position;
  engine::Vector3 rotation;

  static constexpr auto Fields() {
    return std::tuple{engine::Field{"position", &TransfromObj::position},
                      engine::Field{"rotation", &TransfromObj::rotation}};
  }
};

/// The general function library: static functions only. Every real value is single precision,
/// evaluated in the order each formula is written (the file is built without fp contraction).
class TarnTools {
 public:
  TarnTools() = delete;

  /// Per-caller cache of the bias curve's exponent; each caller (and thread) owns its own.
  class BiasLerpContext {
   public:
    float lastBias = -1.0f;
    float lastExponent = 0.0f;
  };

  struct NamedColor {
    std::string_view key;
    engine::Color value;
  };

  /// The named colours ParseColor knows, in their insertion order. Keys are case-sensitive.
  static constexpr std::array<NamedColor, 11> m_colors{{
      {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
      {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
      {"yellow", {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},  // a warm yellow, not (1, 1, 0)
      {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
      {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
      {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
      {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},
  }};

  // Interpolation. Nothing is clamped: fractions outside 0..1 extrapolate, and x1 == x0 gives
  // the IEEE infinity or NaN of the division.
  static float FastLerp(float from, float to, float t);
  static float LinearLerp(float x0, float y0, float x1, float y1, float x);
  static float LinearLerp(engine::Vector2 from, engine::Vector2 to, float t);
  /// Smooth step from y0 to y1 with zero slope at both ends.
  static float CubicLerp(float x0, float y0, float x1, float y1, float x);
  static float CubicLerp(engine::Vector2 from, engine::Vector2 to, float t);
  /// `a`, `b`: tangent weights relative to three times the rise (0, 0 is CubicLerp; 1/3, 1/3 a line).
  static float TangentLerp(float x0, float y0, float x1, float y1, float a, float b, float x);
  static float TangentLerp(engine::Vector2 from, engine::Vector2 to, float a, float b, float t);
  /// Tangents are slopes per unit of the interval parameter, not per unit of x.
  static float HermiteLerp(float x0, float y0, float x1, float y1, float outTangent, float inTangent,
                           float x);

  /// x raised to ln(bias) * -1.4427: through (0, 0), about (0.5, bias) and (1, 1).
  static float BiasRaw(float x, float bias);
  /// As BiasRaw, reusing the exponent cached in `context` when `bias` equals its last bias
  /// (tested before any range test on `bias`).
  static float BiasWithContext(float x, float bias, BiasLerpContext& context);
  /// The bias curve made symmetric about 0.5 and signed with `x`.
  static float BiasedLerp(float x, float bias);
  static float BiasedLerp(float x, float bias, BiasLerpContext& context);

  /// Signed ln(|val| + 1).
  static float Lin2Log(float val);
  /// Keeps the direction and replaces the length m by ln(1 + m).
  static engine::Vector3 Lin2Log(engine::Vector3 val);

  static float ConvertToUnit(float MaxCapacity, float MaxUnit, float AmountRightNow);
  static float ConvertToValue(float MaxCapacity, float MaxUnit, float AmountinUnits);
  static float Rateof(float amount);

  /// True with a chance of 1 in (100 / chancesPercentage) in integer division; always true
  /// above 50 and for 0. Draws from the engine's shared generator.
  static bool Probability(int chancesPercentage);
  /// Rounds half to even through double precision. Throws std::overflow_error for NaN and
  /// for values outside [-2147483648.5, 2147483647.5).
  static int ToInt(float obj);
  /// 0..15 for a hexadecimal digit of either case; 0 for any other character.
  static int HexToDecimal(char16_t ch);
  /// Degrees into (-360, 180]: positive angles land in (-180, 180].
  static float ClampAngle(float angle);
  /// Degrees into [0, 360] (360 only for a tiny negative remainder).
  static float ClampAngle360(float angle);

  /// Deactivates `_obj`, then activates `obj`.
  static void SetActiveOther(engine::GameObject& _obj, engine::GameObject& obj);
  static void SetActiveFalse(engine::GameObject& _obj);
  static void SetActiveTrue(engine::GameObject& _obj);

  /// Replaces one coordinate of the world position.
  static void SetPosition(engine::Transform& trans, float value, Axis axis);
  static void SetPosition(engine::Transform& trans, const engine::Transform& trans2);
  /// World position `position`, except that the `ignoreAxis` coordinate keeps its current value.
  static void SetPosition(engine::Transform& trans, engine::Vector3 position, Axis ignoreAxis);
  static engine::Vector3 SetVector3Axis(engine::Vector3 pos, float value, Axis axis);

  /// `orign` plus two draws from [0, radius] on the coordinates across `aroundAxis`: a point in
  /// the square with `orign` at one corner, not in a disc.
  static engine::Vector3 RandomPointInCircle(engine::Vector3 orign, float radius, Axis aroundAxis);
  /// Index of the element nearest to `trans`, the lowest index winning ties.
  /// Throws std::out_of_range for an empty list.
  static int MiniDistanceFormlist(const engine::Transform& trans,
                                  const std::vector<engine::Ref<engine::GameObject>>& AllPoint);
  /// Sorts in place by distance to `trans`, not stably, and returns the same list.
  static std::vector<engine::Ref<engine::Transform>>& DistanceSortlist(
      const engine::Transform& trans, std::vector<engine::Ref<engine::Transform>>& AllPoint);

  /// The point at depth `z` and height `y` of the ground line through `first` and `second`
  /// (x, depth); a zero run or a zero slope is taken as 1.
  static engine::Vector3 LinePoint(engine::Vector2 first, engine::Vector2 second, float y, float z);
  /// Horizontal heading: 0 along +z, 90 along +x.
  static engine::Vector3 DirFromAngle(float angleInDegrees);
  /// Only the named coordinate: sine for x, sine over cosine for y, cosine for z.
  static engine::Vector3 DirFromAngle(float angleInDegrees, Axis axis);

  /// Strictly inside the ground rectangle of `width` (x) by `height` (z) centred on `center`.
  static bool IsExistInBoundary(engine::Vector3 center, float width, float height, engine::Vector3 target);
  /// Within the view cone of full opening `angle` degrees around `trans`'s forward direction.
  static bool IsExistAngle(const engine::Transform& trans, const engine::Transform& target, float angle);

  static TransfromObj GetTransformValues(const engine::Transform& trans);
  static TransfromObj GetTransformValues(const engine::Transform& trans, bool isLocal);
  static void SetTransformValues(engine::Transform& trans, const TransfromObj& values, bool isLocal);
  static void SetTransformValues(engine::Transform& trans, const engine::Transform& values, bool isLocal);

  /// Whether the parent of the first collider overlapping the sphere carries `tag`. Triggers
  /// count; no hit, or a first hit without a parent, is false.
  static bool Sensor(engine::Vector3 origin, float radius, engine::LayerMask layerMask, std::string_view tag);
  static bool Sensor(const engine::Transform& from, float radius, engine::LayerMask layerMask,
                     std::string_view tag);

  /// A named colour, or "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA"; black for anything else.
  /// Never fails: non-hex digits count as 0. Lengths count UTF-16 code units.
  static engine::Color ParseColor(std::string_view col);
  static engine::Color ParseColor(std::u16string_view col);

  /// Three debug lines of total length `length` through `pos`, along `trans`'s forward, up and
  /// right directions, in that order; shown for one frame.
  static void DrawCrossMark(engine::Vector3 pos, const engine::Transform& trans, engine::Color col,
                            float length);

  /// A new list with the array's elements in order.
  template <std::ranges::input_range R>
  static std::vector<std::ranges::range_value_t<R>> ConvertToList(const R& array) {
    return std::vector<std::ranges::range_value_t<R>>(std::ranges::begin(array), std::ranges::end(array));
  }

  /// The keys in the dictionary's own enumeration order.
  template <class Dictionary>
  requires requires {
    typename Dictionary::key_type;
    typename Dictionary::mapped_type;
  }
  static std::vector<typename Dictionary::key_type> GetDictionaryKeys(const Dictionary& dict) {
    std::vector<typename Dictionary::key_type> keys;
    keys.reserve(dict.size());
    for (const auto& entry : dict) keys.push_back(entry.first);
    return keys;
  }

  /// A deep copy of the type's public data through an XML write and read-back. Null for a null
  /// source. Throws ArgumentError (a std::invalid_argument, parameter "source") when the type is
  /// not serialisable, before looking at `source`; passes on engine::XmlError from the read.
  template <class T>
  static std::unique_ptr<T> CloneObject(const T* source) {
    if constexpr (!engine::XmlSerializable<T>) {
      throw ArgumentError("The type must be serializable.", "source");
    } else {
      if (source == nullptr) return nullptr;
      std::stringstream stream;
      engine::XmlSerializer::Serialize(stream, *source);
      stream.seekg(0);
      return std::make_unique<T>(engine::XmlSerializer::Deserialize<T>(stream));
    }
  }
};

}  // namespace Vesk
