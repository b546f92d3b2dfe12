/*
 * Grows a whole city from a layout and a seed as plain lists of boxes and small decor pieces, plus
 * a road graph, without touching the scene. Generate runs the passes in a fixed order: streets,
 * blocks, landmarks, edge walls and sea, road graph, and last a grid index over the solid pieces.
 * The building passes append to the shared lists m_boxes and m_decor, and Block draws its variety
 * from one random stream, so the order of draws is part of the result. Position queries work from
 * the layout alone, while GroundHeight reads the finished lists through the index.
 */
#include "game/city/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/Quaternion.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::Vector3;
using Kind = CityBox::Kind;

constexpr Color kAsphalt{0.19f, 0.19f, 0.21f, 1.0f};
constexpr Color kPavement{0.66f, 0.66f, 0.64f, 1.0f};
constexpr Color kMarking{0.92f, 0.9f, 0.8f, 1.0f};
constexpr Color kGrass{0.33f, 0.55f, 0.27f, 1.0f};
constexpr Color kPlaza{0.78f, 0.74f, 0.66f, 1.0f};
// Edge takes only the red, green and blue from here and draws the water with an alpha of 1.
constexpr Color kWater{0.16f, 0.38f, 0.55f, 0.85f};
constexpr Color kConcrete{0.6f, 0.6f, 0.58f, 1.0f};
constexpr Color kRailing{0.35f, 0.37f, 0.4f, 1.0f};
constexpr Color kLampPole{0.28f, 0.3f, 0.32f, 1.0f};
constexpr Color kLampHead{1.0f, 0.9f, 0.6f, 1.0f};
constexpr Color kTrunk{0.4f, 0.28f, 0.18f, 1.0f};
constexpr Color kLeaves{0.2f, 0.48f, 0.22f, 1.0f};
constexpr Color kRamp{0.72f, 0.45f, 0.2f, 1.0f};

// Building colour families, each a base the generator varies a little.
constexpr Color kSand{0.82f, 0.74f, 0.58f, 1.0f};
constexpr Color kBrick{0.62f, 0.33f, 0.26f, 1.0f};
constexpr Color kStone{0.64f, 0.63f, 0.6f, 1.0f};
constexpr Color kGlass{0.45f, 0.58f, 0.72f, 1.0f};
constexpr Color kSteel{0.5f, 0.54f, 0.58f, 1.0f};
constexpr Color kRust{0.55f, 0.42f, 0.34f, 1.0f};

// Thin enough that CityBuilder counts a marking as flat (under 0.05 m) and keeps only its top
// face.
constexpr float kMarkingHeight = 0.02f;
// Ground boxes are centred half of this below zero, which puts their tops at exactly 0, the street
// level other heights are measured from.
constexpr float kSlabThickness = 2.0f;
constexpr float kRailingHeight = 1.2f;
constexpr float kWallHeight = 4.0f;

// One row of building rules. Lot counts and heights are ranges that Block draws from, and one of
// the three colours is picked per building.
struct Style {
  const char* name;
  int lotsMin, lotsMax;  // lots per block side
  float heightMin, heightMax;
  Color families[3];
  bool perimeterOnly;  // lots around a courtyard
};

// Parks and plazas have no row because Block finishes them before it looks here. The order
// matters: Block falls back to the second row, midrise, by its index.
constexpr Style kStyles[] = {
    {"towers", 1, 2, 45.0f, 120.0f, {kGlass, kSteel, kStone}, false},
    {"midrise", 2, 3, 16.0f, 42.0f, {kStone, kSand, kGlass}, false},
    {"oldtown", 3, 3, 7.0f, 16.0f, {kBrick, kSand, kRust}, true},
    {"harbour", 1, 2, 8.0f, 12.0f, {kSteel, kRust, kStone}, false},
};

// The match is exact and case-sensitive; null means the table has no such style, and the caller
// has to choose one.
const Style* FindStyle(const char* name) {
  for (const Style& s : kStyles)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

}  // namespace

