/*
 * Small helpers for interpolation curves, number conversion, transforms, range tests and colour
 * text. The cubic curves share the weights from Basis, and the bias curves share one exponent
 * formula, with an optional context owned by the caller that caches the last exponent. Colour
 * parsing tries the name table first and then the "#" forms; UTF-8 text is first turned into
 * UTF-16 units so that both overloads count its length alike. Apart from that context, the only
 * state kept here between calls is a hit buffer per thread in Sensor.
 */
#include "tools/TarnTools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DebugDraw.h"
#include "engine/physics/Physics.h"

namespace Vesk {

using engine::Color;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Every result is single precision: the float overloads must be the ones chosen.
static_assert(std::is_same_v<decltype(std::pow(1.0f, 1.0f)), float>);
// Picking the double overload would change the rounding of the bias and log results, so the build
// stops instead.
static_assert(std::is_same_v<decltype(std::log(1.0f)), float>);

// A shortened -1/ln 2; the curve's midpoint is off by its rounding, by design.
constexpr float kBiasFactor = -1.4427f;
constexpr float kDegToRad = 0.017453292f;
// Scales one hex digit, 0..15, to 0..1; the next constant does so for a pair, 0..255.
constexpr float kOneFifteenth = 0.06666667f;
constexpr float kOne255th = 0.003921569f;

// Returns a reference into v, so callers can read or write one coordinate; it is valid only as
// long as v lives. A value other than x or y selects z.
float& Coordinate(Vector3& v, Axis axis) {
  switch (axis) {
    case Axis::x: return v.x;
    case Axis::y: return v.y;
    default: return v.z;
  }
}

// The cubic Hermite basis at the interval parameter of x, unclamped.
struct HermiteBasis {
  // h00 and h01 weight the start and end values, h10 and h11 the start and end tangents.
  float h00, h01, h10, h11;
};

// At u = 0 only h00 is 1, and at u = 1 only h01, so a curve meets its end points whatever its
// tangents. At u = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125. Equal x0 and x1 divide by zero
// and give a result that is not finite.
HermiteBasis Basis(float x0, float x1, float x) {
  const float u = (x - x0) / (x1 - x0);
  const float u2 = u * u;
  const float u3 = u * u2;
  return {((u3 + u3) - (u2 * 3.0f)) + 1.0f, (u2 * 3.0f) - (u3 + u3), u + (u3 - (u2 + u2)), u3 - u2};
}

// Picks the exponent that makes 0.5 raised to it come out at about bias: for 0.25 it is roughly 2,
// and 0.5 squared is 0.25. The callers deal with bias at or beyond 0 and 1 first, where the
// logarithm would be useless.
float BiasExponent(float bias) { return std::log(bias) * kBiasFactor; }

// Orders NaN before every number, so a NaN distance cannot break the sort's ordering.
bool DistanceLess(float a, float b) {
  // Two NaNs are not less than each other either way, so they count as equivalent, as std::sort
  // requires.
  if (std::isnan(a)) return !std::isnan(b);
  return !std::isnan(b) && a < b;
}

// The first few UTF-16 code units of UTF-8 text and their total count; a bad byte counts as
// one replacement unit.
struct Utf16Prefix {
  // Nine units hold the longest form that is parsed, "#" and eight digits.
  static constexpr std::size_t kKept = 9;
  std::array<char16_t, kKept> units{};
  std::size_t length = 0;

