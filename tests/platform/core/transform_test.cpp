// Placement in the hierarchy: reparenting, Euler angles, facing, scale, and kept world values.
#include <gtest/gtest.h>

#include <random>

#include "core_fixture.h"

namespace sw::test {
namespace {

// Compares plain numbers axis by axis. Angles are not wrapped, so 359.9999 does not match 0, and
// expected angles must be given in the 0 to 360 form.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation, whichever sign the quaternion carries.
void expectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f); }

class TransformTest : public CoreTest {};

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
    GameObject* parent = scene().createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = scene().createObject("Child");
    child->transform().setPosition({1, 2, 3});
    child->transform().setEulerAngles({0, 30, 0});
    Vec3 worldPosition = child->transform().position();
    Quat worldRotation = child->transform().rotation();

    child->setParent(parent, keepWorld);
    ASSERT_EQ(child->parent(), parent);
    if (keepWorld) {
      expectNear(child->transform().position(), worldPosition);
      expectSameRotation(child->transform().rotation(), worldRotation);
      expectNear(child->transform().lossyScale(), Vec3(1));
      // The child keeps its world yaw of 30 under a parent turned by 90, so its local yaw is 30 -
      // 90 = -60, read back as 300.
      expectNear(child->transform().localEulerAngles(), Vec3(0, 300, 0));
    } else {
      expectNear(child->transform().localPosition(), Vec3(1, 2, 3));
      expectNear(child->transform().localEulerAngles(), Vec3(0, 30, 0));
      // Parent turned +90 about Y maps local +X to world -Z, and doubles lengths.
      expectNear(child->transform().position(), Vec3(10 + 2 * 3, 4, -2 * 1));
      // With the local yaw kept, the parent's turn is added: 90 + 30 = 120.
      expectNear(child->transform().eulerAngles(), Vec3(0, 120, 0));
    }
    scene().destroyImmediate(parent);
  }
}

TEST_F(TransformTest, EulerAnglesReadBackWithinAFullTurn) {
  struct Case {
    Vec3 set;
    Vec3 read;
  };
  // Angles come back shifted by whole turns: -90 reads as 270, 370 as 10 and 720 as 0. At a pitch
  // of 90 yaw and roll turn about the same axis, so many triples describe that rotation; the one
  // with both at zero is expected.
  const Case cases[] = {
      {{-90, 0, 0}, {270, 0, 0}},   {{0, -90, 0}, {0, 270, 0}},     {{0, 0, -45}, {0, 0, 315}},
      {{30, 45, 60}, {30, 45, 60}}, {{10, 370, -5}, {10, 10, 355}}, {{0, 720, 0}, {0, 0, 0}},
      {{90, 0, 0}, {90, 0, 0}},     {{0, 0, 0}, {0, 0, 0}},
  };
  GameObject* o = scene().createObject("Turned");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set (" << c.set.x << ", " << c.set.y << ", " << c.set.z << ")");
    o->transform().setLocalEulerAngles(c.set);
    Vec3 read = o->transform().localEulerAngles();
    // The range is half open: a full turn has to read as 0, not as 360.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(read[i], 0.0f);
      EXPECT_LT(read[i], 360.0f);
    }
    expectNear(read, c.read);
    expectNear(o->transform().eulerAngles(), c.read);
  }
}