// Advances the plan's single random stream by one step. An added, removed or reordered call shifts
// the draws after it, and so changes the blocks built later.
float CityPlan::Next() {
  // splitmix64: the same city from the same seed on every platform.
  m_random += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = m_random;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  // Scaling by 3 and truncating therefore gives 0, 1 or 2.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Landmarks must follow Blocks, since it removes buildings that Blocks placed. Index must come
// last: it stores positions in m_boxes and numbers decor from the end of that list, so a box added
// or erased afterwards would make its entries point at other pieces.
CityPlan CityPlan::Generate(const CityLayout& layout) {
  CityPlan plan;
  plan.m_layout = layout;
  // Going through 32 unsigned bits gives a negative seed a defined value without sign extension.
  // Seed 0 gives state 0, which still works because Next adds its constant before mixing.
  plan.m_random = static_cast<std::uint64_t>(static_cast<std::uint32_t>(layout.seed)) * 0x2545F4914F6CDD1Dull;
  plan.Streets();
  plan.Blocks();
  plan.Landmarks();
  plan.Edge();
  plan.Graph();
  plan.Index();
  return plan;
}

// The outermost streets are centred on the grid's border, so half a road is added to reach their
// far side.
float CityPlan::halfExtentX() const { return m_layout.blocksX * pitch() * 0.5f + m_layout.roadWidth * 0.5f; }
float CityPlan::halfExtentZ() const { return m_layout.blocksZ * pitch() * 0.5f + m_layout.roadWidth * 0.5f; }
// Streets are numbered 0 to blocksX, one more than the blocks, and centred on the origin: with 16
// blocks, street 8 runs along x = 0 and street 0 lies eight pitches to the west.
float CityPlan::StreetX(int i) const { return (static_cast<float>(i) - m_layout.blocksX * 0.5f) * pitch(); }
float CityPlan::StreetZ(int j) const { return (static_cast<float>(j) - m_layout.blocksZ * 0.5f) * pitch(); }

// Block ix lies between streets ix and ix + 1; its edges are the kerbs, so the pavement is inside
// them.
float CityPlan::BlockMinX(int ix) const { return StreetX(ix) + m_layout.roadWidth * 0.5f; }
float CityPlan::BlockMaxX(int ix) const { return StreetX(ix + 1) - m_layout.roadWidth * 0.5f; }
float CityPlan::BlockMinZ(int iz) const {
  // The river takes the place of the road on this side, so the block reaches to the bank and its
  // depth differs from that of other rows. BlockMaxZ does the same for the row on the opposite
  // bank.
  if (HasRiver() && iz == m_layout.riverRow) return RiverZ() + m_layout.riverWidth * 0.5f;
  return StreetZ(iz) + m_layout.roadWidth * 0.5f;
}
float CityPlan::BlockMaxZ(int iz) const {
  if (HasRiver() && iz == m_layout.riverRow - 1) return RiverZ() - m_layout.riverWidth * 0.5f;
  return StreetZ(iz + 1) - m_layout.roadWidth * 0.5f;
}

// Where districts overlap, the first one listed wins, and a block in none is midrise. The pointer
// may lead into the layout's own string, so it holds only as long as that district is unchanged.
const char* CityPlan::StyleAt(int ix, int iz) const {
  for (const District& d : m_layout.districts)
    if (ix >= d.minX && ix <= d.maxX && iz >= d.minZ && iz <= d.maxZ) return d.style.c_str();
  return "midrise";
}

// Indices off the grid are clamped to the nearest block. The point is midway along the chosen
// side, 1 m in from the kerb and at pavement height; North is the side with the larger z.
Vector3 CityPlan::StopPosition(int ix, int iz, BlockSide side) const {
  ix = std::clamp(ix, 0, m_layout.blocksX - 1);
  iz = std::clamp(iz, 0, m_layout.blocksZ - 1);
  float midX = (BlockMinX(ix) + BlockMaxX(ix)) * 0.5f, midZ = (BlockMinZ(iz) + BlockMaxZ(iz)) * 0.5f;
  float y = m_layout.kerbHeight;
  switch (side) {
    case BlockSide::North: return {midX, y, BlockMaxZ(iz) - 1.0f};
    case BlockSide::South: return {midX, y, BlockMinZ(iz) + 1.0f};
    case BlockSide::East: return {BlockMaxX(ix) - 1.0f, y, midZ};
    case BlockSide::West: return {BlockMinX(ix) + 1.0f, y, midZ};
  }
  return {midX, y, midZ};
}

const RoofPad* CityPlan::PadAt(int ix, int iz) const {
  for (const RoofPad& p : m_layout.pads)
    if (p.blockX == ix && p.blockZ == iz) return &p;
  return nullptr;
}

// Gives the centre of the slab's upper face, not of the slab. The sum must match the heights
// CarPark builds with: pavement, building, then slab.
Vector3 CityPlan::PadCentre(const RoofPad& pad) const {
  const int ix = std::clamp(pad.blockX, 0, m_layout.blocksX - 1),
            iz = std::clamp(pad.blockZ, 0, m_layout.blocksZ - 1);
  return {(BlockMinX(ix) + BlockMaxX(ix)) * 0.5f, m_layout.kerbHeight + pad.height + kPadThickness,
          (BlockMinZ(iz) + BlockMaxZ(iz)) * 0.5f};
}

Vector3 CityPlan::KerbsideRoad(int ix, int iz, BlockSide side) const {
  Vector3 stop = StopPosition(ix, iz, side);
  // The stop is 1 m inside the kerb, so the extra metre reaches the kerb and the quarter road goes
  // on to the middle of the near half. A 12 m road gives 4 m from the stop, 3 m of them on the
  // asphalt.
  float out = m_layout.roadWidth * 0.25f + 1.0f;
  switch (side) {
    case BlockSide::North: return {stop.x, 0.0f, stop.z + out};
    case BlockSide::South: return {stop.x, 0.0f, stop.z - out};
    case BlockSide::East: return {stop.x + out, 0.0f, stop.z};
    case BlockSide::West: return {stop.x - out, 0.0f, stop.z};
  }
  return {stop.x, 0.0f, stop.z};
}

namespace {

// Cells of the ground-height grid, in metres: about a lot's width.
constexpr float kCellSize = 16.0f;
// Footprints are widened by this much when filed, so rounding never leaves a piece out of a
// cell a point it covers falls in; the exact test is made on each piece looked at.
constexpr float kCellMargin = 0.05f;

}  // namespace

// Returns the higher of the given top and this piece's top at (x, z), so calls can be chained in
// any order. Numbers below m_boxes.size() are boxes and the rest are decor. It doesn't test
// whether the piece is solid; callers pass solid ones only.
float CityPlan::PieceTop(std::uint32_t piece, float x, float z, float top) const {
  if (piece >= m_boxes.size()) {
    const CityDecor& d = m_decor[piece - m_boxes.size()];
    // Measured on the collider, which can differ from the drawn size: a lamp pole is drawn 0.24 m
    // wide but blocks 0.3 m.
    if (std::fabs(x - d.centre.x) <= d.colliderSize.x * 0.5f &&
        std::fabs(z - d.centre.z) <= d.colliderSize.z * 0.5f)
      top = std::max(top, d.centre.y + d.colliderSize.y * 0.5f);
    return top;
  }
  const CityBox& b = m_boxes[piece];
  if (b.yaw == 0.0f && b.pitch == 0.0f) {
    if (std::fabs(x - b.centre.x) <= b.size.x * 0.5f && std::fabs(z - b.centre.z) <= b.size.z * 0.5f)
      top = std::max(top, b.centre.y + b.size.y * 0.5f);
    return top;
  }
  // A tilted box (a ramp): the height of its top face's plane over (x, z), if inside the face.
  const engine::Quaternion rotation = engine::Quaternion::Euler(b.pitch, b.yaw, 0.0f);
  const Vector3 up = rotation * Vector3::Up();
  // A top face steeper than about 78 degrees is no ground to stand on, and the division by up.y
  // below would run to huge heights as it nears zero.
  if (up.y < 0.2f) return top;
  const Vector3 face = b.centre + up * (b.size.y * 0.5f);
  // Solves the plane through the face's centre for y. For a box that is only turned, up.x and up.z
  // are zero and the height is simply face.y.
  const float y = face.y - (up.x * (x - face.x) + up.z * (z - face.z)) / up.y;
  // Back in the box's own axes the edge test is a plain comparison. For the plaza's 8 m base
  // turned by 45 degrees, a point 5 m out along x becomes about 3.5 m on both axes and is inside,
  // though it is beyond the 4 m half width.
  const Vector3 local = engine::Quaternion::Inverse(rotation) * (Vector3{x, y, z} - face);
  if (std::fabs(local.x) <= b.size.x * 0.5f && std::fabs(local.z) <= b.size.z * 0.5f) top = std::max(top, y);
  return top;
}

int CityPlan::CellX(float x) const {
  // Clamping puts a point exactly on the far border into the last cell, and files the walls
  // outside the border in the outermost cells instead of past the arrays.
  return std::clamp(static_cast<int>(std::floor((x + halfExtentX()) / kCellSize)), 0, m_cellsX - 1);
}

int CityPlan::CellZ(float z) const {
  return std::clamp(static_cast<int>(std::floor((z + halfExtentZ()) / kCellSize)), 0, m_cellsZ - 1);
}

// Builds a compact grid in two passes over the same spans: count the pieces per cell, turn the
// counts into start offsets, then write the piece numbers. Cell c owns m_cellPieces from
// m_cellStart[c] up to, but not including, m_cellStart[c + 1].
void CityPlan::Index() {
  // Rounded up so that a last, partly used cell still exists, and at least 1 because CellX and
  // CellZ clamp to the count minus one.
  m_cellsX = std::max(1, static_cast<int>(std::ceil(2.0f * halfExtentX() / kCellSize)));
  m_cellsZ = std::max(1, static_cast<int>(std::ceil(2.0f * halfExtentZ() / kCellSize)));
  const auto cells = static_cast<std::size_t>(m_cellsX) * static_cast<std::size_t>(m_cellsZ);
  // The footprint of every solid piece, as the cells it touches; a tilted box by its bounding circle.
  struct Span {
    std::uint32_t piece;
    int x0, x1, z0, z1;
  };
  // Kept so that both passes walk identical cells; a difference between them would write outside a
  // cell's share.
  std::vector<Span> spans;
  auto file = [&](std::uint32_t piece, Vector3 centre, float halfX, float halfZ) {
    halfX += kCellMargin;
    halfZ += kCellMargin;
    spans.push_back({piece, CellX(centre.x - halfX), CellX(centre.x + halfX), CellZ(centre.z - halfZ),
                     CellZ(centre.z + halfZ)});
  };
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    const CityBox& b = m_boxes[i];
    if (!b.solid) continue;
    const bool level = b.yaw == 0.0f && b.pitch == 0.0f;
    // Half the box's full diagonal covers its footprint however it is turned. For a 5 by 0.4 by 28
    // m ramp that is about 14.2 m each way: more cells than needed, but none missed.
    const float radius = b.size.magnitude() * 0.5f;
    file(static_cast<std::uint32_t>(i), b.centre, level ? b.size.x * 0.5f : radius,
         level ? b.size.z * 0.5f : radius);
  }
  for (std::size_t i = 0; i < m_decor.size(); ++i) {
    const CityDecor& d = m_decor[i];
    if (d.solid)
      file(static_cast<std::uint32_t>(m_boxes.size() + i), d.centre, d.colliderSize.x * 0.5f,
           d.colliderSize.z * 0.5f);
  }
  // Counts go one slot to the right of their cell, so the running sum below turns them into starts
  // in place. Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
  m_cellStart.assign(cells + 1, 0);
  for (const Span& s : spans)
    for (int j = s.z0; j <= s.z1; ++j)
      for (int i = s.x0; i <= s.x1; ++i) ++m_cellStart[static_cast<std::size_t>(j * m_cellsX + i) + 1];
  for (std::size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
  m_cellPieces.assign(m_cellStart.back(), 0);
  // A separate write position per cell, because m_cellStart has to keep the starts for later
  // lookups.
  std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
  for (const Span& s : spans)
    for (int j = s.z0; j <= s.z1; ++j)
      for (int i = s.x0; i <= s.x1; ++i)
        m_cellPieces[fill[static_cast<std::size_t>(j * m_cellsX + i)]++] = s.piece;
}

// Gives the highest solid top over the point, not the surface below some height: on a bridge it is
// the deck, under a tree the top of the crown's collider. Outside the city it returns the
// riverbed's height.
float CityPlan::GroundHeight(float x, float z) const {
  if (std::fabs(x) > halfExtentX() || std::fabs(z) > halfExtentZ()) return kRiverbedY;
  float top = 0.0f;
  // PieceTop can only raise the value, so over the river it has to start from the bed; a start at
  // street level would hide a bed lying lower.
  if (HasRiver() && std::fabs(z - RiverZ()) < m_layout.riverWidth * 0.5f) top = kRiverbedY;
  if (m_cellsX == 0) {
    // Not indexed (an empty plan): every piece.
    for (std::size_t i = 0; i < m_boxes.size() + m_decor.size(); ++i) {
      // Index leaves out pieces without colliders when it files them, so this path has to make the
      // same choice itself.
      const bool solid = i < m_boxes.size() ? m_boxes[i].solid : m_decor[i - m_boxes.size()].solid;
      if (solid) top = PieceTop(static_cast<std::uint32_t>(i), x, z, top);
    }
    return top;
  }
  // One cell is enough, since a piece is filed in each cell its footprint touches.
  const auto cell = static_cast<std::size_t>(CellZ(z) * m_cellsX + CellX(x));
  for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k)
    top = PieceTop(m_cellPieces[k], x, z, top);
  return top;
}

