#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/serial/Fields.h"

namespace Vesk {

/// A rectangle of blocks (inclusive grid corners) that share a look.
struct District {
  std::string name;
  /// "towers", "midrise", "oldtown", "harbour", "park" or "plaza".
  std::string style;
  int minX = 0;
  int minZ = 0;
  int maxX = 0;
  int maxZ = 0;

  static constexpr auto Fields() {
    return std::tuple{engine::Field{"name", &District::name},   engine::Field{"style", &District::style},
                      engine::Field{"minX", &District::minX},   engine::Field{"minZ", &District::minZ},
                      engine::Field{"maxX", &District::maxX},   engine::Field{"maxZ", &District::maxZ}};
  }
};

/// A block whose whole lot is one flat-roofed car park with a landing pad on top: stops on it
/// are reached by air.
struct RoofPad {
  int blockX = 0;
  int blockZ = 0;
  /// Metres from the pavement to the pad.
  float height = 20.0f;

  static constexpr auto Fields() {
    return std::tuple{engine::Required("blockX", &RoofPad::blockX), engine::Required("blockZ", &RoofPad::blockZ),
                      engine::Required("height", &RoofPad::height)};
  }
};

/// The few numbers the city is grown from; everything else follows from `seed`.
struct CityLayout {
  int seed = 7;
  int blocksX = 16;
  int blocksZ = 16;
  /// Metres of one square block, pavement included.
  float blockSize = 64.0f;
  float roadWidth = 12.0f;
  float pavementWidth = 3.0f;
  float kerbHeight = 0.2f;
  /// The river replaces the road south of this block row; -1 for none.
  int riverRow = 8;
  float riverWidth = 36.0f;
  /// Block columns whose street crosses the river on a bridge.
  std::vector<int> bridges{1, 5, 9, 13};
  std::vector<District> districts;
  std::vector<RoofPad> pads;

  static constexpr auto Fields() {
    return std::tuple{engine::Field{"seed", &CityLayout::seed},
                      engine::Field{"blocksX", &CityLayout::blocksX},
                      engine::Field{"blocksZ", &CityLayout::blocksZ},
                      engine::Field{"blockSize", &CityLayout::blockSize},
                      engine::Field{"roadWidth", &CityLayout::roadWidth},
                      engine::Field{"pavementWidth", &CityLayout::pavementWidth},
                      engine::Field{"kerbHeight", &CityLayout::kerbHeight},
                      engine::Field{"riverRow", &CityLayout::riverRow},
                      engine::Field{"riverWidth", &CityLayout::riverWidth},
                      engine::Field{"bridges", &CityLayout::bridges},
                      engine::Field{"districts", &CityLayout::districts},
                      engine::Field{"pads", &CityLayout::pads}};
  }
};

/// The city's layout file in the game's content.
std::string DefaultCityLayoutFile();

/// Reads the layout file; a file that cannot be read or checked gives one error log line naming
/// it and what is wrong, and the built-in layout, so the game still has a city.
CityLayout LoadCityLayout(const std::string& file = DefaultCityLayoutFile());

/// What makes a layout unusable (sizes out of range, a district off the grid); empty when sound.
std::string CityLayoutProblem(const CityLayout& layout);

}  // namespace Vesk
