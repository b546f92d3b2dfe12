#include "render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// About 8 by 8 pixels a texel at 1280x720: fine enough for a street's walls, cheap to fill.
constexpr int kLongSide = 160;
// Corners nearer than this (in front of the camera, in metres) are clipped away from an occluder;
// a tested box reaching this near is called visible.
constexpr float kNearest = 0.05f;
// A box is hidden only behind occluders nearer by this share of its inverse distance, so that
// rounding never hides what touches an occluder's face.
constexpr float kMargin = 1.001f;

struct Clip {
  float x, y, w;
};

// Corner k of the box lo..hi: bit 0 picks x, bit 1 y, bit 2 z.
Vector3 Corner(Vector3 lo, Vector3 hi, int k) {
  return {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

Clip ToClip(const Matrix4x4& m, Vector3 p) {
  return {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0],
          m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1],
          m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3]};
}

float Cross(OcclusionBuffer::Point o, OcclusionBuffer::Point a, OcclusionBuffer::Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

void OcclusionBuffer::Begin(const Matrix4x4& viewProjection, Vector3 camera, float aspect) {
  m_viewProjection = viewProjection;
  m_camera = camera;
  const float a = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
  const auto shortSide = [](float s) {
    return std::clamp(static_cast<int>(std::lround(kLongSide / s)), 8, kLongSide);
  };
  m_width = a >= 1.0f ? kLongSide : shortSide(1.0f / a);
  m_height = a >= 1.0f ? shortSide(a) : kLongSide;
  m_nearness.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0.0f);
  m_any = false;
}

void OcclusionBuffer::AddBox(const Matrix4x4& model) {
  // The faces the camera sees: a convex solid's front faces tile its outline on screen, and
  // along each ray its surface is where the last of their planes is crossed.
  const Vector3 eye = model.Inverse().MultiplyPoint3x4(m_camera);
  const Matrix4x4 m = m_viewProjection * model;
  Point outline[16];
  int points = 0;
  Plane planes[3];
  int planeCount = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float e = axis == 0 ? eye.x : axis == 1 ? eye.y : eye.z;
    if (std::fabs(e) <= 0.5f) continue;
    const float side = e > 0.0f ? 0.5f : -0.5f;
    // The face's corners in a loop on the plane axis = side.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    Clip corners[4];
    for (int k = 0; k < 4; ++k) {
      float local[3];
      local[axis] = side;
      local[u] = (k == 1 || k == 2) ? 0.5f : -0.5f;
      local[v] = (k >= 2) ? 0.5f : -0.5f;
      corners[k] = ToClip(m, {local[0], local[1], local[2]});
    }
    // Cut away what lies nearer than kNearest: a quad loses at most two corners to a plane and
    // gains two.
    Clip kept[5];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      const Clip& a = corners[i];
      const Clip& b = corners[(i + 1) % 4];
      const bool aIn = a.w >= kNearest, bIn = b.w >= kNearest;
      if (aIn) kept[n++] = a;
      if (aIn != bIn) {
        const float t = (kNearest - a.w) / (b.w - a.w);
        kept[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, kNearest};
      }
    }
    if (n < 3) continue;
    Point p[5];
    float nearness[5];
    for (int i = 0; i < n; ++i) {
      const float inv = 1.0f / kept[i].w;
      p[i] = ToTexels(kept[i].x, kept[i].y, inv);
      nearness[i] = inv;
      outline[points++] = p[i];
    }
    // Nearness is linear on screen over a flat face: its plane through the widest corner triangle.
    float best = 0.0f;
    int bi = 1;
    for (int i = 1; i + 1 < n; ++i) {
      const float area = Cross(p[0], p[i], p[i + 1]);
      if (std::fabs(area) > std::fabs(best)) best = area, bi = i;
    }
    // Seen edge-on the face adds to the outline but its plane is not needed.
    if (std::fabs(best) < 1e-6f) continue;
    const Point &a = p[0], &b = p[bi], &c = p[bi + 1];
    const float na = nearness[0], nb = nearness[bi], nc = nearness[bi + 1];
    Plane& plane = planes[planeCount++];
    plane.gx = ((nb - na) * (c.y - a.y) - (nc - na) * (b.y - a.y)) / best;
    plane.gy = ((nc - na) * (b.x - a.x) - (nb - na) * (c.x - a.x)) / best;
    plane.g0 = na - plane.gx * a.x - plane.gy * a.y;
  }
  if (planeCount == 0 || points < 3) return;

  // The outline is the convex hull of the front faces' corners (monotone chain, anticlockwise).
  std::sort(outline, outline + points,
            [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  Point hull[32];
  int k = 0;
  for (int i = 0; i < points; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], outline[i]) <= 0.0f) --k;
    hull[k++] = outline[i];
  }
  for (int i = points - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], outline[i]) <= 0.0f) --k;
    hull[k++] = outline[i];
  }
  if (k - 1 >= 3) Fill(hull, k - 1, planes, planeCount);
}