  // Counting goes on after the array is full, so a text of ten units is not mistaken for one of
  // nine.
  void Push(char16_t unit) {
    if (length < kKept) units[length] = unit;
    ++length;
  }
};

// Reads one sequence per turn: the lead byte gives the number of further bytes and the top bits,
// and each further byte adds six bits.
Utf16Prefix DecodeUtf8(std::string_view text) {
  // Indexed by the number of further bytes, this is the smallest code that needs that length. The
  // bytes C0 80 decode to 0, below 0x80, and are rejected as overlong. The last entry only fills
  // the slot for a bad lead byte, where the test stops before reading it.
  static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000, 0};
  Utf16Prefix out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t code = lead;
    if (lead >= 0x80) {
      if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
      } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
      } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
      } else {
        extra = 4;  // not a lead byte
      }
    }
    // The size check keeps text[i + k] inside the text when a sequence is cut short at the end.
    bool valid = extra < 4 && i + extra < text.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Surrogate codes are refused too, because as UTF-16 units they would look like halves of a
    // pair.
    valid = valid && code >= kShortest[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      out.Push(u'\uFFFD');
      // Moves on by one byte only, so the bytes after a bad lead are judged again on their own: a
      // text ending in E2 82 gives two replacement units.
      ++i;
    } else if (code >= 0x10000) {
      // Codes above 0xFFFF become two units and count twice in the length. For 0x1F600 the rest is
      // 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      out.Push(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.Push(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
      i += extra + 1;
    } else {
      out.Push(static_cast<char16_t>(code));
      i += extra + 1;
    }
  }
  return out;
}

// Matches the key exactly, including case, and returns a pointer into the table, or null when no
// entry matches.
const Color* FindNamedColor(std::string_view key) {
  for (const auto& entry : TarnTools::m_colors)
    if (entry.key == key) return &entry.value;
  return nullptr;
}

// The "#" forms, once the name lookup has failed. Unknown lengths stay black.
template <class Units>
Color ParseHexColor(const Units& col, std::size_t length) {
  // Opaque black is the starting value, so alpha stays 1 in the forms without alpha digits. The
  // length comes separately because the UTF-8 path passes a fixed array that may hold fewer units
  // than the text had.
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  if (length == 0 || col[0] != u'#') return color;
  auto digit = [&](std::size_t i) { return TarnTools::HexToDecimal(col[i]); };
  // Two digits make one channel: "1F" is 1 * 16 + 15 = 31. A character that is not a hex digit
  // counts as 0 and does not reject the colour.
  auto pair = [&](std::size_t i) { return digit(i) * 16 + digit(i + 1); };
  switch (length) {
    // The lengths include the "#". In "#F80" the digits 15, 8 and 0 become 1, about 0.533 and 0.
    case 4:
    case 5:
      color.r = static_cast<float>(digit(1)) * kOneFifteenth;
      color.g = static_cast<float>(digit(2)) * kOneFifteenth;
      color.b = static_cast<float>(digit(3)) * kOneFifteenth;
      if (length == 5) color.a = static_cast<float>(digit(4)) * kOneFifteenth;
      break;
    // "#FF8000" gives 255, 128 and 0, so green is about 0.502.
    case 7:
    case 9:
      color.r = static_cast<float>(pair(1)) * kOne255th;
      color.g = static_cast<float>(pair(3)) * kOne255th;
      color.b = static_cast<float>(pair(5)) * kOne255th;
      if (length == 9) color.a = static_cast<float>(pair(7)) * kOne255th;
      break;
    default: break;
  }
  return color;
}

}  // namespace

// t is not clamped: from 0 to 10, a t of 2 gives 20.
float TarnTools::FastLerp(float from, float to, float t) { return (to - from) * t + from; }

// x is a position between x0 and x1, not a fraction: from (0, 10) to (4, 30), x = 1 gives 20 * 1 /
// 4 + 10 = 15. Values outside the interval extrapolate, and x0 must differ from x1.
float TarnTools::LinearLerp(float x0, float y0, float x1, float y1, float x) {
  return ((y1 - y0) * (x - x0)) / (x1 - x0) + y0;
}
// The vectors are points on the curve, so t is an x coordinate here as well.
float TarnTools::LinearLerp(Vector2 from, Vector2 to, float t) {
  return LinearLerp(from.x, from.y, to.x, to.y, t);
}

