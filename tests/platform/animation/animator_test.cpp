/*
 * Runs Animator components inside a real Engine and Scene, and checks what reaches the object
 * tree: transforms, calls to component operations, log lines and state changes. Most tests build a
 * small rig and a controller in code, set triggers, then call engine.frame with a chosen step and
 * compare against values worked out by hand. AnimatorFileTest adds an AssetRegistry, so the
 * controller comes from a scene text and asset files instead. The component types must be
 * registered before a scene text can name them, which the suite setup does.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include "approx.h"
#include "platform/animation/animation_loaders.h"
#include "platform/animation/animation_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"
#include "source_assets.h"

namespace sw::test {
namespace {

// Counts the operations animation events call on it.
struct EventCounter : Component {
  int cracks = 0;
  int hits = 0;
  void CrackingStone() { ++cracks; }
  void Hit() { ++hits; }
  static void reflect(Reflect<EventCounter>& r) {
    // An event carries only an operation name, so the string registered here has to equal the one
    // in the clip's event.
    r.method("CrackingStone", &EventCounter::CrackingStone).method("Hit", &EventCounter::Hit);
  }
};

// Has no operations: events must pass it by.
struct Bystander : Component {
  static void reflect(Reflect<Bystander>&) {}
};

// Destroys its own object, Animator included, from inside an event.
struct SelfDestroyer : Component {
  // The object is gone before this call returns, while the Animator that sent the event is still
  // in the middle of its update.
  void CrackingStone() { scene().destroyImmediate(&gameObject()); }
  static void reflect(Reflect<SelfDestroyer>& r) { r.method("CrackingStone", &SelfDestroyer::CrackingStone); }
};

// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// dropped before comparing with 1.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Only the position channel gets keys. Rotation and scale stay empty, which is how a test can
// check that a track leaves them untouched.
ObjectTrack moveTrack(std::string path, Vec3 from, Vec3 to, float length) {
  ObjectTrack track;
  track.path = std::move(path);
  track.position = {{0, from}, {length, to}};
  return track;
}

std::shared_ptr<const Clip> makeClip(float length, bool loop, std::vector<ObjectTrack> tracks,
                                     std::vector<ClipEvent> events = {}) {
  // The values follow the member order of Clip: name, length, loop, tracks, events.
  return std::make_shared<const Clip>(Clip{"Test", length, loop, std::move(tracks), std::move(events)});
}

// With no transitions the single state plays for the whole test at speed 1, so clip time equals
// the sum of the frame steps until the clip ends.
std::shared_ptr<const ControllerDefinition> singleState(std::shared_ptr<const Clip> clip) {
  auto controller = std::make_shared<ControllerDefinition>();
  controller->name = "Single";
  controller->states = {{"Play", std::move(clip), 1}};
  return controller;
}

// Idle (loops, animates nothing) -> Run while trigger "Go" is set; Run -> Idle at the end of its run.
std::shared_ptr<const ControllerDefinition> triggeredRun(std::shared_ptr<const Clip> run) {
  auto controller = std::make_shared<ControllerDefinition>();
  controller->name = "Triggered";
  controller->parameters = {{"Go", ParameterType::Trigger, false}};
  controller->states = {{"Idle", makeClip(1, true, {}), 1}, {"Run", std::move(run), 1}};
  // States and parameters are referred to by index here. The first entry goes from state 0 to
  // state 1 when parameter 0 is true, without waiting for the clip; the second goes from 1 to 0
  // with no condition, once the clip has ended. Reordering the lists above changes what these
  // numbers mean.
  controller->transitions = {{0, 1, {{0, true}}, false}, {1, 0, {}, true}};
  return controller;
}

class AnimatorTest : public ::testing::Test {
protected:
  // AnimatorFileTest inherits this function, so when both suites run in one process the same types
  // are registered twice.
  static void SetUpTestSuite() {
    registerAnimationTypes();
    TypeRegistry& types = TypeRegistry::instance();
    types.add<EventCounter>("EventCounter");
    types.add<Bystander>("Bystander");
    types.add<SelfDestroyer>("SelfDestroyer");
  }
  void SetUp() override { engine.setScene(std::make_unique<Scene>("T")); }

  Scene& scene() { return *engine.scene(); }
  // Rig with children Body/Arm, like a character template.
  GameObject* makeRig(const std::string& name = "Rig") {
    GameObject* rig = scene().createObject(name);
    GameObject* body = scene().createObject("Body", rig);
    scene().createObject("Arm", body);
    return rig;
  }
  Animator* animate(GameObject* object, std::shared_ptr<const ControllerDefinition> controller) {
    auto* animator = object->addComponent<Animator>();
    animator->setController(std::move(controller));
    return animator;
  }

  // GoogleTest builds a new fixture for each test, so no scene or animation time carries over.
  Engine engine;
};

TEST_F(AnimatorTest, TracksMoveTheChildrenAtTheirPathsAndLeaveOtherValuesAlone) {
  GameObject* rig = makeRig();
  GameObject* arm = rig->find("Body/Arm");
  arm->transform().setLocalEulerAngles(Vec3(0, 30, 0));
  arm->transform().setLocalScale(Vec3(3));
  // Body lies on the path to Arm but has no track of its own, so this offset has to survive.
  rig->find("Body")->transform().setLocalPosition(Vec3(0, 5, 0));
  // The three tracks cover a child, the animated object itself (empty path) and a path that
  // matches no object.
  animate(rig, singleState(
                   makeClip(1, false,
                            {moveTrack("Body/Arm", Vec3(0), Vec3(2, 0, 0), 1), moveTrack("", Vec3(0), Vec3(0, 0, 4), 1),
                             moveTrack("Body/Missing", Vec3(0), Vec3(1), 1)})));
  // Capturing starts after the controller is attached, so the count below covers what the frames
  // log.
  log::Capture log;

  engine.frame(0.25);
  // A quarter of the 1 s clip has played: 0.25 * 2 = 0.5 for the arm and 0.25 * 4 = 1 for the rig.
  EXPECT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(0.5f, 0, 0)));
  EXPECT_THAT(rig->transform().localPosition(), ApproxEq(Vec3(0, 0, 1)));
  EXPECT_TRUE(sameRotation(arm->transform().localRotation(), quatFromEuler(Vec3(0, 30, 0))));
  EXPECT_THAT(arm->transform().localScale(), ApproxEq(Vec3(3)));
  EXPECT_THAT(rig->find("Body")->transform().localPosition(), ApproxEq(Vec3(0, 5, 0)));

  engine.frame(0.25);
  engine.frame(0.25);
  EXPECT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(1.5f, 0, 0)));
  // Three frames have met the missing path by now, yet it may be reported only once. The message
  // also has to name the animated object, so that the faulty rig can be found.
  EXPECT_EQ(countOf(log.text(), "Body/Missing"), 1u) << log.text();
  EXPECT_TRUE(log.contains("/Rig")) << log.text();
}

TEST_F(AnimatorTest, EventCallsEveryComponentWithTheOperationOncePerRunEvenWhenAFrameSpansTheClip) {
  GameObject* rig = makeRig();
  auto* first = rig->addComponent<EventCounter>();
  // Placed between the two counters to show that a component without the operation doesn't stop
  // the event from reaching the next one.
  rig->addComponent<Bystander>();
  auto* second = rig->addComponent<EventCounter>();
  // The clip (0.2 s) is shorter than one frame (0.3 s).
  Animator* animator = animate(rig, triggeredRun(makeClip(0.2f, false, {}, {{0.1f, "CrackingStone"}})));

  animator->setTrigger("Go");
  // This one frame consumes the trigger, enters Run, passes the mark at 0.1 s and reaches the clip
  // end. The state is still Run afterwards because the exit transition is taken on the following
  // frame.
  engine.frame(0.3);
  EXPECT_EQ(animator->currentState(), "Run");
  EXPECT_EQ(first->cracks, 1);
  EXPECT_EQ(second->cracks, 1);

  engine.frame(0.3);  // back to Idle at the end of the run
  engine.frame(0.3);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(first->cracks, 1);

  // A new run fires the mark again, so the counters go from 1 to 2.
  animator->setTrigger("Go");
  engine.frame(0.3);
  EXPECT_EQ(first->cracks, 2);
  EXPECT_EQ(second->cracks, 2);
  EXPECT_EQ(first->hits, 0);
}

TEST_F(AnimatorTest, AnEventNoComponentHandlesGivesOneDebugLine) {
  GameObject* rig = makeRig();
  rig->addComponent<Bystander>();
  animate(rig, singleState(makeClip(0.2f, false, {}, {{0.1f, "Unheard"}})));
  log::Level before = log::level();
  // The expected line is logged at debug level, so the level is lowered for the two frames and put
  // back before the check.
  log::setLevel(log::Level::Debug);
  log::Capture log;

  engine.frame(0.3);
  // The clip doesn't loop and ended in the first frame, so this frame passes no mark and must add
  // no line.
  engine.frame(0.3);
  log::setLevel(before);
  EXPECT_EQ(countOf(log.text(), "Unheard"), 1u) << log.text();
}

TEST_F(AnimatorTest, TriggerSetTwiceBeforeItIsConsumedFiresOneTransition) {
  GameObject* rig = makeRig();
  auto* counter = rig->addComponent<EventCounter>();
  Animator* animator = animate(rig, triggeredRun(makeClip(0.2f, false, {}, {{0.1f, "Hit"}})));

  animator->setTrigger("Go");
  animator->setTrigger("Go");
  engine.frame(0.25);
  EXPECT_EQ(animator->currentState(), "Run");
  engine.frame(0.25);
  EXPECT_EQ(animator->currentState(), "Idle");
  // If the second setTrigger had been queued, this frame would start another run and raise hits to
  // 2.
  engine.frame(0.25);
  engine.frame(0.25);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(counter->hits, 1);

  animator->setTrigger("Go");
  // No frame runs between set and reset, so the transition never sees the trigger.
  animator->resetTrigger("Go");
  engine.frame(0.25);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, DestroyingTheAnimatorAtRunTimeLeavesTheLastPose) {
  GameObject* rig = makeRig();
  GameObject* arm = rig->find("Body/Arm");
  Animator* animator =
      animate(rig, singleState(makeClip(1, false, {moveTrack("Body/Arm", Vec3(0), Vec3(4, 0, 0), 1)})));

  engine.frame(0.25);
  ASSERT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(1, 0, 0)));
  // The expected end value tells the cases apart: x is 1 now, 2 after the closing frame of the
  // Animator, and would be 3 if it also ran in the last one.
  scene().destroy(animator);
  engine.frame(0.25);  // still advances: destruction takes effect at the end of the frame
  engine.frame(0.25);
  EXPECT_EQ(rig->getComponent<Animator>(), nullptr);
  EXPECT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(2, 0, 0)));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsAndResumesWhereItStopped) {
  GameObject* rig = makeRig();
  GameObject* arm = rig->find("Body/Arm");
  Animator* animator =
      animate(rig, singleState(makeClip(1, false, {moveTrack("Body/Arm", Vec3(0), Vec3(4, 0, 0), 1)})));

  engine.frame(0.25);
  animator->setEnabled(false);
  // The time spent disabled is not made up later. After re-enabling, 0.25 + 0.25 = 0.5 s has
  // played and x is 2; counting this frame as well would give 3.
  engine.frame(0.25);
  EXPECT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(1, 0, 0)));
  animator->setEnabled(true);
  engine.frame(0.25);
  EXPECT_THAT(arm->transform().localPosition(), ApproxEq(Vec3(2, 0, 0)));
}

TEST_F(AnimatorTest, HandlerMayDestroyTheAnimatedObjectAndLaterAnimatorsStillAdvance) {
  GameObject* doomed = makeRig("Doomed");
  doomed->addComponent<SelfDestroyer>();
  auto* bystander = doomed->addComponent<EventCounter>();
  // Both marks fall within the first 0.25 s frame. The first one destroys the object while the
  // second is still pending, so the dispatch has to notice that its target is gone.
  animate(doomed, singleState(makeClip(0.2f, false, {}, {{0.05f, "CrackingStone"}, {0.1f, "CrackingStone"}})));
  GameObject* other = makeRig("Other");
  animate(other, singleState(makeClip(1, false, {moveTrack("", Vec3(0), Vec3(4, 0, 0), 1)})));
  // The raw pointer dangles once the object is destroyed. The Ref can still be tested, and it
  // reads as empty then.
  Ref<EventCounter> watched(bystander);

  engine.frame(0.25);
  EXPECT_EQ(scene().find("/Doomed"), nullptr);
  EXPECT_FALSE(watched);
  // The second rig moves by 0.25 * 4 = 1 in the very frame in which the first one disappears, so
  // the loop over animators survived the removal.
  EXPECT_THAT(other->transform().localPosition(), ApproxEq(Vec3(1, 0, 0)));
  engine.frame(0.25);
  EXPECT_THAT(other->transform().localPosition(), ApproxEq(Vec3(2, 0, 0)));
}

// The nesting Body, ArmR, Hammer has to match the track path used by the clips, otherwise the
// rotation check below finds nothing animated.
constexpr const char* kSmithScene = R"({"objects": [
  {"name": "Smith",
   "components": [{"type": "Animator", "Controller": "animation/controllers/Hammer.json"}, {"type": "EventCounter"}],
   "children": [{"name": "Body", "children": [{"name": "ArmR", "children": [{"name": "Hammer"}]}]}]}]})";

class AnimatorFileTest : public AnimatorTest {
protected:
  void SetUp() override {
    AnimatorTest::SetUp();
    // The registry needs the animation loaders before a scene is loaded, because the Controller
    // field is resolved through it.
    addAnimationLoaders(assets);
  }
  AssetRegistry assets{SW_ASSET_DIR};
};

TEST_F(AnimatorFileTest, LoadsTheControllerByAssetPathAndPlaysIt) {
  loadSceneText(scene(), assets, kSmithScene, "scenes/Smith.json");
  GameObject* smith = scene().find("/Smith");
  ASSERT_NE(smith, nullptr);
  auto* animator = smith->getComponent<Animator>();
  auto* counter = smith->getComponent<EventCounter>();
  ASSERT_TRUE(animator->Controller);
  EXPECT_EQ(animator->Controller.path(), "animation/controllers/Hammer.json");
  EXPECT_EQ(animator->Controller->name, "Hammer");
  // The default state is already current before the first frame.
  EXPECT_EQ(animator->currentState(), "Idle");
  // The registry shares what it loaded.
  EXPECT_EQ(animator->Controller.shared(), assets.get<ControllerDefinition>("animation/controllers/Hammer.json"));
  EXPECT_EQ(animator->Controller->states.at(1).clip, assets.get<Clip>("animation/clips/Swing.json"));

  animator->setTrigger("Swing");
  // 0.2 s into the swing is still short of the Hit mark at 0.3 s.
  engine.frame(0.2);
  EXPECT_EQ(animator->currentState(), "Swing");
  EXPECT_EQ(counter->hits, 0);
  engine.frame(0.2);  // 0.4 s into Swing: past the Hit mark at 0.3, halfway from -90 back to 0
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(
      sameRotation(smith->find("Body/ArmR/Hammer")->transform().localRotation(), quatFromEuler(Vec3(-45, 0, 0))));
  // This frame runs to the end of the 0.5 s clip and the next one takes the exit transition, so
  // two frames are needed to get back to Idle.
  engine.frame(0.2);
  engine.frame(0.2);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(AnimatorFileTest, CopiesShareTheDefinitionAndKeepTheirOwnState) {
  loadSceneText(scene(), assets, kSmithScene, "scenes/Smith.json");
  GameObject* smith = scene().find("/Smith");
  GameObject* copy = scene().instantiate(*smith);
  auto* original = smith->getComponent<Animator>();
  auto* copied = copy->getComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  // Comparing addresses shows that the copy refers to the same definition rather than to an equal
  // one.
  EXPECT_EQ(copied->Controller.get(), original->Controller.get());

  // Only the original gets the trigger. Were the parameters or the current state shared, the copy
  // would leave Idle too.
  original->setTrigger("Swing");
  engine.frame(0.2);
  EXPECT_EQ(original->currentState(), "Swing");
  EXPECT_EQ(copied->currentState(), "Idle");
}

TEST_F(AnimatorFileTest, AMissingControllerFileIsALoadErrorNamingThePath) {
  std::string text = kSmithScene;
  // 11 is the length of "Hammer.json". The object named Hammer lacks the extension, so the search
  // finds the controller path.
  text.replace(text.find("Hammer.json"), 11, "Nope.json");
  try {
    loadSceneText(scene(), assets, text, "scenes/Smith.json");
    FAIL() << "loaded without an error";
  } catch (const DataError& e) {
    // The message has to name both the file that failed and the component field that asked for it.
    EXPECT_NE(std::string(e.what()).find("animation/controllers/Nope.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Controller"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sw::test
