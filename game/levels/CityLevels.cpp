#include "game/levels/CityLevels.h"

#include "engine/core/Paths.h"
#include "engine/serial/JsonReader.h"

namespace Vesk {

namespace {

using engine::Vector3;

constexpr float kStartHeight = 1.4f;    // about the bike's hover height, so it settles at once
constexpr float kCheckpointOut = 3.0f;  // m from the stop into the road: the bike pulls up there
constexpr float kQueueSpacing = 1.1f;   // m between waiting passengers along the kerb
constexpr float kQueueBack = 0.7f;      // m they stand back from the stop, away from the road
constexpr float kPadQueueBack = 3.5f;   // m from a pad's middle, clear of the landing bike
constexpr float kPadCheckpointSink = 2.8f;
constexpr const char* kRoof = "roof";   // a stop's side on a car park's landing pad

bool SideOf(const std::string& name, BlockSide& side) {
  static constexpr struct {
    const char* name;
    BlockSide side;
  } kSides[] = {{"north", BlockSide::North}, {"east", BlockSide::East}, {"south", BlockSide::South}, {"west", BlockSide::West}};
  for (const auto& s : kSides)
    if (name == s.name) return side = s.side, true;
  return false;
}

Vector3 TowardsRoad(BlockSide side) {
  switch (side) {
    case BlockSide::North: return {0.0f, 0.0f, 1.0f};
    case BlockSide::South: return {0.0f, 0.0f, -1.0f};
    case BlockSide::East: return {1.0f, 0.0f, 0.0f};
    case BlockSide::West: return {-1.0f, 0.0f, 0.0f};
  }
  return {};
}

float YawTowards(Vector3 direction) {
  // 0 faces +z, 90 faces +x.
  if (direction.x > 0.5f) return 90.0f;
  if (direction.x < -0.5f) return -90.0f;
  return direction.z > 0.0f ? 0.0f : 180.0f;
}

// Along the start's street, the way that leads nearer the first stop, so the ride starts down the
// road rather than facing a wall.
float StartYaw(Vector3 start, BlockSide side, Vector3 firstStop) {
  const Vector3 road = TowardsRoad(side);
  Vector3 along{road.z, 0.0f, -road.x};
  const Vector3 ahead = firstStop - start;
  if (along.x * ahead.x + along.z * ahead.z < 0.0f) along = along * -1.0f;
  return YawTowards(along);
}

class LevelReader {
 public:
  LevelReader(const CityPlan& city, const std::string& file, int level) : m_city(city), m_file(file), m_level(level) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw ContentError(m_file + ": level " + std::to_string(m_level) + ": " + field + ": " + what);
  }

  // Checks a stop on a roof: its block must carry a landing pad. Gives the pad's middle.
  Vector3 Roof(const StopRecord& stop, const std::string& field) const {
    const RoofPad* pad = m_city.PadAt(stop.blockX, stop.blockZ);
    if (pad == nullptr)
      Fail(field + ".side", "block (" + std::to_string(stop.blockX) + ", " + std::to_string(stop.blockZ) +
                                ") has no landing pad on its roof (the city layout's pads list them)");
    if (stop.passengers < 0 || stop.passengers > 6) Fail(field + ".passengers", "expected 0..6");
    return m_city.PadCentre(*pad);
  }

  // Checks a stop and gives its side; `field` names it in errors.
  BlockSide Side(const StopRecord& stop, const std::string& field) const {
    const CityLayout& l = m_city.layout();
    if (stop.blockX < 0 || stop.blockX >= l.blocksX || stop.blockZ < 0 || stop.blockZ >= l.blocksZ)
      Fail(field, "block (" + std::to_string(stop.blockX) + ", " + std::to_string(stop.blockZ) + ") is outside the " +
                      std::to_string(l.blocksX) + " x " + std::to_string(l.blocksZ) + " city");
    BlockSide side{};
    if (!SideOf(stop.side, side))
      Fail(field + ".side", "expected north, east, south, west or roof, found \"" + stop.side + "\"");
    // The river's banks have a railing, not a street.
    if (m_city.HasRiver() && ((side == BlockSide::North && stop.blockZ == l.riverRow - 1) ||
                              (side == BlockSide::South && stop.blockZ == l.riverRow)))
      Fail(field + ".side", "that side of the block faces the river, where no street runs");
    if (stop.passengers < 0 || stop.passengers > 6) Fail(field + ".passengers", "expected 0..6");
    return side;
  }