// Leaves out both tangent terms, so the curve is flat at its ends. From 0 to 10, a quarter of the
// way along gives 1.5625 where a straight line gives 2.5.
float TarnTools::CubicLerp(float x0, float y0, float x1, float y1, float x) {
  const HermiteBasis h = Basis(x0, x1, x);
  return (h.h01 * y1) + (h.h00 * y0);
}
float TarnTools::CubicLerp(Vector2 from, Vector2 to, float t) {
  return CubicLerp(from.x, from.y, to.x, to.y, t);
}

// a and b are slopes relative to the rise, times three: with both at 1/3 the tangents equal y1 -
// y0 and the curve is a straight line.
float TarnTools::TangentLerp(float x0, float y0, float x1, float y1, float a, float b, float x) {
  const HermiteBasis h = Basis(x0, x1, x);
  const float d = (y1 - y0) * 3.0f;
  const float m0 = d * a;
  const float m1 = d * b;
  return (m1 * h.h11) + ((m0 * h.h10) + ((h.h01 * y1) + (h.h00 * y0)));
}
float TarnTools::TangentLerp(Vector2 from, Vector2 to, float a, float b, float t) {
  return TangentLerp(from.x, from.y, to.x, to.y, a, b, t);
}

// The tangents are used as given, per whole interval and not per unit of x: a straight line from
// (0, 0) to (2, 4) needs tangents of 4.
float TarnTools::HermiteLerp(float x0, float y0, float x1, float y1, float outTangent, float inTangent,
                             float x) {
  const HermiteBasis h = Basis(x0, x1, x);
  return (h.h11 * inTangent) + ((h.h10 * outTangent) + ((h.h01 * y1) + (h.h00 * y0)));
}

// The ends of x are tested before the bias, so x = 1 gives 1 even at bias 0. Bias 0.5 returns x
// itself, since the rounded factor would make the exponent slightly different from 1.
float TarnTools::BiasRaw(float x, float bias) {
  if (x <= 0.0f) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  if (bias <= 0.0f) return 0.0f;
  if (bias >= 1.0f) return 1.0f;
  if (bias == 0.5f) return x;
  return std::pow(x, BiasExponent(bias));
}

float TarnTools::BiasWithContext(float x, float bias, BiasLerpContext& context) {
  if (x <= 0.0f) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  // Entries stored below have a bias strictly between 0 and 1 and not 0.5, so a hit on one can
  // skip the range tests.
  if (bias == context.lastBias) return std::pow(x, context.lastExponent);
  if (bias <= 0.0f) return 0.0f;
  if (bias >= 1.0f) return 1.0f;
  if (bias == 0.5f) return x;
  const float e = BiasExponent(bias);
  // Both fields change together, because a later hit pairs this exponent with this bias. A context
  // used with alternating biases is recomputed on each change.
  context.lastBias = bias;
  context.lastExponent = e;
  return std::pow(x, e);
}

// Above 0.5 the curve is the mirror image of the one for 1 - bias: x = 0.5 with bias 0.75 gives 1
// - 0.25 = 0.75. The work is done on the absolute value and the sign put back, so magnitudes above
// 1 end at 1 or -1.
float TarnTools::BiasedLerp(float x, float bias) {
  const float ax = std::fabs(x);
  const float r = bias <= 0.5f ? BiasRaw(ax, bias) : 1.0f - BiasRaw(1.0f - ax, 1.0f - bias);
  return x < 0.0f ? -r : r;
}

// For a bias above 0.5 the context stores 1 - bias, so 0.25 and 0.75 share one cached exponent.
float TarnTools::BiasedLerp(float x, float bias, BiasLerpContext& context) {
  const float ax = std::fabs(x);
  const float r = bias <= 0.5f ? BiasWithContext(ax, bias, context)
                               : 1.0f - BiasWithContext(1.0f - ax, 1.0f - bias, context);
  return x < 0.0f ? -r : r;
}

// Adding 1 maps 0 to 0 and keeps the logarithm from going negative, so the sign of val can simply
// be put back.
float TarnTools::Lin2Log(float val) {
  const float s = val < 0.0f ? -1.0f : 1.0f;
  return std::log(std::fabs(val) + 1.0f) * s;
}

