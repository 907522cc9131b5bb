#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_system.h"
#include "platform/core/scheduler.h"

namespace sw {

class Engine;

// The live objects of one loaded scene, their components in creation order, and the scene's
// systems and scheduler. A scene in edit mode runs only components marked to run while editing.
class Scene {
public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool editMode() const { return editMode_; }
  // An inert scene only holds templates: nothing in it is ever created or run.
  bool inert() const { return inert_; }
  void setInert(bool inert) { inert_ = inert; }
  void setEditMode(bool edit) { editMode_ = edit; }

  // A new active, empty object. Components added to it later run their creation at once.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Copies the subtree (components and field values) into this scene; creation of the copy's
  // active components has finished when this returns.
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);

  // Destruction takes effect at the end of the frame, or after the delay in game time.
  void destroy(GameObject* object, float delaySeconds = 0);
  void destroy(Component* component, float delaySeconds = 0);
  void destroyImmediate(GameObject* object);
  void destroyImmediate(Component* component);

  // Active objects only.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // "/Root/Child" from the scene's roots; inactive objects included.
  GameObject* find(std::string_view path) const;
  std::vector<GameObject*> roots() const;
  // Every object, in creation order (destroyed ones that still await the end of frame included).
  std::vector<GameObject*> objects() const;

  template <class S>
  S& system() {
    auto it = systems_.find(typeid(S));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systemOrder_.push_back(owned.get());
    systems_.emplace(typeid(S), std::move(owned));
    return ref;
  }
  template <class S>
  S* findSystem() const {
    auto it = systems_.find(typeid(S));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  Scheduler& scheduler() { return scheduler_; }

  // Object construction by loaders and copies: while a scope is open, creation callbacks wait
  // for awaken(), so fields and references are all in place when they run.
  class ConstructionScope {
  public:
    explicit ConstructionScope(Scene& scene) : scene_(scene) { ++scene_.constructing_; }
    ~ConstructionScope() { --scene_.constructing_; }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

  private:
    Scene& scene_;
  };
  GameObject* createDormant(std::string name, GameObject* parent);
  void awaken(GameObject& root);

  // Frame phases, in the engine's frame order.
  void notifySceneLoaded();
  void fixedUpdate(float dt);
  void update(float dt);
  void runScheduler();
  void animate(float dt);
  void lateUpdate();
  void render();
  void endFrame();
  void applicationQuit();

private:
  friend class GameObject;
  friend class Component;

  void registerComponent(Component& c);
  void activate(Component& c);                            // creation (once) and enable when active and enabled
  void deactivate(Component& c, bool objectDeactivated);  // disable notification
  void runPendingStarts();
  bool runs(const Component& c) const;
  void destroyNow(GameObject* object);
  void destroyComponentNow(Component* component);
  void compact();

  std::string name_;
  bool editMode_ = false;
  bool inert_ = false;
  int constructing_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null where destroyed until compacted
  // Per-frame, per-physics-step and after-all hooks: the slots of the started components that may
  // have each, in creation order, so a tick visits only those (a scene holds thousands of dormant
  // components that never start). A component found without the hook leaves its list;
  // compaction rebuilds them.
  static constexpr std::array<unsigned, 3> kHooks{Component::kUpdate, Component::kFixedUpdate, Component::kLateUpdate};
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  std::array<std::vector<std::size_t>, 3> hookSlots_;
  void dispatch(std::size_t hook, void (Component::*work)());
  void enterHookLists(const std::vector<const Component*>& started);
  std::vector<Ref<Component>> pendingStart_;
  std::vector<std::pair<Ref<GameObject>, double>> delayedDestroy_;
  std::vector<std::pair<Ref<Component>, double>> delayedComponentDestroy_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
  Scheduler scheduler_;
  std::uint64_t nextId_ = 1;
  std::size_t holes_ = 0;  // destroyed entries still in the lists
};

}  // namespace sw
