/*
 * Provides the component types that the scene tests load, save and dump, together with a log of
 * what Stone saw at creation. Each type lists its fields in reflect, and registerTestTypes enters
 * the components in the registry under the names used in the JSON.
 */
#pragma once
// Small component types covering every kind of field the scene files carry.
#include <array>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/data/template.h"

namespace sw::test {

enum class Shape { Cube, Sphere, Wedge };
}  // namespace sw::test

// Names stand in the order of the enumerators, so index 2 is Wedge; a new enumerator needs its
// name at the same position. The specialization has to appear before the code that first uses it.
template <>
struct sw::EnumNames<sw::test::Shape> {
  static constexpr std::array names{"Cube", "Sphere", "Wedge"};
};

namespace sw::test {

struct Waypoint {
  Vec3 at{0};
  float wait = 0;
  Ref<GameObject> look;
  static void reflect(Reflect<Waypoint>& r) {
    r.field("At", &Waypoint::at).field("Wait", &Waypoint::wait).field("Look", &Waypoint::look);
  }
};

// What a component saw when its creation ran, to show fields and references were already set.
struct CreationRecord {
  std::string path;
  std::string codeColor;
  GameObject* partner = nullptr;
  std::size_t objectsInScene = 0;
};
// The static inside an inline function gives one log to the whole test program. Records stay until
// someone clears them.
inline std::vector<CreationRecord>& creations() {
  static std::vector<CreationRecord> log;
  return log;
}

class Stone : public Component {
public:
  std::string codeColor = "none";
  Shape shape = Shape::Cube;
  int hits = 0;
  float mass = 0;
  bool glows = false;
  Vec2 size{0};
  Vec3 offset{0};
  Quat tilt{1, 0, 0, 0};
  Color tint;
  Ref<GameObject> partner;
  std::vector<Ref<GameObject>> neighbours;
  std::vector<Waypoint> path;
  std::vector<int> counts;
  Asset<Template> spawn;

  static void reflect(Reflect<Stone>& r) {
    r.field("CodeColor", &Stone::codeColor)
        .field("Shape", &Stone::shape)
        .field("Hits", &Stone::hits)
        .field("Mass", &Stone::mass)
        .field("Glows", &Stone::glows)
        .field("Size", &Stone::size)
        .field("Offset", &Stone::offset)
        .field("Tilt", &Stone::tilt)
        .field("Tint", &Stone::tint)
        .field("Partner", &Stone::partner)
        .field("Neighbours", &Stone::neighbours)
        .field("Path", &Stone::path)
        .field("Counts", &Stone::counts)
        .field("Spawn", &Stone::spawn);
  }

protected:
  // Copies the values as they are at this moment, so later changes to the Stone don't alter the
  // record. The partner pointer is not owned.
  void onCreate() override {
    creations().push_back({gameObject().path(), codeColor, partner.get(), scene().objects().size()});
  }
};

class Mover : public Component {
public:
  float speed = 0;
  // A reference to a component, whereas Stone's references lead to objects.
  Ref<Stone> target;
  static void reflect(Reflect<Mover>& r) { r.field("Speed", &Mover::speed).field("Target", &Mover::target); }
};

// The static is initialised on the first call only, so calling this repeatedly adds each type
// once.
inline void registerTestTypes() {
  static const bool once = [] {
    TypeRegistry::instance().add<Stone>("Stone");
    TypeRegistry::instance().add<Mover>("Mover");
    return true;
  }();
  (void)once;
}

}  // namespace sw::test
