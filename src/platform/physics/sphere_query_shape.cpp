#include "platform/physics/sphere_query_shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <initializer_list>
#include <stdexcept>

namespace sw {
namespace {

// Points of a hull taken relative to the sphere's centre; the newest point last.
struct Simplex {
  btVector3 points[4];
  int size = 0;

  void keep(std::initializer_list<btVector3> kept) {
    size = 0;
    for (const btVector3& p : kept) points[size++] = p;
  }
};

// The point of segment ab nearest the origin; the simplex shrinks to the points that span it.
btVector3 nearestOnSegment(const btVector3& a, const btVector3& b, Simplex& s) {
  const btVector3 ab = b - a;
  const btScalar along = -a.dot(ab);
  if (along <= 0) {
    s.keep({a});
    return a;
  }
  const btScalar length2 = ab.length2();
  if (along >= length2) {
    s.keep({b});
    return b;
  }
  s.keep({a, b});
  return a + ab * (along / length2);
}

// The point of triangle abc nearest the origin, by the regions of its corners, edges and face.
btVector3 nearestOnTriangle(const btVector3& a, const btVector3& b, const btVector3& c, Simplex& s) {
  const btVector3 ab = b - a, ac = c - a;
  const btScalar d1 = -ab.dot(a), d2 = -ac.dot(a);
  if (d1 <= 0 && d2 <= 0) {
    s.keep({a});
    return a;
  }
  const btScalar d3 = -ab.dot(b), d4 = -ac.dot(b);
  if (d3 >= 0 && d4 <= d3) {
    s.keep({b});
    return b;
  }
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    s.keep({a, b});
    return a + ab * (d1 / (d1 - d3));
  }
  const btScalar d5 = -ab.dot(c), d6 = -ac.dot(c);
  if (d6 >= 0 && d5 <= d6) {
    s.keep({c});
    return c;
  }
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    s.keep({a, c});
    return a + ac * (d2 / (d2 - d6));
  }
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    s.keep({b, c});
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const btScalar area = va + vb + vc;
  if (!(area > 0)) {
    // The three points lie on a line: the nearest point is on one of its edges.
    Simplex onAb, onAc, onBc;
    const btVector3 p1 = nearestOnSegment(a, b, onAb), p2 = nearestOnSegment(a, c, onAc),
                    p3 = nearestOnSegment(b, c, onBc);
    if (p1.length2() <= p2.length2() && p1.length2() <= p3.length2()) {
      s = onAb;
      return p1;
    }
    s = p2.length2() <= p3.length2() ? onAc : onBc;
    return p2.length2() <= p3.length2() ? p2 : p3;
  }
  s.keep({a, b, c});
  return a + ab * (vb / area) + ac * (vc / area);
}

// The point of tetrahedron abcd nearest the origin: the origin itself when it lies inside (the
// simplex keeps four points), else the nearest point of the faces that look at the origin.
btVector3 nearestOnTetrahedron(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& d,
                               Simplex& s) {
  const btScalar volume = (b - a).dot((c - a).cross(d - a));
  const btScalar scale = (b - a).length2() + (c - a).length2() + (d - a).length2();
  // A flat tetrahedron has no inside to trust its signs for: every face is looked at.
  const bool flat = volume * volume <= 1e-12f * scale * scale * scale;
  const btVector3 faces[4][4] = {{a, b, c, d}, {a, c, d, b}, {a, d, b, c}, {b, d, c, a}};
  bool inside = !flat;
  btVector3 best(0, 0, 0);
  btScalar bestLength2 = BT_LARGE_FLOAT;
  for (const auto& f : faces) {
    const btVector3 normal = (f[1] - f[0]).cross(f[2] - f[0]);
    const btScalar origin = -f[0].dot(normal), opposite = (f[3] - f[0]).dot(normal);
    if (!flat && origin * opposite >= 0) continue;  // the origin is on the tetrahedron's side of this face
    inside = false;
    Simplex face;
    const btVector3 p = nearestOnTriangle(f[0], f[1], f[2], face);
    if (p.length2() < bestLength2) {
      bestLength2 = p.length2();
      best = p;
      s = face;
    }
  }
  if (inside) {
    s.keep({a, b, c, d});
    return btVector3(0, 0, 0);
  }
  return best;
}

