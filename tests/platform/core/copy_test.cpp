// Copies of a template: field values carried over, references inside the copy re-pointed.
#include <gmock/gmock.h>

#include "approx.h"
#include "core_fixture.h"
#include "platform/core/reflect.h"

namespace sw::test {
namespace {

// Holds plain values of several types and references to objects and components, single and in
// vectors, so that one copy exercises them all.
class Wiring : public Component {
public:
  int Count = 0;
  float Speed = 0;
  std::string Title;
  Vec3 Offset{0};
  Color Tint;
  std::vector<int> Steps;
  Ref<GameObject> Self;
  Ref<GameObject> Child;
  Ref<GameObject> Outside;
  Ref<Wiring> ChildWiring;
  Ref<Wiring> OutsideWiring;
  std::vector<Ref<GameObject>> Targets;
  std::vector<Ref<Wiring>> Peers;

  // A field added above must be listed here too, or the reflection data will not include it.
  static void reflect(Reflect<Wiring>& r) {
    r.field("Count", &Wiring::Count)
        .field("Speed", &Wiring::Speed)
        .field("Title", &Wiring::Title)
        .field("Offset", &Wiring::Offset)
        .field("Tint", &Wiring::Tint)
        .field("Steps", &Wiring::Steps)
        .field("Self", &Wiring::Self)
        .field("Child", &Wiring::Child)
        .field("Outside", &Wiring::Outside)
        .field("ChildWiring", &Wiring::ChildWiring)
        .field("OutsideWiring", &Wiring::OutsideWiring)
        .field("Targets", &Wiring::Targets)
        .field("Peers", &Wiring::Peers);
  }
};

// SetUp runs before each test, but the registry is shared by the whole process, so the flag limits
// registration to the first call.
void registerTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<Wiring>("Test.Wiring");
}

// Template "Root" with a child, wired to itself, its child and an object outside the subtree.
class CopyTest : public CoreTest {
protected:
  void SetUp() override {
    CoreTest::SetUp();
    registerTypes();
    templates.setInert(true);
    root = templates.createObject("Root");
    child = templates.createObject("Child", root);
    // Created without a parent, so it is no part of Root's subtree and a copy of Root must keep
    // referring to this very object.
    outside = templates.createObject("Outside");
    rootWiring = root->addComponent<Wiring>();
    childWiring = child->addComponent<Wiring>();
    outsideWiring = outside->addComponent<Wiring>();

    rootWiring->Count = 7;
    rootWiring->Speed = 2.5f;
    rootWiring->Title = "brick";
    rootWiring->Offset = {1, 2, 3};
    rootWiring->Tint = {1, 0.5f, 0, 0.25f};
    rootWiring->Steps = {3, 1, 4};
    rootWiring->Self = root;
    rootWiring->Child = child;
    rootWiring->Outside = outside;
    rootWiring->ChildWiring = childWiring;
    rootWiring->OutsideWiring = outsideWiring;
    // Mixes a reference to the child, one outside, one to the root itself and a null. The copy
    // must keep their order and number, with only the inside ones re-pointed.
    rootWiring->Targets = {child, outside, root, nullptr};
    rootWiring->Peers = {childWiring, outsideWiring};
    childWiring->Self = child;
    childWiring->Outside = root;  // the parent is inside the copied subtree too

    // From here on the object state is moved away from plain values, so that a copy which skipped
    // any of it would show up in CopyCarriesFieldValuesAndObjectState.
    root->setTag("Stone");
    root->setLayer(5);
    root->transform().setLocalPosition({4, 5, 6});
    root->transform().setLocalScale({2, 2, 2});
    child->setActive(false);
    childWiring->setEnabled(false);
  }