  LevelRecord Read(const CityLevelRecord& in) const {
    LevelRecord out;
    out.objective = in.objective;
    out.secsRequireToCompleteLevel = in.timeLimit;
    if (in.objective.empty()) Fail("objective", "empty");
    if (in.timeLimit < 10 || in.timeLimit > 1200) Fail("timeLimit", "expected 10..1200 seconds, found " + std::to_string(in.timeLimit));

    if (in.start.side == kRoof) Fail("start.side", "a level starts in the street, not on a roof");
    const BlockSide startSide = Side(in.start, "start");
    out.startPoint = m_city.KerbsideRoad(in.start.blockX, in.start.blockZ, startSide);
    out.startPoint.y = kStartHeight;

    if (in.route.empty()) Fail("route", "a level needs at least one pick-up and its drop-off");
    if (in.route.size() % 2 != 0) Fail("route", "expected pick-up and drop-off pairs, found " + std::to_string(in.route.size()) + " stops");
    for (std::size_t i = 0; i < in.route.size(); ++i) {
      const StopRecord& stop = in.route[i];
      const std::string field = "route[" + std::to_string(i) + "]";
      const bool roof = stop.side == kRoof;
      const BlockSide side = roof ? BlockSide::North : Side(stop, field);
      const bool pickUp = i % 2 == 0;
      if (pickUp && stop.passengers < 1) Fail(field + ".passengers", "a pick-up needs someone waiting");
      if (!pickUp && stop.passengers != 0) Fail(field + ".passengers", "nobody waits at a drop-off");

      // On a roof the bike lands in the pad's middle; the riders wait at its south edge.
      const Vector3 at = roof ? Roof(stop, field) : m_city.StopPosition(stop.blockX, stop.blockZ, side);
      const Vector3 road = TowardsRoad(side);
      const Vector3 along{road.z, 0.0f, -road.x};
      RoutePointRecord point;
      point.position = at;
      for (int p = 0; p < stop.passengers; ++p) {
        const float offset = (static_cast<float>(p) - static_cast<float>(stop.passengers - 1) * 0.5f) * kQueueSpacing;
        point.passengers.push_back(at + along * offset - road * (roof ? kPadQueueBack : kQueueBack));
      }
      if (i == 0) out.startYaw = StartYaw(out.startPoint, startSide, at);
      out.route.push_back(std::move(point));
      // The checkpoint's trigger is 5 m tall; on a pad it is sunk so that it, too, counts the bike
      // once it is down.
      if (!pickUp)
        out.checkPoints.push_back({roof ? at - Vector3{0.0f, kPadCheckpointSink, 0.0f} : at + road * kCheckpointOut,
                                   YawTowards(road)});
    }
    return out;
  }

 private:
  const CityPlan& m_city;
  const std::string& m_file;
  int m_level;
};

}  // namespace

std::string DefaultLevelsFile() { return engine::Paths::AssetsDir() + "/levels/levels.json"; }

std::vector<LevelRecord> CityLevels(const CityLevelsFile& levels, const CityPlan& city, const std::string& file,
                                    int expectedLevels) {
  if (static_cast<int>(levels.levels.size()) != expectedLevels)
    throw ContentError(file + ": levels: expected " + std::to_string(expectedLevels) + " levels, found " +
                       std::to_string(levels.levels.size()));
  std::vector<LevelRecord> out;
  for (std::size_t i = 0; i < levels.levels.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    LevelRecord record = LevelReader(city, file, number).Read(levels.levels[i]);
    if (const auto errors = LevelRecordErrors(record, file, number); !errors.empty()) throw ContentError(errors.front());
    out.push_back(std::move(record));
  }
  return out;
}

std::vector<LevelRecord> LoadCityLevels(const CityPlan& city, const std::string& file) {
  return CityLevels(engine::JsonReader::FromFile<CityLevelsFile>(file), city, file);
}

}  // namespace Vesk
