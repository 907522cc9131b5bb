// Creation, start, queries over the hierarchy, and destruction of objects and components.
#include <gmock/gmock.h>

#include <functional>
#include <random>

#include "core_fixture.h"
#include "platform/core/reflect.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

// What a copy's component saw at creation: its copied field is already in place.
class CreationProbe : public Component {
public:
  int Value = 0;
  // Tells three outcomes apart: -1 if the hook never ran, 0 if it ran before the field was copied,
  // and the template's value if the copy was complete.
  int valueAtCreation = -1;
  static void reflect(Reflect<CreationProbe>& r) { r.field("Value", &CreationProbe::Value); }

protected:
  void onCreate() override {
    valueAtCreation = Value;
    eventLog().push_back("probe.onCreate");
  }
};

// Copies its template while its own creation runs.
class Spawner : public Component {
public:
  // In a copy this still refers to the original template, which lies outside the copied object.
  Ref<GameObject> Template;
  Ref<CreationProbe> spawned;
  static void reflect(Reflect<Spawner>& r) { r.field("Template", &Spawner::Template); }

protected:
  void onCreate() override {
    eventLog().push_back("spawner.onCreate begins");
    // This call is nested in the instantiate that is creating the spawner. The copy must be
    // complete on return, since the next line reads its component.
    GameObject* copy = scene().instantiate(*Template);
    spawned = copy->getComponent<CreationProbe>();
    eventLog().push_back("spawner.onCreate ends");
  }
};

// Adds a Recorder to its object in its first update.
class LateAdder : public Component {
public:
  static void reflect(Reflect<LateAdder>&) {}

protected:
  void update() override {
    // Without this guard a further Recorder would join in each update and the counts in the test
    // would no longer hold.
    if (added) return;
    added = true;
    // Recorder reads the shared label in its constructor, so it must be set before addComponent.
    // It is put back afterwards so that later recorders do not log as "late".
    nextRecorderLabel() = "late";
    gameObject().addComponent<Recorder>();
    nextRecorderLabel() = "recorder";
  }

private:
  bool added = false;
};

// Destroys its target in update and looks for it again after all work of the same frame.
class Destroyer : public Component {
public:
  Ref<GameObject> Target;
  bool foundAfterDestroy = false;
  bool refValidAfterDestroy = false;
  bool targetNullNextFrame = false;
  static void reflect(Reflect<Destroyer>& r) { r.field("Target", &Destroyer::Target); }

protected:
  void update() override {
    // Destruction is only requested here. The object has to stay usable for the rest of the frame,
    // which lateUpdate checks.
    if (frame_ == 0) scene().destroy(Target.get());
    if (frame_ == 1) targetNullNextFrame = !Target;
  }
  void lateUpdate() override {
    if (frame_ == 0) {
      // The path and the tag are fixed here, so the test must give its object exactly these.
      foundAfterDestroy = scene().find("/Victim") != nullptr && scene().findWithTag("Victim") != nullptr;
      refValidAfterDestroy = Target && Target->getComponent<Recorder>() != nullptr;
    }
    // Counted in lateUpdate, after the checks, so that update and lateUpdate of one engine frame
    // see the same number.
    ++frame_;
  }

private:
  int frame_ = 0;
};

// Takes another object with it, at once, when destroyed.
class Takedown : public Component {
public:
  Ref<GameObject> Other;
  static void reflect(Reflect<Takedown>& r) { r.field("Other", &Takedown::Other); }

protected:
  // Runs while the scene is in the middle of another destruction, so the scene's walk over its
  // objects must bear one of them going early.
  void onDestroy() override { scene().destroyImmediate(Other.get()); }
};

// Removes a component of its object, at once, while its own creation runs.
class Remover : public Component {
public:
  Ref<Recorder> Victim;
  static void reflect(Reflect<Remover>& r) { r.field("Victim", &Remover::Victim); }

protected:
  // Victim must come after this component on the object, so that its own creation hook has not run
  // yet.
  void onCreate() override { scene().destroyImmediate(Victim.get()); }
};

