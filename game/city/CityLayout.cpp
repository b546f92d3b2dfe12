/*
 * Reads the city's layout from JSON and admits it only if its sizes and grid indices lie within
 * bounds. LoadCityLayout parses, passes the result to CityLayoutProblem, and turns a reported
 * problem into the same exception a parse failure raises, so both end in one handler that logs and
 * returns the default layout. Callers therefore get a layout and no exception for a bad file.
 */
#include "game/city/CityLayout.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/serial/JsonReader.h"

namespace Vesk {

std::string DefaultCityLayoutFile() { return engine::Paths::AssetsDir() + "/city/layout.json"; }

std::string CityLayoutProblem(const CityLayout& l) {
  if (l.blocksX < 2 || l.blocksX > 32 || l.blocksZ < 2 || l.blocksZ > 32) return "blocksX and blocksZ must be 2..32";
  // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
  if (!(l.blockSize >= 30.0f && l.blockSize <= 150.0f)) return "blockSize must be 30..150 m";
  if (!(l.roadWidth >= 8.0f && l.roadWidth <= 20.0f)) return "roadWidth must be 8..20 m";
  if (!(l.pavementWidth >= 1.5f && l.pavementWidth <= 6.0f)) return "pavementWidth must be 1.5..6 m";
  if (!(l.kerbHeight >= 0.05f && l.kerbHeight <= 0.4f)) return "kerbHeight must be 0.05..0.4 m";
  if (l.riverRow > 0 && !(l.riverWidth >= 10.0f && l.riverWidth < l.blockSize)) return "riverWidth must be 10 m to a block";
  for (std::size_t i = 0; i < l.bridges.size(); ++i)
    if (l.bridges[i] < 0 || l.bridges[i] > l.blocksX) return "bridges[" + std::to_string(i) + "] is not a street";
  for (std::size_t i = 0; i < l.districts.size(); ++i) {
    const District& d = l.districts[i];
    if (d.minX < 0 || d.minZ < 0 || d.maxX >= l.blocksX || d.maxZ >= l.blocksZ || d.minX > d.maxX || d.minZ > d.maxZ)
      return "districts[" + std::to_string(i) + "] (" + d.name + ") is not a rectangle of the grid";
  }
  for (std::size_t i = 0; i < l.pads.size(); ++i) {
    const RoofPad& p = l.pads[i];
    const std::string field = "pads[" + std::to_string(i) + "]";
    if (p.blockX < 0 || p.blockZ < 0 || p.blockX >= l.blocksX || p.blockZ >= l.blocksZ) return field + " is not a block of the grid";
    if (!(p.height >= 6.0f && p.height <= 60.0f)) return field + ".height must be 6..60 m";
    // Comparing with earlier pads only finds each pair once. A repeat would have no effect in the
    // plan, where the first pad listed for a block is used.
    for (std::size_t j = 0; j < i; ++j)
      if (l.pads[j].blockX == p.blockX && l.pads[j].blockZ == p.blockZ) return field + " repeats pads[" + std::to_string(j) + "]";
  }
  return {};
}

CityLayout LoadCityLayout(const std::string& file) {
  try {
    CityLayout layout = engine::JsonReader::FromFile<CityLayout>(file);
    // Thrown inside the try on purpose, to reach the handler below.
    if (const std::string problem = CityLayoutProblem(layout); !problem.empty())
      throw engine::JsonError(file + ": " + problem);
    return layout;
  } catch (const engine::JsonError& e) {
    engine::Log::Error(std::string("City layout: ") + e.what() + "; using the built-in layout");
    return CityLayout{};
  }
}

}  // namespace Vesk