TEST_F(TransformTest, SetForwardAndLookAtFaceTheDirectionWithoutRoll) {
  GameObject* o = scene().createObject("Looker");
  o->transform().setForward({1, 0, 1});
  expectNear(o->transform().forward(), glm::normalize(Vec3(1, 0, 1)));
  // Yaw turns +Z towards +X, so the direction half way between them is 45 degrees.
  expectNear(o->transform().eulerAngles(), Vec3(0, 45, 0));

  o->transform().setForward({0, 1, 1});  // half way up
  expectNear(o->transform().forward(), glm::normalize(Vec3(0, 1, 1)));
  // A level right vector means no roll, but it would be just as level upside down; the check on up
  // rules that out.
  EXPECT_NEAR(o->transform().right().y, 0.0f, 1e-5f);
  EXPECT_GT(o->transform().up().y, 0.0f);

  // lookAt works in world space, through a turned and moved parent.
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setPosition({5, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  GameObject* child = scene().createObject("Child", parent);
  child->transform().setLocalPosition({0, 1, 0});
  // The child stands at (5, 1, 0) in the world, so the target lies straight along -Z: a world yaw
  // of 180, which is 90 on top of the parent's 90.
  child->transform().lookAt({5, 1, -10});
  expectNear(child->transform().forward(), Vec3(0, 0, -1));
  expectNear(child->transform().eulerAngles(), Vec3(0, 180, 0));
  expectNear(child->transform().localEulerAngles(), Vec3(0, 90, 0));
}

TEST_F(TransformTest, LocalScaleScalesChildrenAndPoints) {
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setPosition({1, 0, 0});
  parent->transform().setLocalScale({2, 3, 4});
  GameObject* child = scene().createObject("Child", parent);
  child->transform().setLocalPosition({1, 1, 1});
  child->transform().setLocalScale({0.5f, 1, 2});

  // Parent position plus scaled local position: (1 + 2 * 1, 3 * 1, 4 * 1). The scales multiply per
  // axis to (1, 3, 8), so a point one unit along the child's X lands one further on, at x = 4.
  expectNear(child->transform().position(), Vec3(3, 3, 4));
  expectNear(child->transform().lossyScale(), Vec3(1, 3, 8));
  expectNear(child->transform().transformPoint({1, 0, 0}), Vec3(4, 3, 4));
  expectNear(child->transform().inverseTransformPoint({4, 3, 4}), Vec3(1, 0, 0));
  // Setting the world position goes back through the parent: ((5 - 1) / 2, 6 / 3, 8 / 4) = (2, 2,
  // 2).
  child->transform().setPosition({5, 6, 8});
  expectNear(child->transform().localPosition(), Vec3(2, 2, 2));
}

// The world matrix and rotation from the local values alone, root first.
Mat4 worldFromLocals(const GameObject& o) {
  return o.parent() ? worldFromLocals(*o.parent()) * o.transform().localMatrix() : o.transform().localMatrix();
}
// Multiplies rotations alone instead of taking them from the world matrix: uneven scales above a
// turned child shear that matrix, and its axes no longer form a rotation.
Quat rotationFromLocals(const GameObject& o) {
  return o.parent() ? rotationFromLocals(*o.parent()) * o.transform().localRotation() : o.transform().localRotation();
}

TEST_F(TransformTest, WorldValuesFollowEveryWriteAndReparentingInAnyOrderOfReads) {
  // Random writes, reparentings and reads over a small tree: whatever was read before, every
  // object's world values match its locals, and an object whose world moved shows a new version.
  std::mt19937 random(7);
  // Gives 0 to n - 1, so n must be at least 1. The generator's seed is fixed, so a failing step
  // can be reached again by running the same build.
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto value = [&] { return std::uniform_real_distribution<float>(-2, 2)(random); };
  std::vector<GameObject*> objects{scene().createObject("Root")};
  // The parent is picked among the i objects made so far, so all seven start as one tree under
  // Root.
  for (int i = 1; i < 7; ++i) objects.push_back(scene().createObject("O" + std::to_string(i), objects[pick(i)]));
  std::vector<std::uint64_t> versions(objects.size());
  std::vector<Vec3> positions(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    versions[i] = objects[i]->transform().version();
    positions[i] = objects[i]->transform().position();
  }
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    GameObject* o = objects[pick(int(objects.size()))];
    Transform& t = o->transform();
    switch (pick(6)) {
      case 0: t.setLocalPosition({value(), value(), value()}); break;
      case 1: t.setLocalEulerAngles({value() * 90, value() * 90, value() * 90}); break;
      // The factors stay within 0.5 and 1.5. A zero scale would leave no way back from a world
      // position to a local one, which setPosition and reparenting need.
      case 2: t.setLocalScale({1 + value() / 4, 1 + value() / 4, 1 + value() / 4}); break;
      case 3: t.setPosition({value(), value(), value()}); break;
      case 4: {
        GameObject* parent = objects[pick(int(objects.size()))];
        bool loop = false;
        // Walks from the new parent up to its root. Meeting o, also when the parent is o itself,
        // means the link would close a loop, so o becomes a root instead.
        for (GameObject* p = parent; p; p = p->parent()) loop = loop || p == o;
        o->setParent(loop ? nullptr : parent, pick(2) == 0);
        break;
      }
      default: break;  // a step of reads only
    }
    // Read a few objects, so that some world values are kept and others are not.
    for (int r = pick(3); r > 0; --r) objects[pick(int(objects.size()))]->transform().localToWorld();
    // The full check reads every object, which would refresh all kept values. Doing it only on
    // every fifth step lets several writes pile up on stale and fresh values alike.
    if (step % 5 != 0) continue;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const Transform& each = objects[i]->transform();
      const Mat4 expected = worldFromLocals(*objects[i]);
      // Column 3 of the matrix holds the translation.
      expectNear(each.position(), Vec3(expected[3]), 1e-3f);
      expectNear(each.transformPoint({1, 1, 1}), Vec3(expected * Vec4(1, 1, 1, 1)), 1e-3f);
      expectSameRotation(each.rotation(), glm::normalize(rotationFromLocals(*objects[i])));
      // Checked in one direction only: a moved object must show a new version, but a version may
      // change without a move. The comparison is with the last full check, not the last step.
      if (glm::distance(each.position(), positions[i]) > 1e-6f) {
        EXPECT_NE(each.version(), versions[i]) << i;
      }
      versions[i] = each.version();
      positions[i] = each.position();
    }
  }
}

}  // namespace
}  // namespace sw::test