void CityPlan::Streets() {
  const float hx = halfExtentX(), hz = halfExtentZ();
  // Asphalt slabs with their tops at 0, one on each bank and the river between them: colliders
  // only, since pavements cover all but the streets, and the streets are drawn as strips of their
  // own so no pixel is drawn twice.
  auto slab = [&](float z0, float z1) {
    // The three flags at the end are windows, solid and drawn: this one blocks but isn't seen,
    // while the strips below are the reverse.
    m_boxes.push_back({Kind::Ground,
                       {0.0f, -kSlabThickness * 0.5f, (z0 + z1) * 0.5f},
                       {hx * 2.0f, kSlabThickness, z1 - z0},
                       0,
                       0,
                       kAsphalt,
                       false,
                       true,
                       false});
  };
  auto strip = [&](float x0, float x1, float z0, float z1) {
    m_boxes.push_back({Kind::Ground,
                       {(x0 + x1) * 0.5f, -kSlabThickness * 0.5f, (z0 + z1) * 0.5f},
                       {x1 - x0, kSlabThickness, z1 - z0},
                       0,
                       0,
                       kAsphalt,
                       false,
                       false});
  };
  const float road = m_layout.roadWidth * 0.5f;
  // These streets run the full width and include the crossings. The streets of the other direction
  // are laid only from kerb to kerb between them, which keeps the two from overlapping.
  for (int j = 0; j <= m_layout.blocksZ; ++j)
    if (!HasRiver() || j != m_layout.riverRow) strip(-hx, hx, StreetZ(j) - road, StreetZ(j) + road);
  for (int i = 0; i <= m_layout.blocksX; ++i)
    for (int iz = 0; iz < m_layout.blocksZ; ++iz) strip(StreetX(i) - road, StreetX(i) + road, BlockMinZ(iz), BlockMaxZ(iz));
  if (HasRiver()) {
    float r0 = RiverZ() - m_layout.riverWidth * 0.5f, r1 = RiverZ() + m_layout.riverWidth * 0.5f;
    slab(-hz, r0);
    slab(r1, hz);
    // Riverbed deep enough that a bike in the water can only fly out.
    m_boxes.push_back({Kind::Ground,
                       {0.0f, kRiverbedY - 1.0f, RiverZ()},
                       {hx * 2.0f, 2.0f, r1 - r0},
                       0,
                       0,
                       Color(0.22f, 0.26f, 0.24f, 1.0f),
                       false,
                       true});
    for (int i = 0; i <= m_layout.blocksX; ++i) {
      // Bridges are listed by street number, not by block, so the last street, blocksX, can have
      // one too.
      bool bridge = std::find(m_layout.bridges.begin(), m_layout.bridges.end(), i) != m_layout.bridges.end();
      float x = StreetX(i), w = m_layout.roadWidth;
      if (bridge) {
        // One metre thick and centred at -0.5, so the deck's top is level with the streets on both
        // banks.
        m_boxes.push_back({Kind::Bridge,
                           {x, -0.5f, RiverZ()},
                           {w, 1.0f, r1 - r0},
                           0,
                           0,
                           Color(0.3f, 0.3f, 0.32f, 1.0f),
                           false,
                           true});
        // Each railing is 0.4 m wide and set in by half of that, so its outer face is flush with
        // the deck's edge. A 12 m bridge keeps 11.2 m between them.
        for (float side : {-1.0f, 1.0f})
          m_boxes.push_back({Kind::Railing,
                             {x + side * (w * 0.5f - 0.2f), kRailingHeight * 0.5f, RiverZ()},
                             {0.4f, kRailingHeight, r1 - r0},
                             0,
                             0,
                             kRailing,
                             false,
                             true});
      } else {
        // A street that ends at the river ends at a railing.
        for (float bank : {r0, r1})
          m_boxes.push_back({Kind::Railing,
                             {x, kRailingHeight * 0.5f, bank + (bank == r0 ? -0.2f : 0.2f)},
                             {w, kRailingHeight, 0.4f},
                             0,
                             0,
                             kRailing,
                             false,
                             true});
      }
    }
  } else {
    slab(-hz, hz);
  }

  // Dashed centre lines along every street segment between two crossings.
  const float dash = 3.0f, gap = 3.0f;
  for (int j = 0; j <= m_layout.blocksZ; ++j) {
    if (HasRiver() && j == m_layout.riverRow) continue;
    // Starts half a gap past the crossing and lays whole dashes only. A 64 m stretch gets ten, the
    // first from 1.5 to 4.5 m and the last from 55.5 to 58.5 m.
    for (int i = 0; i < m_layout.blocksX; ++i)
      for (float x = BlockMinX(i) + gap * 0.5f; x + dash <= BlockMaxX(i); x += dash + gap)
        m_decor.push_back({CityDecor::Shape::Box,
                           {x + dash * 0.5f, kMarkingHeight * 0.5f, StreetZ(j)},
                           {dash, kMarkingHeight, 0.18f},
                           kMarking});
  }
  for (int i = 0; i <= m_layout.blocksX; ++i)
    for (int j = 0; j < m_layout.blocksZ; ++j) {
      float z0 = StreetZ(j) + m_layout.roadWidth * 0.5f, z1 = StreetZ(j + 1) - m_layout.roadWidth * 0.5f;
      // At the river the stretch ends or starts at the bank, where the street does, rather than at
      // a crossing.
      if (HasRiver() && j == m_layout.riverRow - 1) z1 = RiverZ() - m_layout.riverWidth * 0.5f;
      if (HasRiver() && j == m_layout.riverRow) z0 = RiverZ() + m_layout.riverWidth * 0.5f;
      for (float z = z0 + gap * 0.5f; z + dash <= z1; z += dash + gap)
        m_decor.push_back({CityDecor::Shape::Box,
                           {StreetX(i), kMarkingHeight * 0.5f, z + dash * 0.5f},
                           {0.18f, kMarkingHeight, dash},
                           kMarking});
    }
}