// Has no hooks. It only carries a name by which the query tests tell which object's component was
// found.
class Marker : public Component {
public:
  std::string Name;
  static void reflect(Reflect<Marker>& r) { r.field("Name", &Marker::Name); }
};

void registerTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& types = TypeRegistry::instance();
  types.add<CreationProbe>("Test.CreationProbe");
  types.add<Spawner>("Test.Spawner");
  types.add<LateAdder>("Test.LateAdder");
  types.add<Destroyer>("Test.Destroyer");
  types.add<Takedown>("Test.Takedown");
  types.add<Remover>("Test.Remover");
  types.add<Marker>("Test.Marker");
}

class LifecycleTest : public CoreTest {
protected:
  void SetUp() override {
    CoreTest::SetUp();
    registerTypes();
  }
  Marker* mark(GameObject* o, std::string name) {
    auto* m = o->addComponent<Marker>();
    m->Name = std::move(name);
    return m;
  }
  // Keeps the order of the list, so comparing names also checks the order of the objects.
  std::vector<std::string> names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> list;
    for (GameObject* o : objects) list.push_back(o->name());
    return list;
  }
  // Belongs to the fixture and is not given to the engine, so no frame runs it. Objects built here
  // serve as sources for instantiate.
  Scene templates{"Templates"};
};

// --- Creation ---

TEST_F(LifecycleTest, CopyMadeDuringCreationIsCreatedWhenInstantiateReturns) {
  // Must come before components are added: in a live scene addComponent on an active object runs
  // onCreate at once, and the Spawner would then use its Template before the test has set it.
  templates.setInert(true);
  GameObject* bullet = templates.createObject("Bullet");
  bullet->addComponent<CreationProbe>()->Value = 42;
  GameObject* gun = templates.createObject("Gun");
  gun->addComponent<Spawner>()->Template = bullet;
  EXPECT_TRUE(eventLog().empty()) << "nothing in an inert scene is created";

  GameObject* gunCopy = scene().instantiate(*gun);

  // The probe's hook lies between the spawner's two notes, so the inner copy is created at once
  // and not put off until the outer one is done.
  EXPECT_THAT(eventLog(), ElementsAre("spawner.onCreate begins", "probe.onCreate", "spawner.onCreate ends"));
  CreationProbe* spawned = gunCopy->getComponent<Spawner>()->spawned.get();
  ASSERT_NE(spawned, nullptr);
  // The copy belongs to the scene on which instantiate was called, not to the one that holds the
  // template.
  EXPECT_EQ(&spawned->scene(), &scene());
  EXPECT_EQ(spawned->valueAtCreation, 42);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAndStartedAtItsFirstActivation) {
  GameObject* parent = scene().createObject("Parent");
  // Only the parent is switched off. The child's own flag stays on, yet the child counts as
  // inactive through its parent.
  parent->setActive(false);
  GameObject* child = scene().createObject("Child", parent);
  addRecorder(child, "child");
  frames(3);
  EXPECT_TRUE(eventLog().empty());

  parent->setActive(true);
  // Creation and enabling run inside setActive, before any frame; start waits for the next frame.
  EXPECT_THAT(eventLog(), ElementsAre("child.onCreate", "child.onEnable"));
  engine.frame(1.0 / 60);
  // Guards the index below: were start missing, the test would stop here and not read past the end
  // of the log.
  ASSERT_GE(eventLog().size(), 3u);
  EXPECT_EQ(eventLog()[2], "child.start");

  // Going off and on again adds one onDisable and a second onEnable, but creation and start are
  // not repeated.
  parent->setActive(false);
  parent->setActive(true);
  frames(2);
  EXPECT_EQ(countEvents("child.onCreate"), 1);
  EXPECT_EQ(countEvents("child.start"), 1);
  EXPECT_EQ(countEvents("child.onDisable"), 1);
  EXPECT_EQ(countEvents("child.onEnable"), 2);
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdate) {
  GameObject* o = scene().createObject("Adder");
  o->addComponent<LateAdder>();
  engine.frame(1.0 / 60);  // the recorder joins during this frame's update
  EXPECT_EQ(countEvents("late.onCreate"), 1);
  // Although the update phase is still under way when the recorder joins, it must not be ticked
  // before its start, which comes in the next frame.
  EXPECT_EQ(countEvents("late.start"), 0);
  EXPECT_EQ(countEvents("late.update"), 0);

  Recorder* late = o->getComponent<Recorder>();
  ASSERT_NE(late, nullptr);
  frames(5);
  late->setEnabled(false);
  frames(2);
  late->setEnabled(true);
  frames(5);
  EXPECT_EQ(countEvents("late.start"), 1);
  // Five frames before it is switched off and five after; the two disabled frames add nothing.
  EXPECT_EQ(countEvents("late.update"), 10);
  EXPECT_LT(firstEvent("late.start"), firstEvent("late.update"));
  // Physics steps come before update within a frame, so start has to run ahead of both. firstEvent
  // gives -1 for a missing event, and it is the count of one above that rules this out for start.
  EXPECT_LT(firstEvent("late.start"), firstEvent("late.fixedUpdate"));
}