  // A scene apart from the fixture's scene(), so instantiating a template also moves the copy
  // across scenes. The pointers below only refer to objects created in it.
  Scene templates{"Templates"};
  GameObject *root = nullptr, *child = nullptr, *outside = nullptr;
  Wiring *rootWiring = nullptr, *childWiring = nullptr, *outsideWiring = nullptr;
};

// Each reference in the copy is compared with the matching part of the copy or, for Outside, with
// the original object.
TEST_F(CopyTest, ReferencesInsideTheCopyPointAtTheCopy) {
  GameObject* copy = scene().instantiate(*root);
  // Must hold before child(0) is used.
  ASSERT_EQ(copy->children().size(), 1u);
  GameObject* copyChild = copy->child(0);
  auto* w = copy->getComponent<Wiring>();
  auto* cw = copyChild->getComponent<Wiring>();
  // Rules out that the copy shares its components with the template, which would make the
  // comparisons below meaningless.
  ASSERT_NE(w, rootWiring);
  ASSERT_NE(cw, childWiring);

  EXPECT_EQ(w->Self, copy);
  EXPECT_EQ(w->Child, copyChild);
  EXPECT_EQ(w->Outside, outside);
  EXPECT_EQ(w->ChildWiring, cw);
  EXPECT_EQ(w->OutsideWiring, outsideWiring);
  EXPECT_THAT(w->Targets, ::testing::ElementsAre(copyChild, outside, copy, nullptr));
  EXPECT_THAT(w->Peers, ::testing::ElementsAre(cw, outsideWiring));
  EXPECT_EQ(cw->Self, copyChild);
  EXPECT_EQ(cw->Outside, copy);

  // The original keeps its own wiring.
  EXPECT_EQ(rootWiring->Child, child);
  EXPECT_EQ(rootWiring->ChildWiring, childWiring);
}

TEST_F(CopyTest, CopyCarriesFieldValuesAndObjectState) {
  GameObject* copy = scene().instantiate(*root);
  auto* w = copy->getComponent<Wiring>();
  EXPECT_EQ(w->Count, 7);
  EXPECT_EQ(w->Speed, 2.5f);
  EXPECT_EQ(w->Title, "brick");
  EXPECT_EQ(w->Offset, Vec3(1, 2, 3));
  EXPECT_EQ(w->Tint, Color(1, 0.5f, 0, 0.25f));
  EXPECT_THAT(w->Steps, ::testing::ElementsAre(3, 1, 4));

  EXPECT_EQ(copy->name(), "Root");
  EXPECT_EQ(copy->tag(), "Stone");
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->transform().localPosition(), Vec3(4, 5, 6));
  EXPECT_EQ(copy->transform().localScale(), Vec3(2, 2, 2));
  GameObject* copyChild = copy->child(0);
  EXPECT_FALSE(copyChild->activeSelf());
  EXPECT_FALSE(copyChild->getComponent<Wiring>()->enabled());
  // The copy belongs to the scene that instantiated it, not to the template's.
  EXPECT_EQ(&copy->scene(), &scene());
}

// A level's scenery is a copy of one template: it must stand exactly where the same objects read
// from a file stood, so the rotations are carried bit for bit, not normalised once more.
TEST_F(CopyTest, CopyStandsBitForBitWhereTheOriginalStands) {
  // The template is turned again for each yaw and a fresh copy made, so every pass compares
  // against the current rotation.
  for (float yaw : {164.483f, 0.5f, 2.5f, 90.0f}) {
    root->transform().setLocalEulerAngles({0, yaw, 0});
    child->transform().setLocalPosition({0.5f, 2.107f, 0.3f});
    child->transform().setLocalEulerAngles({10, yaw, 0});
    GameObject* copy = scene().instantiate(*root);
    for (auto [original, made] : {std::pair{root, copy}, std::pair{child, copy->child(0)}}) {
      const Quat a = original->transform().localRotation(), b = made->transform().localRotation();
      // Compares the four components exactly; an approximate check would let through the last-bit
      // change that another normalisation can cause.
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << yaw << " " << original->name();
      // The child sits off-centre under a turned and scaled parent, so a small difference in the
      // parent's rotation can surface in its position as well.
      EXPECT_EQ(original->transform().position(), made->transform().position()) << yaw << " " << original->name();
    }
  }
}

TEST_F(CopyTest, CopyOfACopyPointsAtItsOwnParts) {
  GameObject* first = scene().instantiate(*root);
  // The first copy stands at (4, 5, 6) like the template; the position and rotation given here
  // replace that for the second.
  GameObject* second = scene().instantiate(*first, Vec3(10, 0, 0), quatFromEuler({0, 90, 0}));
  auto* w = second->getComponent<Wiring>();
  // The source's references already point into the first copy, so they have to be re-pointed from
  // there and not from the template.
  EXPECT_EQ(w->Self, second);
  EXPECT_EQ(w->Child, second->child(0));
  EXPECT_EQ(w->ChildWiring, second->child(0)->getComponent<Wiring>());
  // Neither copy contains this object, so the reference passes through both unchanged.
  EXPECT_EQ(w->Outside, outside);
  EXPECT_THAT(second->transform().position(), ApproxEq(Vec3(10, 0, 0)));
  // The angles have gone through a quaternion and back, so they are compared approximately.
  EXPECT_THAT(second->transform().eulerAngles(), ApproxEq(Vec3(0, 90, 0)));
}

}  // namespace
}  // namespace sw::test