// The row-by-row order is also the order in which blocks take their random numbers.
void CityPlan::Blocks() {
  for (int iz = 0; iz < m_layout.blocksZ; ++iz)
    for (int ix = 0; ix < m_layout.blocksX; ++ix) Block(ix, iz);
}

// Lays the pavement and lamps, then fills the lot in one of four ways: car park, park, plaza or
// buildings. The first three return early. Car parks and plazas draw no random numbers, so turning
// a block into one also changes the blocks after it.
void CityPlan::Block(int ix, int iz) {
  const float x0 = BlockMinX(ix), x1 = BlockMaxX(ix), z0 = BlockMinZ(iz), z1 = BlockMaxZ(iz);
  const float kerb = m_layout.kerbHeight;
  const Vector3 mid{(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f};
  // A std::string, so that the comparisons with == below compare text and not pointers.
  const std::string style = StyleAt(ix, iz);
  m_boxes.push_back(
      {Kind::Pavement, {mid.x, kerb * 0.5f, mid.z}, {x1 - x0, kerb, z1 - z0}, 0, 0, kPavement, false, true});

  // A street lamp on each corner, 1 m in from both kerbs.
  for (float cx : {x0 + 1.0f, x1 - 1.0f})
    for (float cz : {z0 + 1.0f, z1 - 1.0f}) {
      // A cylinder's height is given as half its real one: 3 here is a pole 6 m tall, as the
      // collider says, standing from the pavement up to the lamp head.
      m_decor.push_back({CityDecor::Shape::Cylinder,
                         {cx, kerb + 3.0f, cz},
                         {0.24f, 3.0f, 0.24f},
                         kLampPole,
                         true,
                         {0.3f, 6.0f, 0.3f}});
      m_decor.push_back({CityDecor::Shape::Box, {cx, kerb + 6.1f, cz}, {0.7f, 0.25f, 0.7f}, kLampHead});
    }

  // A pad overrides the district's style, but the block keeps its pavement and lamps.
  if (const RoofPad* pad = PadAt(ix, iz)) return CarPark(*pad, mid, x0, x1, z0, z1);

  const float inner = m_layout.pavementWidth;
  // These are the lot's edges in metres; despite the similar names they are not block indices like
  // ix and iz.
  const float ix0 = x0 + inner, ix1 = x1 - inner, iz0 = z0 + inner, iz1 = z1 - inner;
  if (style == "park") {
    m_boxes.push_back(
        {Kind::Park, {mid.x, kerb + 0.05f, mid.z}, {ix1 - ix0, 0.1f, iz1 - iz0}, 0, 0, kGrass, false, true});
    // Next stays below 1, so this gives 10 to 17 trees.
    int trees = 10 + static_cast<int>(Next() * 8.0f);
    for (int t = 0; t < trees; ++t) {
      // The 3 m margin keeps trunks clear of the pavement. Each value is its own declaration,
      // which fixes the order of the draws.
      float tx = Between(ix0 + 3.0f, ix1 - 3.0f), tz = Between(iz0 + 3.0f, iz1 - 3.0f);
      float h = Between(2.5f, 4.0f), crown = Between(3.0f, 5.0f);
      m_decor.push_back({CityDecor::Shape::Cylinder,
                         {tx, kerb + h * 0.5f, tz},
                         {0.5f, h * 0.5f, 0.5f},
                         kTrunk,
                         true,
                         {0.6f, h, 0.6f}});
      Color leaves = kLeaves;
      leaves.g += 0.06f * static_cast<float>(static_cast<int>(Next() * 3.0f));  // three greens
      // The collider is a box of 0.7 crown, centred 0.35 crown above the trunk, so it begins
      // exactly where the trunk's collider ends.
      m_decor.push_back({CityDecor::Shape::Sphere,
                         {tx, kerb + h + crown * 0.35f, tz},
                         {crown, crown, crown},
                         leaves,
                         true,
                         {crown * 0.7f, crown * 0.7f, crown * 0.7f}});
    }
    return;
  }
  if (style == "plaza") {
    m_boxes.push_back({Kind::Plaza,
                       {mid.x, kerb + 0.03f, mid.z},
                       {ix1 - ix0, 0.06f, iz1 - iz0},
                       0,
                       0,
                       kPlaza,
                       false,
                       true});
    // A fountain and two kicker ramps to jump from.
    m_boxes.push_back({Kind::Landmark,
                       {mid.x, kerb + 0.5f, mid.z},
                       {8.0f, 1.0f, 8.0f},
                       45.0f,
                       0,
                       Color(0.7f, 0.72f, 0.75f, 1.0f),
                       false,
                       true});
    // Stands on the base, which is 1 m high, and reaches down to its middle: 3 m tall around a
    // centre at 2 m covers 0.5 to 3.5 m above the pavement.
    m_decor.push_back({CityDecor::Shape::Cylinder,
                       {mid.x, kerb + 2.0f, mid.z},
                       {1.2f, 1.5f, 1.2f},
                       Color(0.75f, 0.75f, 0.78f, 1.0f),
                       true,
                       {2.0f, 3.0f, 2.0f}});
    // Both ramps tilt the same way. Over its 9 m the top face climbs from about 0.1 to 1.7 m above
    // the pavement, and the low end's underside sinks into the ground, leaving only a small step
    // to ride over.
    for (float side : {-1.0f, 1.0f})
      m_boxes.push_back({Kind::Ramp,
                         {mid.x + side * 16.0f, kerb + 0.7f, mid.z},
                         {5.0f, 0.4f, 9.0f},
                         0.0f,
                         -10.0f,
                         kRamp,
                         false,
                         true});
    return;
  }

  const Style* s = FindStyle(style.c_str());
  // The layout check doesn't look at style names, so an unknown one ends here and builds as
  // midrise.
  if (s == nullptr) s = &kStyles[1];
  // Adding 1 makes the upper count reachable: for towers the draw adds 0 or 1 to 1. Old town has 3
  // as both limits but still uses up a draw.
  int lotsX = s->lotsMin + static_cast<int>(Next() * static_cast<float>(s->lotsMax - s->lotsMin + 1));
  int lotsZ = s->lotsMin + static_cast<int>(Next() * static_cast<float>(s->lotsMax - s->lotsMin + 1));
  lotsX = std::min(lotsX, s->lotsMax), lotsZ = std::min(lotsZ, s->lotsMax);
  const float gapBetween = 2.0f;
  // The 2 m gaps lie only between lots, one fewer than there are lots. A 58 m side split in three
  // gives (58 - 4) / 3 = 18 m each.
  const float lotW = (ix1 - ix0 - gapBetween * static_cast<float>(lotsX - 1)) / static_cast<float>(lotsX);
  const float lotD = (iz1 - iz0 - gapBetween * static_cast<float>(lotsZ - 1)) / static_cast<float>(lotsZ);
  for (int lx = 0; lx < lotsX; ++lx)
    for (int lz = 0; lz < lotsZ; ++lz) {
      bool edge = lx == 0 || lz == 0 || lx == lotsX - 1 || lz == lotsZ - 1;
      // With 3 by 3 lots this leaves out only the middle one. It comes before the draws, so the
      // courtyard uses none.
      if (s->perimeterOnly && !edge) continue;
      // Set back a little at random so the street front is not one flat wall.
      float setX = Between(0.0f, 2.5f), setZ = Between(0.0f, 2.5f);
      float w = lotW - setX, d = lotD - setZ;
      // The building stays centred on its lot, so a setback is shared by two sides: 2.5 m moves
      // each wall in by 1.25 m.
      float cx = ix0 + lotW * 0.5f + static_cast<float>(lx) * (lotW + gapBetween);
      float cz = iz0 + lotD * 0.5f + static_cast<float>(lz) * (lotD + gapBetween);
      // For towers this is scaled again by 0.6 to 1, so they range from 27 to 120 m.
      float h = Between(s->heightMin, s->heightMax);
      // Towers rise towards the district's middle: a skyline, not noise.
      if (style == "towers") h *= Between(0.6f, 1.0f);
      Color c = s->families[static_cast<int>(Next() * 3.0f) % 3];
      // One offset for all three channels makes the colour lighter or darker without changing its
      // tint.
      float shade = Between(-0.05f, 0.05f);
      c.r += shade, c.g += shade, c.b += shade;
      m_boxes.push_back({Kind::Building, {cx, kerb + h * 0.5f, cz}, {w, h, d}, 0, 0, c, true, true});
      // The height is tested first, so a low building takes no draw here. Harbour buildings reach
      // 12 m at most and keep their roofs clear.
      if (h > 12.0f && Next() < 0.7f) {
        // Roof plant: small boxes that break the roofline.
        float rw = std::min(w, d) * Between(0.2f, 0.35f);
        m_boxes.push_back({Kind::Roof,
                           {cx + Between(-0.2f, 0.2f) * w, kerb + h + 1.0f, cz + Between(-0.2f, 0.2f) * d},
                           {rw, 2.0f, rw},
                           0,
                           0,
                           Color(0.45f, 0.45f, 0.47f, 1.0f),
                           false,
                           true});
      }
    }
  // Only harbour blocks draw for this. The ramp is 28 m long at 15 degrees, and its top face
  // climbs from about 0.2 to 7.4 m above the pavement.
  if (style == "harbour" && Next() < 0.5f) {
    // A ramp up the side of a warehouse roof, for riders who like rooftops.
    m_boxes.push_back({Kind::Ramp,
                       {ix0 + 4.0f, kerb + 3.6f, mid.z},
                       {5.0f, 0.4f, 28.0f},
                       0.0f,
                       -15.0f,
                       kRamp,
                       false,
                       true});
  }
}

void CityPlan::CarPark(const RoofPad& pad, Vector3 mid, float x0, float x1, float z0, float z1) {
  // One flat-roofed building over the lot with a forecourt round it, and a taxi pad on the roof:
  // dark with a yellow border and a white H, the only flat, clear roof a bike can stop on.
  const float kerb = m_layout.kerbHeight, h = pad.height;
  // Square, and sized by the shorter side, since blocks on the river differ in depth. The 12 m
  // leave a forecourt 6 m wide at each side: a 64 m block with 3 m pavements gives a 46 m
  // building.
  const float w = std::min(x1 - x0, z1 - z0) - 2.0f * m_layout.pavementWidth - 12.0f;
  Color c = kConcrete;
  c.b += 0.04f;
  m_boxes.push_back({Kind::Building, {mid.x, kerb + h * 0.5f, mid.z}, {w, h, w}, 0, 0, c, true, true});
  const float top = kerb + h;
  m_boxes.push_back({Kind::Roof,
                     {mid.x, top + kPadThickness * 0.5f, mid.z},
                     {kPadSize, kPadThickness, kPadSize},
                     0,
                     0,
                     Color(0.2f, 0.22f, 0.25f, 1.0f),
                     false,
                     true});
  // Paint lies on the slab with its underside at the slab's top. The border stripes are 0.6 m wide
  // and centred 0.5 m in, so they end 0.2 m short of the slab's edge.
  const float y = top + kPadThickness + kMarkingHeight * 0.5f, edge = kPadSize * 0.5f - 0.5f;
  const Color yellow{0.95f, 0.78f, 0.15f, 1.0f};
  // Each pass adds one border stripe per axis and one upright of the H.
  for (float side : {-1.0f, 1.0f}) {
    m_decor.push_back(
        {CityDecor::Shape::Box, {mid.x + side * edge, y, mid.z}, {0.6f, kMarkingHeight, kPadSize}, yellow});
    m_decor.push_back(
        {CityDecor::Shape::Box, {mid.x, y, mid.z + side * edge}, {kPadSize, kMarkingHeight, 0.6f}, yellow});
    m_decor.push_back(
        {CityDecor::Shape::Box, {mid.x + side * 2.5f, y, mid.z}, {1.0f, kMarkingHeight, 8.0f}, kMarking});
  }
  // The crossbar runs between the centre lines of the uprights, so its ends overlap them and leave
  // no gap.
  m_decor.push_back({CityDecor::Shape::Box, {mid.x, y, mid.z}, {5.0f, kMarkingHeight, 1.0f}, kMarking});
  // Lights at the pad's corners, seen from the air.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m_decor.push_back({CityDecor::Shape::Sphere,
                         {mid.x + sx * (edge + 0.8f), top + 0.5f, mid.z + sz * (edge + 0.8f)},
                         {0.5f, 0.5f, 0.5f},
                         kLampHead});
}