TEST_F(LifecycleTest, TickHooksRunInCreationOrderWhateverTheOrderOfStarts) {
  // "early" is made first but starts last; a destroyed neighbour makes the scene renumber its slots.
  GameObject* early = scene().createObject("Early");
  // Switched off before the recorder is added, so its creation and start are held back until the
  // activation further down.
  early->setActive(false);
  addRecorder(early, "early");
  GameObject* gone = scene().createObject("Gone");
  addRecorder(gone, "gone");
  GameObject* late = scene().createObject("Late");
  addRecorder(late, "late");
  frames(2);
  scene().destroy(gone);
  // The destroyed object leaves at the end of a frame, so these frames let the scene close the gap
  // while "early" has not started yet.
  frames(2);
  // From here "early" starts long after "late" has been running. An order by start would put it
  // last; the order of creation puts it first.
  early->setActive(true);
  // Three frames in which each hook reaches "early", then "late".
  auto expectCreationOrder = [&] {
    // Removes what came before, such as creation and enabling, so the log holds only the three
    // frames that follow.
    eventLog().clear();
    frames(3);
    std::vector<std::string> ticks;
    // Keeps update, fixedUpdate and lateUpdate and drops start, which has no partner from "late"
    // in these frames.
    for (const std::string& e : eventLog())
      if (e.ends_with("update") || e.ends_with("Update")) ticks.push_back(e);
    // Two recorders with update and lateUpdate give at least 12 entries in three frames, more when
    // physics steps run. This only ensures that the loop below has something to check.
    ASSERT_GE(ticks.size(), 6u);
    // An even count keeps ticks[i + 1] within the list.
    ASSERT_EQ(ticks.size() % 2, 0u);
    for (std::size_t i = 0; i < ticks.size(); i += 2) {
      EXPECT_TRUE(ticks[i].starts_with("early.")) << ticks[i];
      // "early" has five letters, so "early.update" leaves ".update" and the next entry must be
      // "late.update": each hook visits both components before the next hook begins.
      EXPECT_EQ(ticks[i + 1], "late" + ticks[i].substr(5));
    }
  };
  expectCreationOrder();

  // A started component switched off and on again keeps its place.
  early->setActive(false);
  // One frame passes with "early" off, so it has really dropped out of the ticking before it
  // returns.
  frames(1);
  early->setActive(true);
  expectCreationOrder();
}