btVector3 nearestOnSimplex(Simplex& s) {
  const Simplex was = s;  // the simplex is rewritten while its points are still read
  const btVector3* p = was.points;
  switch (s.size) {
    case 1: return p[0];
    case 2: return nearestOnSegment(p[0], p[1], s);
    case 3: return nearestOnTriangle(p[0], p[1], p[2], s);
    default: return nearestOnTetrahedron(p[0], p[1], p[2], p[3], s);
  }
}

// The corner reaching furthest along `direction`.
const btVector3& support(const std::vector<btVector3>& corners, const btVector3& direction) {
  const btVector3* best = &corners[0];
  btScalar reach = best->dot(direction);
  for (const btVector3& p : corners) {
    const btScalar r = p.dot(direction);
    if (r > reach) {
      reach = r;
      best = &p;
    }
  }
  return *best;
}

// GJK closes in on the hull's nearest point from both sides: |v| is the distance to a point of the
// hull, and the corner reaching least along v bounds the hull by a plane. It stops as soon as one
// side decides, or when the two meet (to float rounding).
constexpr btScalar kConverged = 1e-6f;
constexpr int kMaxSteps = 64;

}  // namespace

SphereQueryShape::SphereQueryShape(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      kind_ = Kind::Box;
      // The box's margin lies inside its extents.
      size_ = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      kind_ = Kind::Capsule;
      size_ = btVector3(capsule.getRadius(), capsule.getHalfHeight(), 0);
      upAxis_ = capsule.getUpAxis();
      break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const auto& hull = static_cast<const btConvexHullShape&>(shape);
      kind_ = Kind::Hull;
      for (int i = 0; i < hull.getNumPoints(); ++i) corners_.push_back(hull.getScaledPoint(i));
      btVector3 low = corners_[0], high = corners_[0];
      for (const btVector3& p : corners_) {
        low.setMin(p);
        high.setMax(p);
      }
      boundCentre_ = (low + high) * 0.5f;
      for (const btVector3& p : corners_) boundRadius_ = btMax(boundRadius_, p.distance(boundCentre_));
      break;
    }
    default: throw std::logic_error("SphereQueryShape: a collider shape without a sphere test");
  }
}

bool SphereQueryShape::touches(const btVector3& centre, btScalar radius) const {
  switch (kind_) {
    case Kind::Box: {
      const btVector3 nearest(btClamped(centre.x(), -size_.x(), size_.x()),
                              btClamped(centre.y(), -size_.y(), size_.y()),
                              btClamped(centre.z(), -size_.z(), size_.z()));
      return (centre - nearest).length2() <= radius * radius;
    }
    case Kind::Capsule: {
      btVector3 onAxis(0, 0, 0);
      onAxis[upAxis_] = btClamped(centre[upAxis_], -size_.y(), size_.y());
      const btScalar reach = radius + size_.x();
      return (centre - onAxis).length2() <= reach * reach;
    }
    case Kind::Hull: return touchesHull(centre, radius);
  }
  return false;
}

bool SphereQueryShape::touchesHull(const btVector3& centre, btScalar radius) const {
  const btScalar reach = radius + boundRadius_;
  if (centre.distance2(boundCentre_) > reach * reach) return false;
  const btScalar radius2 = radius * radius;
  Simplex simplex;
  simplex.keep({support(corners_, centre - boundCentre_) - centre});
  btVector3 v = simplex.points[0];
  for (int step = 0; step < kMaxSteps; ++step) {
    const btScalar distance2 = v.length2();
    if (distance2 <= radius2) return true;
    const btVector3 w = support(corners_, -v) - centre;
    const btScalar bound = v.dot(w);
    if (bound > 0 && bound * bound > radius2 * distance2) return false;
    if (distance2 - bound <= kConverged * distance2) return false;  // |v| is the distance, beyond the radius
    for (int i = 0; i < simplex.size; ++i)
      if (simplex.points[i] == w) return false;  // no corner comes nearer: the same
    simplex.points[simplex.size++] = w;
    v = nearestOnSimplex(simplex);
    if (simplex.size == 4) return true;  // the centre lies inside the hull
  }
  return v.length2() <= radius2;
}

}  // namespace sw