void OcclusionBuffer::Fill(const Point* outline, int corners, const Plane* planes, int planeCount) {
  float minY = INFINITY, maxY = -INFINITY;
  for (int i = 0; i < corners; ++i) minY = std::min(minY, outline[i].y), maxY = std::max(maxY, outline[i].y);
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
            y1 = std::min(m_height, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y < y1; ++y) {
    const float fy = static_cast<float>(y);
    // Texels wholly inside every edge: each edge, tested at the texel corner nearest its
    // outside, bounds the row's span from one side.
    float from = 0.0f, to = static_cast<float>(m_width - 1);
    for (int i = 0; i < corners && from <= to; ++i) {
      const Point p = outline[i], q = outline[(i + 1) % corners];
      const float a = p.y - q.y, b = q.x - p.x;  // inside: a x + b y + c >= 0
      const float c = -(a * p.x + b * p.y);
      const float rest = b * (b >= 0.0f ? fy : fy + 1.0f) + c;
      if (a > 0.0f) {
        from = std::max(from, std::ceil(-rest / a));
      } else if (a < 0.0f) {
        to = std::min(to, std::floor(-rest / a - 1.0f));
      } else if (rest < 0.0f) {
        to = -1.0f;
      }
    }
    if (from > to) continue;
    float* row = &m_nearness[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)];
    for (int x = static_cast<int>(from), last = static_cast<int>(to); x <= last; ++x) {
      const float fx = static_cast<float>(x);
      // The surface's farthest point over the texel: the least nearness of any plane at any corner.
      float nearness = INFINITY;
      for (int i = 0; i < planeCount; ++i) {
        const Plane& g = planes[i];
        nearness = std::min(
            nearness, g.g0 + g.gx * (g.gx >= 0.0f ? fx : fx + 1.0f) + g.gy * (g.gy >= 0.0f ? fy : fy + 1.0f));
      }
      if (nearness > row[x]) {
        row[x] = nearness;
        m_any = true;
      }
    }
  }
}

bool OcclusionBuffer::BoxVisible(const Matrix4x4& model, Vector3 lo, Vector3 hi) const {
  if (!m_any) return true;
  const Matrix4x4 m = m_viewProjection * model;
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY, nearest = 0.0f;
  for (int k = 0; k < 8; ++k) {
    const Clip c = ToClip(m, Corner(lo, hi, k));
    if (c.w < kNearest) return true;
    const float inv = 1.0f / c.w;
    const Point p = ToTexels(c.x, c.y, inv);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    nearest = std::max(nearest, inv);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
            x1 = std::min(m_width, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
            y1 = std::min(m_height, static_cast<int>(std::ceil(maxY)));
  // Wholly off screen: the frustum test keeps such boxes only by its loose spheres.
  if (x0 >= x1 || y0 >= y1) return false;
  const float needed = nearest * kMargin;
  for (int y = y0; y < y1; ++y) {
    const float* row = &m_nearness[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)];
    for (int x = x0; x < x1; ++x)
      if (row[x] <= needed) return true;
  }
  return false;
}

}  // namespace engine::detail
