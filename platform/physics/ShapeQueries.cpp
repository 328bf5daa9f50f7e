/*
 * Measures how close two convex shapes come and when a moving one first meets another. Distance
 * runs GJK on the cores: it feeds support points of the Minkowski difference a - b into a simplex
 * of at most four vertices, and Solve cuts that back to the part nearest the origin. Radii come
 * off only at the end. Overlap and Touching put a cheap bounds test before Distance, while Sweep
 * calls it again at each new position along the motion. Nothing is kept between calls.
 */
#include "platform/physics/ShapeQueries.h"

#include <array>
#include <cmath>

namespace Platform {

namespace {

constexpr int kMaxGjkIterations = 64;
constexpr int kMaxSweepIterations = 64;
// Against a squared length this stands for a length of 1e-6.
constexpr float kTiny = 1e-12f;

float LengthSquared(const Vec3& v) { return Vec3::Dot(v, v); }

// A vertex of the Minkowski difference a - b, with where it came from.
struct Vertex {
  Vec3 w;
  Vec3 a;
  Vec3 b;
};

// The simplex's closest point to the origin, as weights of the vertices
// kept; vertices with no weight are dropped.
struct Simplex {
  std::array<Vertex, 4> v{};
  std::array<float, 4> weight{};
  int count = 0;