// Changes at most one block, and none when the layout has no towers district. It draws no random
// numbers.
void CityPlan::Landmarks() {
  // The tallest tower stands in the middle of the first towers district, seen from everywhere.
  for (const District& d : m_layout.districts) {
    if (d.style != "towers") continue;
    // Whole-number halves: a district from column 4 to 7 puts the tower in column 5.
    int ix = (d.minX + d.maxX) / 2, iz = (d.minZ + d.maxZ) / 2;
    float cx = (BlockMinX(ix) + BlockMaxX(ix)) * 0.5f, cz = (BlockMinZ(iz) + BlockMaxZ(iz)) * 0.5f;
    // Clear the block's own buildings for it.
    std::erase_if(m_boxes, [&](const CityBox& b) {
      // Picks by the centre of each box, within half a block of the tower. Pavement and lamps are
      // of other kinds or in the other list, and stay.
      return (b.kind == Kind::Building || b.kind == Kind::Roof) &&
             std::fabs(b.centre.x - cx) < m_layout.blockSize * 0.5f &&
             std::fabs(b.centre.z - cz) < m_layout.blockSize * 0.5f;
    });
    const float kerb = m_layout.kerbHeight;
    // Three parts stacked without gaps: the shaft up to 180 m above the pavement, a narrower top
    // to 210 m and the mast to 250 m.
    m_boxes.push_back({Kind::Landmark,
                       {cx, kerb + 90.0f, cz},
                       {30.0f, 180.0f, 30.0f},
                       0,
                       0,
                       Color(0.36f, 0.5f, 0.68f, 1.0f),
                       true,
                       true});
    m_boxes.push_back({Kind::Landmark,
                       {cx, kerb + 195.0f, cz},
                       {18.0f, 30.0f, 18.0f},
                       0,
                       0,
                       Color(0.82f, 0.84f, 0.86f, 1.0f),
                       true,
                       true});
    m_decor.push_back({CityDecor::Shape::Cylinder,
                       {cx, kerb + 230.0f, cz},
                       {1.0f, 20.0f, 1.0f},
                       Color(0.9f, 0.3f, 0.25f, 1.0f),
                       true,
                       {1.5f, 40.0f, 1.5f}});
    break;
  }
}