Vector3 TarnTools::Lin2Log(Vector3 val) {
  const float length = Lin2Log(val.magnitude());
  // Keeps the direction and shortens the length, from 3 to ln 4, about 1.386. A zero vector fails
  // the test and is returned unchanged, so it is never normalised.
  if (val.sqrMagnitude() > length * length) return val.normalized() * length;
  return val;
}

// 50 out of a capacity of 200 on a scale of 10 units gives 2.5, and ConvertToValue turns 2.5 back
// into 50. The capacity here, and the unit there, must not be zero.
float TarnTools::ConvertToUnit(float MaxCapacity, float MaxUnit, float AmountRightNow) {
  return (AmountRightNow / MaxCapacity) * MaxUnit;
}
float TarnTools::ConvertToValue(float MaxCapacity, float MaxUnit, float AmountinUnits) {
  return (AmountinUnits / MaxUnit) * MaxCapacity;
}
float TarnTools::Rateof(float amount) { return 1.0f / amount; }

bool TarnTools::Probability(int chancesPercentage) {
  // Integer division puts the percentages into steps: 25 gives 4, 34 to 50 give 2, and 51 to 100
  // give 1.
  const int q = chancesPercentage == 0 ? 0 : 100 / chancesPercentage;
  return engine::Random::Range(0, q) == 0;
}

// Rounds to the nearest integer and a tie to the even one: 2.5 gives 2, 3.5 gives 4, and -2.5 has
// the floor -3, which is odd, so it goes up to -2.
int TarnTools::ToInt(float obj) {
  const double value = obj;
  // The limits include the rounding: -2147483648.5 would still round to the lowest int, while
  // 2147483647.5 would round past the highest. The negated form also sends NaN to the exception.
  if (!(value >= -2147483648.5 && value < 2147483647.5))
    throw std::overflow_error("Value was either too large or too small for an Int32.");
  const double below = std::floor(value);
  auto result = static_cast<long long>(below);
  const double fraction = value - below;
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
  return static_cast<int>(result);
}

// Accepts both cases, and returns 0 for a character that is no hex digit, which a caller cannot
// tell from '0'.
int TarnTools::HexToDecimal(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  return 0;
}

// fmod keeps the sign of angle, and only results above 180 are shifted: 270 becomes -90, while
// -270 stays as it is.
float TarnTools::ClampAngle(float angle) {
  const float r = std::fmod(angle, 360.0f);
  return r > 180.0f ? r - 360.0f : r;
}