  Vec3 Closest() const {
    Vec3 sum;
    for (int i = 0; i < count; ++i) sum += v[i].w * weight[i];
    return sum;
  }
  void Keep(std::initializer_list<std::pair<int, float>> kept) {
    // Reading from a copy lets the list name vertices in any order, even where a kept slot is
    // written before it is read.
    std::array<Vertex, 4> from = v;
    count = 0;
    for (const auto& [index, w] : kept) {
      v[count] = from[index];
      weight[count] = w;
      ++count;
    }
  }
};

void SolveSegment(Simplex& s) {
  Vec3 a = s.v[0].w;
  Vec3 ab = s.v[1].w - a;
  float lengthSquared = LengthSquared(ab);
  // Minimises |a + t * ab|. With a = (-1, 1, 0) and ab = (4, 0, 0), t = 4 / 16 = 0.25, so the
  // weights are 0.75 and 0.25 and the point is (0, 1, 0). A segment of nearly no length takes t =
  // 0, which avoids the division and keeps the first vertex.
  float t = lengthSquared > kTiny ? -Vec3::Dot(a, ab) / lengthSquared : 0;
  if (t <= 0) return s.Keep({{0, 1.0f}});
  if (t >= 1) return s.Keep({{1, 1.0f}});
  s.Keep({{0, 1 - t}, {1, t}});
}

// Closest point of triangle (i, j, k) to the origin, by Voronoi regions.
struct TriangleResult {
  std::array<int, 3> index{};
  std::array<float, 3> weight{};
  int count = 0;
  Vec3 point;
};

// Tests the corners and edges before the inside, so the division by the area term is reached only
// when no corner or edge is nearest. The indices returned are simplex slots, ready for Keep.
TriangleResult ClosestOnTriangle(const Simplex& s, int i, int j, int k) {
  const Vec3 a = s.v[i].w;
  const Vec3 b = s.v[j].w;
  const Vec3 c = s.v[k].w;
  auto vertex = [](int index, const Vec3& p) { return TriangleResult{{index, 0, 0}, {1, 0, 0}, 1, p}; };
  auto edge = [](int from, int to, const Vec3& p, const Vec3& q, float t) {
    return TriangleResult{{from, to, 0}, {1 - t, t, 0}, 2, p + (q - p) * t};
  };
  Vec3 ab = b - a;
  Vec3 ac = c - a;
  Vec3 ap = -a;
  float d1 = Vec3::Dot(ab, ap);
  float d2 = Vec3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return vertex(i, a);
  Vec3 bp = -b;
  float d3 = Vec3::Dot(ab, bp);
  float d4 = Vec3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return vertex(j, b);
  float vc = d1 * d4 - d3 * d2;
  // d1 - d3 equals the squared length of ab, so the last test guards the division. The edges ac
  // and bc below work the same way.
  if (vc <= 0 && d1 >= 0 && d3 <= 0 && d1 - d3 > kTiny) return edge(i, j, a, b, d1 / (d1 - d3));
  Vec3 cp = -c;
  float d5 = Vec3::Dot(ab, cp);
  float d6 = Vec3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return vertex(k, c);
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0 && d2 - d6 > kTiny) return edge(i, k, a, c, d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  float e = d4 - d3;
  float f = d5 - d6;
  if (va <= 0 && e >= 0 && f >= 0 && e + f > kTiny) return edge(j, k, b, c, e / (e + f));
  float sum = va + vb + vc;
  if (sum <= kTiny) {
    // Degenerate (flat) triangle: the best of its edges.
    TriangleResult best = vertex(i, a);
    auto consider = [&](int from, int to, const Vec3& p, const Vec3& q) {
      Vec3 pq = q - p;
      float length = LengthSquared(pq);
      float t = length > kTiny ? std::clamp(-Vec3::Dot(p, pq) / length, 0.0f, 1.0f) : 0;
      TriangleResult candidate = edge(from, to, p, q, t);
      if (LengthSquared(candidate.point) < LengthSquared(best.point)) best = candidate;
    };
    consider(i, j, a, b);
    consider(i, k, a, c);
    consider(j, k, b, c);
    return best;
  }
  // va, vb and vc are the unscaled weights of a, b and c. For (-1, -1, 0), (3, -1, 0) and (-1, 3,
  // 0) they are 128, 64 and 64, so the weights come out as 0.5, 0.25 and 0.25, and the point is
  // the origin itself.
  float v = vb / sum;
  float w = vc / sum;
  return TriangleResult{{i, j, k}, {1 - v - w, v, w}, 3, a + ab * v + ac * w};
}

void Apply(Simplex& s, const TriangleResult& r) {
  if (r.count == 1) return s.Keep({{r.index[0], r.weight[0]}});
  if (r.count == 2) return s.Keep({{r.index[0], r.weight[0]}, {r.index[1], r.weight[1]}});
  s.Keep({{r.index[0], r.weight[0]}, {r.index[1], r.weight[1]}, {r.index[2], r.weight[2]}});
}

void SolveTriangle(Simplex& s) { Apply(s, ClosestOnTriangle(s, 0, 1, 2)); }

// Whether the origin and vertex `opposite` lie on different sides of a face.
bool OriginOutsideFace(const Simplex& s, int i, int j, int k, int opposite) {
  Vec3 normal = Vec3::Cross(s.v[j].w - s.v[i].w, s.v[k].w - s.v[i].w);
  float originSide = Vec3::Dot(-s.v[i].w, normal);
  float oppositeSide = Vec3::Dot(s.v[opposite].w - s.v[i].w, normal);
  // A flat tetrahedron has no inside: every face must be looked at.
  if (std::abs(oppositeSide) <= kTiny) return true;
  // Only differing signs matter, so the face's winding does not. An origin exactly on the face
  // gives 0 and counts as inside.
  return originSide * oppositeSide < 0;
}

// False when the origin is inside the tetrahedron.
bool SolveTetrahedron(Simplex& s) {
  // Each row holds a face's three vertices, then the one left over, which tells which side is
  // inside.
  static constexpr std::array<std::array<int, 4>, 4> kFaces{{{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}}};
  bool outside = false;
  TriangleResult best;
  float bestDistance = INFINITY;
  for (const auto& face : kFaces) {
    // The origin can be beyond several faces at once, so the nearest point is compared across all
    // of those.
    if (!OriginOutsideFace(s, face[0], face[1], face[2], face[3])) continue;
    outside = true;
    TriangleResult candidate = ClosestOnTriangle(s, face[0], face[1], face[2]);
    float distance = LengthSquared(candidate.point);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  // The simplex keeps its four vertices here; Distance reads the false as overlapping cores.
  if (!outside) return false;
  Apply(s, best);
  return true;
}

// False when the origin is inside the simplex.
bool Solve(Simplex& s) {
  switch (s.count) {
    case 1:
      s.weight[0] = 1;
      return true;
    case 2:
      SolveSegment(s);
      return true;
    case 3:
      SolveTriangle(s);
      return true;
    default:
      return SolveTetrahedron(s);
  }
}

Vertex SupportOf(const WorldShape& a, const WorldShape& b, const Vec3& direction) {
  Vec3 pa = a.Support(direction);
  Vec3 pb = b.Support(-direction);
  return {pa - pb, pa, pb};
}

}  // namespace

ShapeDistance ShapeQueries::Distance(const WorldShape& a, const WorldShape& b) {
  ShapeDistance result;
  Simplex simplex;
  Vec3 start = a.center - b.center;
  // Shapes with the same centre give no direction to start from, and any axis will do.
  if (LengthSquared(start) <= kTiny) start = {1, 0, 0};
  simplex.v[0] = SupportOf(a, b, -start);
  simplex.weight[0] = 1;
  simplex.count = 1;
  Vec3 closest = simplex.v[0].w;
  float lastDistance = INFINITY;
  for (int iteration = 0; iteration < kMaxGjkIterations; ++iteration) {
    float distanceSquared = LengthSquared(closest);
    if (distanceSquared <= kTiny) {
      result.coresOverlap = true;
      break;
    }
    Vertex next = SupportOf(a, b, -closest);
    // No support point gets meaningfully closer: this is the distance.
    if (distanceSquared - Vec3::Dot(closest, next.w) <= 1e-6f * distanceSquared) break;
    // Each round must shrink the distance. Once rounding stops that, going on could cycle through
    // the same vertices.
    if (distanceSquared >= lastDistance) break;
    lastDistance = distanceSquared;
    // Added only after both stop tests, so on those exits the weights still belong to `closest`.
    // Solve leaves at most three vertices when it returns true, so there is a free slot.
    simplex.v[simplex.count++] = next;
    if (!Solve(simplex)) {
      result.coresOverlap = true;
      break;
    }
    closest = simplex.Closest();
  }
  // The weights that blend the differences into `closest` also blend each shape's own points, so
  // pointA - pointB equals `closest` when the cores are apart.
  for (int i = 0; i < simplex.count; ++i) {
    result.pointA += simplex.v[i].a * simplex.weight[i];
    result.pointB += simplex.v[i].b * simplex.weight[i];
  }
  float coreDistance = result.coresOverlap ? 0 : closest.Length();
  // Spheres of radius 1 and 0.5 with centres 3 apart give 1.5, and with centres 1 apart give -0.5.
  // Overlapping cores give minus the radii, however deep they lie.
  result.distance = coreDistance - a.radius - b.radius;
  return result;
}

bool ShapeQueries::Overlap(const WorldShape& a, const WorldShape& b) {
  if (!a.GetBounds().Intersects(b.GetBounds())) return false;
  ShapeDistance d = Distance(a, b);
  return d.coresOverlap || d.distance <= 0;
}

bool ShapeQueries::Touching(const WorldShape& a, const WorldShape& b) {
  Bounds near = a.GetBounds();
  // Without this margin, shapes separated by less than the tolerance could be turned away by their
  // bounds before Distance sees them.
  Vec3 margin{kContactTolerance, kContactTolerance, kContactTolerance};
  if (!Bounds{near.min - margin, near.max + margin}.Intersects(b.GetBounds())) return false;
  ShapeDistance d = Distance(a, b);
  return d.coresOverlap || d.distance <= kContactTolerance;
}

// Reports no hit when the shapes move apart, when contact lies past the end of the motion, or when
// the rounds run out.
ShapeSweep ShapeQueries::Sweep(const WorldShape& a, const Vec3& motion, const WorldShape& b, float skin) {
  ShapeSweep result;
  float t = 0;
  Vec3 lastNormal;
  for (int iteration = 0; iteration < kMaxSweepIterations; ++iteration) {
    // Placed from the starting position each round, so rounding does not pile up in the shape's
    // centre.
    ShapeDistance d = Distance(a.Translated(motion * t), b);
    Vec3 normal = d.coresOverlap ? Vec3{} : (d.pointA - d.pointB).Normalized();
    if (d.coresOverlap || d.distance <= skin) {
      result.hit = true;
      result.startsTouching = iteration == 0;
      result.fraction = t;
      // Rounding can put the stop a hair inside: the last separating axis holds.
      result.normal = normal.Length() > 0 ? normal : lastNormal;
      // pointB lies on b's core; going out by its radius reaches the surface.
      result.point = d.pointB + result.normal * b.radius;
      return result;
    }
    // How much of the gap the whole motion would close along the normal. With a gap of 2, a
    // closing of 5 and the default skin, t grows by 1.99995 / 5 = 0.39999; the remaining gap of
    // about 0.00005 is within the skin, so the next round reports the hit.
    float closing = -Vec3::Dot(motion, normal);
    // Moving apart along the separating axis: convex shapes never meet.
    if (closing <= kTiny) return result;
    // Aim short of contact, so the stop keeps a separating axis.
    t += (d.distance - skin * 0.5f) / closing;
    if (t > 1) return result;
    lastNormal = normal;
  }
  return result;
}

}  // namespace Platform