void CityPlan::Edge() {
  // A sea wall round the island, and the sea out to the fog.
  const float hx = halfExtentX(), hz = halfExtentZ(), t = 1.0f;
  // The walls stand just outside the ground, their inner faces on its border. This pair is longer
  // by one thickness at each end to close the corners; the other pair spans only the ground's
  // depth, the river's mouths included.
  m_boxes.push_back({Kind::Wall,
                     {0.0f, kWallHeight * 0.5f, hz + t * 0.5f},
                     {hx * 2.0f + 2 * t, kWallHeight, t},
                     0,
                     0,
                     kConcrete,
                     false,
                     true});
  m_boxes.push_back({Kind::Wall,
                     {0.0f, kWallHeight * 0.5f, -hz - t * 0.5f},
                     {hx * 2.0f + 2 * t, kWallHeight, t},
                     0,
                     0,
                     kConcrete,
                     false,
                     true});
  m_boxes.push_back({Kind::Wall,
                     {hx + t * 0.5f, kWallHeight * 0.5f, 0.0f},
                     {t, kWallHeight, hz * 2.0f},
                     0,
                     0,
                     kConcrete,
                     false,
                     true});
  m_boxes.push_back({Kind::Wall,
                     {-hx - t * 0.5f, kWallHeight * 0.5f, 0.0f},
                     {t, kWallHeight, hz * 2.0f},
                     0,
                     0,
                     kConcrete,
                     false,
                     true});
  // The sea out to the fog, round the island and in the river but not under the land, where it
  // would only be drawn over.
  const float sea = 3000.0f, y = kWaterY - 0.01f;
  // Drawn without a collider, so whatever falls in sinks through to the riverbed, and GroundHeight
  // ignores the surface.
  auto water = [&](float x0, float x1, float z0, float z1) {
    m_boxes.push_back({Kind::Water,
                       {(x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f},
                       {x1 - x0, 0.05f, z1 - z0},
                       0,
                       0,
                       Color(kWater.r, kWater.g, kWater.b, 1.0f),
                       false,
                       false});
  };
  // Two bands over the full width and two between them at the sides frame the island without
  // overlapping.
  water(-sea, sea, -sea, -hz);
  water(-sea, sea, hz, sea);
  water(-sea, -hx, -hz, hz);
  water(hx, sea, -hz, hz);
  if (HasRiver()) water(-hx, hx, RiverZ() - m_layout.riverWidth * 0.5f, RiverZ() + m_layout.riverWidth * 0.5f);
}

// Makes one node per crossing, links neighbours, then adds the dead ends at the river. The links
// across the water exist only through nodes placed in the middle of bridges.
void CityPlan::Graph() {
  const int nx = m_layout.blocksX, nz = m_layout.blocksZ;
  // One entry per crossing, row by row; -1 marks a place without a node.
  std::vector<int> node(static_cast<std::size_t>((nx + 1) * (nz + 1)), -1);
  auto at = [&](int i, int j) -> int& { return node[static_cast<std::size_t>(j * (nx + 1) + i)]; };
  auto isBridge = [&](int i) {
    return std::find(m_layout.bridges.begin(), m_layout.bridges.end(), i) != m_layout.bridges.end();
  };
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      bool river = HasRiver() && j == m_layout.riverRow;
      // The river's row has no road along it, so only its bridges get a node.
      if (river && !isBridge(i)) continue;
      at(i, j) = m_roads.AddNode({StreetX(i), 0.0f, river ? RiverZ() : StreetZ(j)});
    }
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      if (at(i, j) < 0) continue;
      bool river = HasRiver() && j == m_layout.riverRow;
      // Linking only towards larger i and j connects each pair once. In the river's row this link
      // is left out, since neighbouring bridges have no road between them.
      if (i < nx && !river && at(i + 1, j) >= 0) m_roads.Connect(at(i, j), at(i + 1, j));
      // A street without a bridge has -1 in the river's row, which stops it from being linked
      // across the water.
      if (j < nz && at(i, j + 1) >= 0) m_roads.Connect(at(i, j), at(i, j + 1));
    }
  // A street without a bridge runs on to its railing: a dead end, but its kerbs are stops too.
  if (!HasRiver()) return;
  const int r = m_layout.riverRow;
  // Measured from the river's middle, this stops half a road short of the water: 18 + 6 = 24 m for
  // a 36 m river and 12 m roads.
  const float bank = m_layout.riverWidth * 0.5f + m_layout.roadWidth * 0.5f;
  for (int i = 0; i <= nx; ++i) {
    if (isBridge(i)) continue;
    // The added node isn't entered in the table, so it stays a dead end linked only to the last
    // crossing on its bank. The bounds tests keep the lookup inside the grid.
    if (r > 0 && at(i, r - 1) >= 0)
      m_roads.Connect(at(i, r - 1), m_roads.AddNode({StreetX(i), 0.0f, RiverZ() - bank}));
    if (r < nz && at(i, r + 1) >= 0)
      m_roads.Connect(at(i, r + 1), m_roads.AddNode({StreetX(i), 0.0f, RiverZ() + bank}));
  }
}

}  // namespace Vesk