// A negative remainder is moved up by one turn, so -90 becomes 270.
float TarnTools::ClampAngle360(float angle) {
  const float r = std::fmod(angle, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

// Deactivates first, so if both arguments are the same object it ends up active.
void TarnTools::SetActiveOther(engine::GameObject& _obj, engine::GameObject& obj) {
  _obj.SetActive(false);
  obj.SetActive(true);
}
void TarnTools::SetActiveFalse(engine::GameObject& _obj) { _obj.SetActive(false); }
void TarnTools::SetActiveTrue(engine::GameObject& _obj) { _obj.SetActive(true); }

void TarnTools::SetPosition(Transform& trans, float value, Axis axis) {
  Vector3 position = trans.position();
  Coordinate(position, axis) = value;
  trans.SetPosition(position);
}

void TarnTools::SetPosition(Transform& trans, const Transform& trans2) {
  trans.SetPosition(trans2.position());
}

void TarnTools::SetPosition(Transform& trans, Vector3 position, Axis ignoreAxis) {
  Vector3 current = trans.position();
  // The parameter is a copy, so overwriting its ignored coordinate with the current one does not
  // touch the caller's vector.
  Coordinate(position, ignoreAxis) = Coordinate(current, ignoreAxis);
  trans.SetPosition(position);
}

// Works on a copy and returns it; the caller's vector stays as it was.
Vector3 TarnTools::SetVector3Axis(Vector3 pos, float value, Axis axis) {
  Coordinate(pos, axis) = value;
  return pos;
}

Vector3 TarnTools::RandomPointInCircle(Vector3 orign, float radius, Axis aroundAxis) {
  const float r1 = engine::Random::Range(0.0f, radius);
  const float r2 = engine::Random::Range(0.0f, radius);
  // The coordinate along aroundAxis stays that of orign, and the two offsets go to the other two.
  switch (aroundAxis) {
    case Axis::x: return {orign.x, orign.y + r1, orign.z + r2};
    case Axis::y: return {orign.x + r1, orign.y, orign.z + r2};
    default: return {orign.x + r1, orign.y + r2, orign.z};
  }
}

// Returns the index of the nearest object. The strict comparison keeps the lowest index when
// distances are equal. An empty list throws, since there is no index to return.
int TarnTools::MiniDistanceFormlist(const Transform& trans,
                                    const std::vector<engine::Ref<engine::GameObject>>& AllPoint) {
  if (AllPoint.empty())
    throw std::out_of_range("MiniDistanceFormlist: index 0 is out of range of an empty list");
  const Vector3 target = trans.position();
  float best = Vector3::Distance(AllPoint[0]->transform().position(), target);
  int index = 0;
  for (std::size_t i = 0; i < AllPoint.size(); ++i) {
    const float distance = Vector3::Distance(AllPoint[i]->transform().position(), target);
    if (distance < best) {
      best = distance;
      index = static_cast<int>(i);
    }
  }
  return index;
}

// Sorts the caller's list in place, nearest first, and returns that same list. Distances are
// computed anew in each comparison, and std::sort may leave equally distant points in either
// order.
std::vector<engine::Ref<Transform>>& TarnTools::DistanceSortlist(
    const Transform& trans, std::vector<engine::Ref<Transform>>& AllPoint) {
  auto distance = [&trans](const engine::Ref<Transform>& point) {
    return Vector3::Distance(point->position(), trans.position());
  };
  std::sort(AllPoint.begin(), AllPoint.end(),
            [&](const engine::Ref<Transform>& a, const engine::Ref<Transform>& b) {
              return DistanceLess(distance(a), distance(b));
            });
  return AllPoint;
}

// Solves y = m * x + c for x, with z in the place of y; the y argument is passed through. Through
// (0, 0) and (2, 4), z = 6 gives m = 2, c = 0 and x = 3. The two replacements by 1 keep the
// divisions by dx and m defined for vertical and level lines.
Vector3 TarnTools::LinePoint(Vector2 first, Vector2 second, float y, float z) {
  float dx = second.x - first.x;
  if (dx == 0.0f) dx = 1.0f;
  float m = (second.y - first.y) / dx;
  if (m == 0.0f) m = 1.0f;
  const float c = second.y - (second.x * m);
  return {(z - c) / m, y, z};
}

// Measured from +z towards +x: 0 degrees gives (0, 0, 1) and 90 gives about (1, 0, 0).
Vector3 TarnTools::DirFromAngle(float angleInDegrees) {
  const float a = angleInDegrees * kDegToRad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

// Fills a single component, so the result is in general not of unit length. The x and z cases are
// the two parts of the overload above; the y case is the tangent, which grows very large near 90
// degrees.
Vector3 TarnTools::DirFromAngle(float angleInDegrees, Axis axis) {
  const float a = angleInDegrees * kDegToRad;
  switch (axis) {
    case Axis::x: return {std::sin(a), 0.0f, 0.0f};
    case Axis::y: return {0.0f, std::sin(a) / std::cos(a), 0.0f};
    default: return {0.0f, 0.0f, std::cos(a)};
  }
}

// Compares x and z only, with height running along z. The edges do not count as inside: with
// center.x at 10 and a width of 4, x must lie strictly between 8 and 12.
bool TarnTools::IsExistInBoundary(Vector3 center, float width, float height, Vector3 target) {
  const float left = center.x - width * 0.5f;
  const float right = left + width;
  const float nearEdge = center.z - height * 0.5f;
  const float farEdge = nearEdge + height;
  return left < target.x && target.x < right && nearEdge < target.z && target.z < farEdge;
}

// angle is the full opening of the cone, so 90 accepts directions less than 45 degrees from
// forward. Distance plays no part.
bool TarnTools::IsExistAngle(const Transform& trans, const Transform& target, float angle) {
  const Vector3 direction = Vector3::Normalize(target.position() - trans.position());
  return Vector3::Angle(trans.forward(), direction) < angle * 0.5f;
}

TransfromObj TarnTools::GetTransformValues(const Transform& trans) {
  return {trans.position(), trans.eulerAngles()};
}

TransfromObj TarnTools::GetTransformValues(const Transform& trans, bool isLocal) {
  if (isLocal) return {trans.localPosition(), trans.localEulerAngles()};
  return {trans.position(), trans.eulerAngles()};
}

// isLocal must match the value used when the values were read, since the struct does not record
// which space they are in.
void TarnTools::SetTransformValues(Transform& trans, const TransfromObj& values, bool isLocal) {
  if (isLocal) {
    trans.SetLocalPosition(values.position);
    trans.SetLocalEulerAngles(values.rotation);
  } else {
    trans.SetPosition(values.position);
    trans.SetEulerAngles(values.rotation);
  }
}

void TarnTools::SetTransformValues(Transform& trans, const Transform& values, bool isLocal) {
  // Each value is read just before it is written: `values` may move with `trans`.
  if (isLocal) {
    trans.SetLocalPosition(values.localPosition());
    trans.SetLocalEulerAngles(values.localEulerAngles());
  } else {
    trans.SetPosition(values.position());
    trans.SetEulerAngles(values.eulerAngles());
  }
}

bool TarnTools::Sensor(Vector3 origin, float radius, engine::LayerMask layerMask, std::string_view tag) {
  // Reused so that a sensor polled every frame allocates nothing once warm.
  thread_local std::vector<engine::Collider*> hits;
  bool tagged = false;
  if (engine::Physics::OverlapSphereNonAlloc(origin, radius, hits, layerMask) > 0) {
    // Only the first collider the query returns is examined.
    const Transform* parent = hits.front()->transform().parent();
    tagged = parent != nullptr && parent->gameObject().CompareTag(tag);
  }
  // Drops the pointers but keeps the capacity, so no collider pointer outlives the call in the
  // buffer.
  hits.clear();
  return tagged;
}

bool TarnTools::Sensor(const Transform& from, float radius, engine::LayerMask layerMask,
                       std::string_view tag) {
  return Sensor(from.position(), radius, layerMask, tag);
}

// Draws three lines crossing at pos; trans supplies only their directions. Half the length goes
// each way, so each line is length long in total.
void TarnTools::DrawCrossMark(Vector3 pos, const Transform& trans, Color col, float length) {
  const float h = length * 0.5f;
  const Vector3 f = trans.forward() * h;
  const Vector3 u = trans.up() * h;
  const Vector3 r = trans.right() * h;
  engine::DebugDraw::Line(pos - f, pos + f, col);
  engine::DebugDraw::Line(pos - u, pos + u, col);
  engine::DebugDraw::Line(pos - r, pos + r, col);
}

// A name in the table wins over the "#" forms, and text that is neither gives opaque black. The
// decoding matters for the length: "#éF0" is five bytes but four units, so it is read as a
// three-digit form with red 0.
Color TarnTools::ParseColor(std::string_view col) {
  if (const Color* named = FindNamedColor(col)) return *named;
  const Utf16Prefix units = DecodeUtf8(col);
  return ParseHexColor(units.units, units.length);
}

Color TarnTools::ParseColor(std::u16string_view col) {
  // Keys are ASCII, so a key matches exactly when every unit equals its byte.
  for (const auto& entry : m_colors)
    if (std::ranges::equal(entry.key, col, [](char a, char16_t b) { return static_cast<char16_t>(a) == b; }))
      return entry.value;
  return ParseHexColor(col, col.size());
}

}  // namespace Vesk
