#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/city/CityLayout.h"
#include "game/city/RoadGraph.h"

namespace Vesk {

/// Which side of a block a stop stands on, as seen from above (+z north, +x east).
enum class BlockSide : std::uint8_t { North, East, South, West };

/// A box the city is made of: drawn, and with a collider when `solid`.
struct CityBox {
  enum class Kind : std::uint8_t {
    Ground,
    Water,
    Pavement,
    Building,
    Roof,
    Park,
    Plaza,
    Bridge,
    Railing,
    Wall,
    Ramp,
    Landmark
  };
  Kind kind = Kind::Building;
  engine::Vector3 centre;
  engine::Vector3 size{1.0f, 1.0f, 1.0f};
  /// Degrees about +y; ramps use `pitch` too.
  float yaw = 0.0f;
  float pitch = 0.0f;
  engine::Color color = engine::Color::White();
  bool windows = false;
  bool solid = true;
  /// False for a collider nothing shows, such as the slab under the pavements.
  bool drawn = true;
};

/// Small repeated pieces that are merged into one mesh per colour and shape.
struct CityDecor {
  enum class Shape : std::uint8_t { Box, Cylinder, Sphere };
  Shape shape = Shape::Box;
  engine::Vector3 centre;
  engine::Vector3 size{1.0f, 1.0f, 1.0f};
  engine::Color color = engine::Color::White();
  /// A thin collider box of `colliderSize` at the same centre (lamp poles, tree trunks).
  bool solid = false;
  engine::Vector3 colliderSize{0.0f, 0.0f, 0.0f};
};

/// Everything a city is built from, computed from its layout without touching the scene, so it
/// can be tested and shared by the builder, the level reader and the autopilot.
class CityPlan {
 public:
  static CityPlan Generate(const CityLayout& layout);

  const CityLayout& layout() const { return m_layout; }
  const std::vector<CityBox>& boxes() const { return m_boxes; }
  const std::vector<CityDecor>& decor() const { return m_decor; }
  const RoadGraph& roads() const { return m_roads; }

  /// Metres from one street's centre line to the next.
  float pitch() const { return m_layout.blockSize + m_layout.roadWidth; }
  /// Half the city's extent along x and z, to the outer streets' far edges.
  float halfExtentX() const;
  float halfExtentZ() const;
  /// Centre of the street line `i` along x (0..blocksX) and `j` along z (0..blocksZ).
  float StreetX(int i) const;
  float StreetZ(int j) const;
  /// The style of the block at grid cell (ix, iz), or "midrise" where no district covers it.
  const char* StyleAt(int ix, int iz) const;
  /// A point on the pavement in the middle of one side of a block, at kerb height, 1 m in from
  /// the kerb: where a passenger waits. Clamped to the grid.
  engine::Vector3 StopPosition(int ix, int iz, BlockSide side) const;
  /// The landing pad on the block's roof (a layout pad), or null.
  const RoofPad* PadAt(int ix, int iz) const;
  /// The middle of that pad, on its surface: where a stop on the roof is.
  engine::Vector3 PadCentre(const RoofPad& pad) const;
  /// Where the road in front of that stop is, at ground height.
  engine::Vector3 KerbsideRoad(int ix, int iz, BlockSide side) const;
  /// The river's centre line z and its half width; only when the layout has a river.
  bool HasRiver() const { return m_layout.riverRow > 0 && m_layout.riverRow < m_layout.blocksZ; }
  float RiverZ() const { return StreetZ(m_layout.riverRow); }

  /// Height of the world's floor under (x, z): the top of the highest box there, 0 on streets,
  /// the riverbed in the river. For tests and the autopilot's planning, not per frame.
  float GroundHeight(float x, float z) const;

  static constexpr float kRiverbedY = -6.0f;
  static constexpr float kWaterY = -1.6f;
  /// The landing pad's side and thickness on a car park's roof.
  static constexpr float kPadSize = 20.0f;
  static constexpr float kPadThickness = 0.2f;

 private:
  void Streets();
  void Blocks();
  void Block(int ix, int iz);
  void CarPark(const RoofPad& pad, engine::Vector3 mid, float x0, float x1, float z0, float z1);
  void Edge();
  void Landmarks();
  void Graph();
  float BlockMinX(int ix) const;
  float BlockMaxX(int ix) const;
  float BlockMinZ(int iz) const;
  float BlockMaxZ(int iz) const;

  /// Fills the grid GroundHeight looks pieces up in; the pieces do not change after this.
  void Index();
  float PieceTop(std::uint32_t piece, float x, float z, float top) const;
  int CellX(float x) const;
  int CellZ(float z) const;

  CityLayout m_layout;
  std::vector<CityBox> m_boxes;
  std::vector<CityDecor> m_decor;
  RoadGraph m_roads;
  // The solid pieces (boxes, then decor after them) whose footprints touch each square cell of
  // the city, as one list per cell (cell c's pieces are m_cellPieces[m_cellStart[c] ..
  // m_cellStart[c + 1]]), in the pieces' own order.
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_cellPieces;
  int m_cellsX = 0;
  int m_cellsZ = 0;
  std::uint64_t m_random = 0;
  float Next();  // uniform in [0, 1)
  float Between(float a, float b) { return a + (b - a) * Next(); }
};

}  // namespace Vesk