TEST_F(LifecycleTest, CreationHookMayRemoveAComponentNotYetCreated) {
  for (bool byCopy : {true, false}) {
    SCOPED_TRACE(byCopy ? "made by a copy" : "made by activation");
    eventLog().clear();
    // The copy case builds its object in the inert scene and copies it into the live one; the
    // other case builds it in the live scene.
    Scene& home = byCopy ? templates : scene();
    templates.setInert(true);
    GameObject* o = home.createObject("Pair");
    // Off while it is being put together: in the live scene the remover's hook would otherwise run
    // inside addComponent, before Victim is set.
    o->setActive(false);
    auto* remover = o->addComponent<Remover>();
    remover->Victim = addRecorder(o, "victim");
    // In the live scene this runs the creation hooks. In the inert scene it only sets the flag,
    // and the hooks wait for the copy.
    o->setActive(true);
    GameObject* made = byCopy ? scene().instantiate(*o) : o;
    // In the copy case this also shows that Victim was turned to the copy's own recorder: the one
    // removed is on the copy, not on the original.
    EXPECT_EQ(made->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(made->components().size(), 1u);
    EXPECT_TRUE(eventLog().empty()) << "the removed component never ran a hook";
  }
}

// --- Queries ---

TEST_F(LifecycleTest, TagSearchSkipsInactiveObjects) {
  GameObject* hiddenParent = scene().createObject("HiddenParent");
  hiddenParent->setActive(false);
  struct Case {
    const char* name;
    GameObject* parent;
    bool activeSelf;
  };
  // Two of the four must be skipped: "Inactive" is off itself, and "UnderInactive" has its own
  // flag on but hangs below a parent that is off.
  for (const Case& c : {Case{"Inactive", nullptr, false}, Case{"First", nullptr, true},
                        Case{"UnderInactive", hiddenParent, true}, Case{"Second", nullptr, true}}) {
    GameObject* o = scene().createObject(c.name, c.parent);
    o->setTag("Stone");
    o->setActive(c.activeSelf);
  }
  scene().createObject("Untagged");

  EXPECT_THAT(names(scene().findAllWithTag("Stone")), ElementsAre("First", "Second"));
  ASSERT_NE(scene().findWithTag("Stone"), nullptr);
  EXPECT_EQ(scene().findWithTag("Stone")->name(), "First");
  scene().find("/First")->setActive(false);
  EXPECT_EQ(scene().findWithTag("Stone")->name(), "Second");
  hiddenParent->setActive(true);
  // "First" is off by now, and "UnderInactive" has joined because its parent is on. It was made
  // before "Second" and is listed before it.
  EXPECT_THAT(names(scene().findAllWithTag("Stone")), ElementsAre("UnderInactive", "Second"));
  EXPECT_EQ(scene().findWithTag("Nothing"), nullptr);
}

TEST_F(LifecycleTest, ComponentInChildrenIsDepthFirstAndHonoursInactive) {
  // root ─ a ─ a1 (Marker)
  //      └ b (Marker)
  GameObject* root = scene().createObject("Root");
  GameObject* a = scene().createObject("A", root);
  GameObject* a1 = scene().createObject("A1", a);
  GameObject* b = scene().createObject("B", root);
  mark(a1, "a1");
  mark(b, "b");

  // A1 lies two levels down and B only one, so a search level by level would give "b". Depth first
  // finishes the branch of A before it looks at B.
  EXPECT_EQ(root->getComponentInChildren<Marker>(false)->Name, "a1");
  std::vector<Marker*> all;
  root->getComponentsInChildren<Marker>(false, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->Name, "a1");
  EXPECT_EQ(all[1]->Name, "b");

  a->setActive(false);
  // Switching A off also hides A1 below it, so the search moves on to B unless inactive objects
  // are asked for.
  EXPECT_EQ(root->getComponentInChildren<Marker>(false)->Name, "b");
  EXPECT_EQ(root->getComponentInChildren<Marker>(true)->Name, "a1");
  // The object on which the search starts is held to the same rule: called on an inactive object
  // with false, it finds nothing.
  EXPECT_EQ(a->getComponentInChildren<Marker>(false), nullptr);
  EXPECT_EQ(a->getComponentInChildren<Marker>(true)->Name, "a1");

  // Added last but found first, because the search begins with the object itself and then goes
  // down.
  mark(root, "root");
  EXPECT_EQ(root->getComponentInChildren<Marker>(false)->Name, "root");
}

TEST_F(LifecycleTest, ComponentInParentStartsAtTheObjectAndGoesUp) {
  GameObject* root = scene().createObject("Root");
  GameObject* mid = scene().createObject("Mid", root);
  GameObject* leaf = scene().createObject("Leaf", mid);
  EXPECT_EQ(leaf->getComponentInParent<Marker>(), nullptr);
  // Markers are added from the top down, so after each one the nearest must win over those found
  // before.
  mark(root, "root");
  EXPECT_EQ(leaf->getComponentInParent<Marker>()->Name, "root");
  mark(mid, "mid");
  EXPECT_EQ(leaf->getComponentInParent<Marker>()->Name, "mid");
  mark(leaf, "leaf");
  EXPECT_EQ(leaf->getComponentInParent<Marker>()->Name, "leaf");
  // With markers on all three objects the root still finds its own: the search does not look
  // downwards.
  EXPECT_EQ(root->getComponentInParent<Marker>()->Name, "root");
}

// --- Destruction ---

TEST_F(LifecycleTest, DestroyedObjectLastsUntilTheEndOfTheFrame) {
  GameObject* victim = scene().createObject("Victim");
  victim->setTag("Victim");
  addRecorder(victim, "victim");
  // The raw pointers must not be used once the object is gone. The references turn false then, so
  // the checks after the frame go through them.
  Ref<GameObject> victimRef(victim);
  Ref<Recorder> recorderRef(victim->getComponent<Recorder>());
  auto* destroyer = scene().createObject("Destroyer")->addComponent<Destroyer>();
  destroyer->Target = victim;

  // Within this one frame the destroyer asks for the destruction, still finds the victim in
  // lateUpdate, and the victim is gone when frame returns.
  engine.frame(1.0 / 60);
  EXPECT_TRUE(destroyer->foundAfterDestroy);
  EXPECT_TRUE(destroyer->refValidAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(scene().find("/Victim"), nullptr);
  EXPECT_EQ(countEvents("victim.onDestroy"), 1);

  // The destroyer notes in its second update whether its own reference has become null, so one
  // more frame is needed.
  engine.frame(1.0 / 60);
  EXPECT_TRUE(destroyer->targetNullNextFrame);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForItsGameTime) {
  frames(1);
  GameObject* o = scene().createObject("Doomed");
  Ref<GameObject> ref(o);
  double due = Time::time() + 1.0;
  scene().destroy(o, 1.0f);

  // The second condition ends the loop one second past the due time, should the object never go.
  while (ref && Time::time() < due + 1) {
    EXPECT_LT(Time::time(), due) << "still alive at a frame past its due time";
    engine.frame(1.0 / 60);
  }
  EXPECT_FALSE(ref);
  EXPECT_GE(Time::time(), due);
  // The difference is the time of the frame before. It lies ahead of the due time, so the object
  // went at the first frame that reached it.
  EXPECT_LT(Time::time() - Time::deltaTime(), due);
}

TEST_F(LifecycleTest, DelayedComponentDestructionWaitsForItsGameTimeEvenWhileInactive) {
  frames(1);
  GameObject* o = scene().createObject("Holder");
  Recorder* r = addRecorder(o, "timed");
  Ref<Recorder> ref(r);
  double due = Time::time() + 0.6;
  scene().destroy(r, 0.6f);
  // A hidden object keeps its appointment, as a timed sequence on it would not.
  o->setActive(false);

  while (ref && Time::time() < due + 1) {
    EXPECT_LT(Time::time(), due) << "still there at a frame past its due time";
    engine.frame(1.0 / 60);
  }
  EXPECT_FALSE(ref);
  EXPECT_GE(Time::time(), due);
  EXPECT_LT(Time::time() - Time::deltaTime(), due);
  EXPECT_NE(scene().find("/Holder"), nullptr) << "only the component goes";
  EXPECT_EQ(countEvents("timed.onDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyImmediateTakesTheSubtreeAtOnce) {
  GameObject* parent = scene().createObject("Parent");
  GameObject* child = scene().createObject("Child", parent);
  addRecorder(parent, "parent");
  addRecorder(child, "child");
  Ref<GameObject> parentRef(parent), childRef(child);
  engine.frame(1.0 / 60);

  scene().destroyImmediate(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(scene().find("/Parent"), nullptr);
  // The parent was the only root, since the child hung below it; a child left behind as a new root
  // would show here.
  EXPECT_TRUE(scene().roots().empty());
  EXPECT_EQ(countEvents("parent.onDisable"), 1);
  EXPECT_EQ(countEvents("parent.onDestroy"), 1);
  EXPECT_EQ(countEvents("child.onDestroy"), 1);
  eventLog().clear();
  // Ticking goes on after the destruction, and a leftover entry for either recorder would write to
  // the cleared log.
  frames(2);
  EXPECT_TRUE(eventLog().empty());
}

TEST_F(LifecycleTest, DestructionHooksRunOnceHoweverTheObjectGoes) {
  using Action = std::function<void(Scene&, GameObject * parent, GameObject * child)>;
  // Each case is one way of asking for destruction. The loop gives it a freshly built parent and
  // child and then expects the same hook counts.
  struct Case {
    const char* what;
    Action act;
  };
  const Case cases[] = {
      {"destroy twice",
       [](Scene& s, GameObject* p, GameObject*) {
         s.destroy(p);
         // The object still exists but is already due to go, so the second request must not bring
         // a second round of hooks.
         s.destroy(p);
       }},
      {"destroy then destroy immediately",
       [](Scene& s, GameObject* p, GameObject*) {
         s.destroy(p);
         s.destroyImmediate(p);
       }},
      {"destroy parent and child",
       [](Scene& s, GameObject* p, GameObject* c) {
         s.destroy(c);
         // The child goes both on its own account and as part of the parent's subtree, and must
         // still be destroyed once.
         s.destroy(p);
       }},
      {"child immediately, then parent",
       [](Scene& s, GameObject* p, GameObject* c) {
         s.destroyImmediate(c);
         s.destroy(p);
       }},
      {"delayed and at once",
       [](Scene& s, GameObject* p, GameObject*) {
         // 0.01 s is less than one frame, so both requests fall into the first of the frames that
         // follow.
         s.destroy(p, 0.01f);
         s.destroy(p);
       }},
      {"with the scene", [](Scene&, GameObject*, GameObject*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.setScene(std::make_unique<Scene>("Case"));
    eventLog().clear();
    GameObject* parent = scene().createObject("Parent");
    GameObject* child = scene().createObject("Child", parent);
    addRecorder(parent, "parent");
    addRecorder(child, "child");
    // Lets both recorders start before anything is destroyed.
    engine.frame(1.0 / 60);
    c.act(scene(), parent, child);
    frames(3);
    // Takes down whatever is left. In the last case this is the only destruction there is; in the
    // others it must add no further hooks.
    engine.setScene(nullptr);
    EXPECT_EQ(countEvents("parent.onDisable"), 1);
    EXPECT_EQ(countEvents("parent.onDestroy"), 1);
    EXPECT_EQ(countEvents("child.onDisable"), 1);
    EXPECT_EQ(countEvents("child.onDestroy"), 1);
  }
  // The fixture's scene() dereferences the engine's scene, so the test does not leave the engine
  // without one.
  engine.setScene(std::make_unique<Scene>("Test"));
}

TEST_F(LifecycleTest, DestructionHookMayDestroyObjectsNotYetReached) {
  struct Case {
    const char* what;
    bool siblings;  // else two roots, taken down with the scene
  };
  for (const Case& c : {Case{"sibling while the parent goes", true}, Case{"another root with the scene", false}}) {
    SCOPED_TRACE(c.what);
    engine.setScene(std::make_unique<Scene>("Case"));
    eventLog().clear();
    // A null parent makes both objects roots, so one pair of createObject calls serves both cases.
    GameObject* parent = c.siblings ? scene().createObject("Parent") : nullptr;
    GameObject* first = scene().createObject("First", parent);
    GameObject* second = scene().createObject("Second", parent);
    // The first object is made first and is reached first. Its hook then destroys the second while
    // that one is still waiting its turn.
    first->addComponent<Takedown>()->Other = second;
    addRecorder(second, "second");
    Ref<GameObject> secondRef(second);
    if (c.siblings) {
      scene().destroyImmediate(parent);
      // Checked before the scene is taken down, so it is the parent's destruction that must have
      // removed the second object.
      EXPECT_FALSE(secondRef);
    }
    engine.setScene(nullptr);
    // Exactly one: the second object is neither destroyed again when its turn comes nor left out.
    EXPECT_EQ(countEvents("second.onDestroy"), 1);
  }
  engine.setScene(std::make_unique<Scene>("Test"));
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  GameObject* o = scene().createObject("Holder");
  Recorder* r = addRecorder(o, "gone");
  Ref<Recorder> ref(r);
  scene().destroy(r);
  EXPECT_EQ(o->getComponent<Recorder>(), r) << "usable until the end of the frame";
  engine.frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
  // The component is also gone from the object's own list, while the object itself stays in the
  // scene.
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(countEvents("gone.onDestroy"), 1);
}

TEST_F(LifecycleTest, ObjectsAndHooksKeepCreationOrderThroughManyDestructions) {
  // Each frame one object goes, or one object's component is replaced, and a new object comes;
  // components run in the order they were made, objects are listed in the order they were made.
  std::mt19937 random(3);
  std::vector<GameObject*> live;
  std::vector<std::string> recorders;  // labels of the live recorders, oldest first
  int made = 0;
  const auto record = [&](GameObject* o) {
    // The label goes into the expected list before the recorder is made, and new ones go to the
    // end, which keeps the list in order of creation.
    recorders.push_back("r" + std::to_string(made++));
    addRecorder(o, recorders.back());
  };
  const auto make = [&] {
    // Named before record raises the counter, so the first object is "O0" with recorder "r0". A
    // replaced component also uses up a number, so later names skip some but do not repeat.
    live.push_back(scene().createObject("O" + std::to_string(made)));
    record(live.back());
  };
  for (int i = 0; i < 12; ++i) make();
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    const auto victim = std::uniform_int_distribution<std::ptrdiff_t>(0, std::ptrdiff_t(live.size()) - 1)(random);
    Recorder* old = live[victim]->getComponent<Recorder>();
    // Removed by label from wherever it stands; the others keep their order, as the scene must
    // also do.
    std::erase(recorders, old->Label);
    // Frames 0, 3, 6 and so on replace a component, and the rest remove an object. As one object
    // is added per frame, the 12 grow by 20 to 32 and the list is never empty.
    if (frame % 3 == 0) {
      scene().destroy(old);
      // The old recorder lasts until the end of the frame, so the object briefly has two. The new
      // one ranks last among all recorders, however old its object is.
      record(live[victim]);
    } else {
      scene().destroy(live[victim]);
      live.erase(live.begin() + victim);
    }
    make();
    engine.frame(1.0 / 60);
    // The first frame carries out the destruction and starts the newcomers. Only the second is
    // compared, when just the surviving recorders tick.
    eventLog().clear();
    engine.frame(1.0 / 60);
    std::vector<std::string> updates;
    // ".update" has seven characters, so "r12.update" gives "r12". The dot and the small letter
    // keep out fixedUpdate and lateUpdate.
    for (const std::string& e : eventLog())
      if (e.ends_with(".update")) updates.push_back(e.substr(0, e.size() - 7));
    EXPECT_EQ(updates, recorders);
    std::vector<std::string> liveNames;
    for (GameObject* o : live) liveNames.push_back(o->name());
    // Checked apart from the recorders, because a replaced component moves to the end of their
    // order while its object keeps its place.
    EXPECT_EQ(names(scene().objects()), liveNames);
  }
}

}  // namespace
}  // namespace sw::test
