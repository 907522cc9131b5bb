/*
 * Holds a scene's objects and components and takes them through creation, enabling, start,
 * per-tick hooks and destruction. A new component gets a slot in components_ and goes through
 * activate(), which queues it for runPendingStarts(); once started, its slot enters the hook lists
 * that dispatch() walks. While a ConstructionScope is open, activation does nothing, so a copy is
 * built whole and then woken by awaken(). Destruction leaves a null in the slot, which keeps the
 * other slots valid until compact(), called at the end of endFrame(), closes the gaps and
 * renumbers.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sw {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Pending calls and suspended sequences go before the components they belong to.
  scheduler_.clear();
  // Tear down roots first so every component gets its destruction call while the scene stands.
  // Held by Ref: a destruction hook may take a later root with it.
  std::vector<GameObject*> rootList = roots();
  std::vector<Ref<GameObject>> rootRefs(rootList.begin(), rootList.end());
  for (auto& root : rootRefs)
    if (root) destroyNow(root.get());
  // Systems outlive the objects, so a destruction hook can still reach them through the scene.
  systems_.clear();
}

// Links the object into the scene and its parent without running any hook. The object is active in
// the hierarchy only if its parent is, so one made under an inactive parent starts inactive.
GameObject* Scene::createDormant(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* obj = owned.get();
  obj->slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(obj);
  }
  obj->activeInHierarchy_ = obj->activeSelf_ && (!parent || parent->activeInHierarchy_);
  return obj;
}

GameObject* Scene::createObject(std::string name, GameObject* parent) { return createDormant(std::move(name), parent); }

// Slots are handed out in creation order, which is why a hook list sorted by slot also runs in
// creation order. Inside a ConstructionScope the component only gets its slot, and awaken()
// activates it later.
void Scene::registerComponent(Component& c) {
  c.slot_ = components_.size();
  components_.push_back(&c);
  if (constructing_ == 0 && c.object_->activeInHierarchy()) activate(c);
}

bool Scene::runs(const Component& c) const { return !inert_ && (!editMode_ || c.type().runInEditMode); }

// Can be called repeatedly: the flags let each step run only when it is still owed. Creation needs
// just an active object, so a disabled component on one gets onCreate() but neither onEnable() nor
// a start.
void Scene::activate(Component& c) {
  if (constructing_ > 0 || !runs(c) || c.destroyed_ || !c.object_->activeInHierarchy()) return;
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
    if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enableNotified_) {
    c.enableNotified_ = true;
    c.onEnable();
  }
  // startQueued_ keeps a component that is switched off and on before its start from being queued
  // twice.
  if (c.enabled_ && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
  }
}

// onDisable() is sent only to a component that had onEnable(), so the two stay paired.
void Scene::deactivate(Component& c, bool objectDeactivated) {
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.onDisable();
  }
  // Sequences end with their object's activity, as delayed calls do not.
  if (objectDeactivated) scheduler_.stopSequences(c);
}

// Collects the subtree before any hook runs, because hooks may change the child lists. Does
// nothing while a scope is open, so whoever opened the outermost scope must call it after closing
// that scope.
void Scene::awaken(GameObject& root) {
  if (constructing_ > 0 || inert_) return;
  std::vector<Ref<GameObject>> order;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.emplace_back(o);
    // Pushed in reverse so the first child is popped first: a root with children A and B, where A
    // has child A1, gives root, A, A1, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (auto& ref : order) {
    GameObject* o = ref.get();
    if (!o || o->destroyed_ || !o->activeInHierarchy()) continue;
    // Held by Ref: a creation hook may destroy a component of its object.
    std::vector<Ref<Component>> list;
    for (auto& c : o->components_) list.emplace_back(c.get());
    for (auto& c : list)
      if (ref && c) activate(*c);
  }
}

namespace {
// Copies structure only and notes each source with its copy in ctx and pairs; field values follow
// in instantiate(). It must run inside a ConstructionScope, or addComponent() would activate
// components before their fields are set.
void cloneTree(Scene& scene, const GameObject& src, GameObject* parent, CopyContext& ctx,
               std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* dst = scene.createDormant(src.name(), parent);
  dst->setTag(src.tag());
  dst->setLayer(src.layer());
  // The object's own flag is copied, not its state in the hierarchy, so a copy of an object that
  // is off only because of its parent can be active under another parent.
  dst->setActive(src.activeSelf());
  dst->transform().copyLocalFrom(src.transform());
  ctx.objects.emplace_back(&src, dst);
  for (const auto& c : src.components()) {
    if (c->destroyed()) continue;
    Component* copy = dst->addComponent(c->type());
    copy->setEnabled(c->enabled());
    pairs.emplace_back(c.get(), copy);
  }
  for (GameObject* child : src.children())
    if (!child->destroyed()) cloneTree(scene, *child, dst, ctx, pairs);
}

// Objects and components of a subtree, so a copy's lists are sized once: a level's scenery is a
// thousand objects.
std::pair<std::size_t, std::size_t> treeSize(const GameObject& root) {
  // Destroyed entries still in the lists are counted although cloneTree() skips them, so the
  // result is an upper bound. A root with two components and two children with one each gives {3,
  // 4}.
  std::pair<std::size_t, std::size_t> size{1, root.components().size()};
  for (const GameObject* child : root.children()) {
    const auto [objects, components] = treeSize(*child);
    size.first += objects;
    size.second += components;
  }
  return size;
}
}  // namespace

// Clones the tree, then copies the fields, then closes the scope and wakes the copy. Waking inside
// the scope would do nothing.
GameObject* Scene::instantiate(const GameObject& original, GameObject* parent) {
  GameObject* copy;
  {
    ConstructionScope scope(*this);
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    const auto [objects, components] = treeSize(original);
    ctx.objects.reserve(objects);
    pairs.reserve(components);
    cloneTree(*this, original, parent, ctx, pairs);
    // cloneTree() records an object before its children, so the front pair is the root as long as
    // it is read before the sort.
    copy = ctx.objects.front().second;
    // The context's pairs are sorted to be looked up; the fields are copied in creation order.
    ctx.components = pairs;
    ctx.sort();
    // Runs after the whole tree is cloned, so ctx already knows the copy of an object or component
    // that comes later in the tree than the field being copied.
    for (auto& [src, dst] : pairs)
      for (const auto& field : src->type().fields) field.copy(*dst, *src, ctx);
  }
  awaken(*copy);
  return copy;
}

GameObject* Scene::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  // Placed before creation runs, so the copy's components see their final placement.
  GameObject* copy;
  {
    ConstructionScope scope(*this);
    // The awaken() inside this call returns at once because the outer scope is still open; the one
    // below does the work.
    copy = instantiate(original, parent);
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
  }
  awaken(*copy);
  return copy;
}

// A delayed request waits as a time: 2 seconds asked for at time 10 falls due at 12.
// runScheduler() then passes it back here without a delay, and it joins the queue for that frame's
// end.
void Scene::destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    delayedDestroy_.emplace_back(object, Time::time() + delaySeconds);
    return;
  }
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  pendingDestroy_.emplace_back(object);
}

void Scene::destroy(Component* component, float delaySeconds) {
  if (!component || component->destroyed_) return;
  if (delaySeconds > 0) {
    delayedComponentDestroy_.emplace_back(component, Time::time() + delaySeconds);
    return;
  }
  pendingComponentDestroy_.emplace_back(component);
}

void Scene::destroyImmediate(GameObject* object) {
  if (object && !object->destroyed_) destroyNow(object);
}

void Scene::destroyImmediate(Component* component) {
  if (component && !component->destroyed_) destroyComponentNow(component);
}

// Order matters: the hooks run while the component is still in its object's list and its slot. The
// final erase frees it, so c must not be used afterwards.
void Scene::destroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    c->onDisable();
  }
  if (c->created_) c->onDestroy();
  c->destroyed_ = true;
  c->lifetime_.end();
  scheduler_.stopSequences(*c);
  components_[c->slot_] = nullptr;
  ++holes_;
  auto& list = c->object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

// Works bottom up: children first, then the object's components from last to first, then the
// object itself. destroyed_ is set at the start, so a hook that destroys the same object again
// returns early.
void Scene::destroyNow(GameObject* object) {
  if (object->destroyed_) return;
  object->destroyed_ = true;
  // Held by Ref: a child's destruction hook may take a sibling with it.
  std::vector<Ref<GameObject>> kids(object->children_.begin(), object->children_.end());
  for (auto& k : kids)
    if (k) destroyNow(k.get());
  while (!object->components_.empty()) destroyComponentNow(object->components_.back().get());
  object->lifetime_.end();
  if (object->parent_) object->parent_->removeChild(object);
  object->parent_ = nullptr;
  std::size_t slot = object->slot_;
  ++holes_;
  // The slot is emptied, not erased, because erasing would shift the slot_ of later objects.
  objects_[slot].reset();
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag_ == tag) found.push_back(o.get());
  return found;
}

// Matches the first name against the roots and leaves the rest to that root: "/Root/Child/Leaf"
// finds "Root" and asks it for "Child/Leaf". The first root with the name decides the result, even
// if that is null.
GameObject* Scene::find(std::string_view path) const {
  if (path.starts_with('/')) path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots())
    if (root->name() == first) return slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
  return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> list;
  for (const auto& o : objects_)
    if (o && !o->parent_ && !o->destroyed_) list.push_back(o.get());
  return list;
}

std::vector<GameObject*> Scene::objects() const {
  std::vector<GameObject*> list;
  for (const auto& o : objects_)
    if (o) list.push_back(o.get());
  return list;
}

void Scene::runPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Component>> batch;
  // Swapped out first, so components queued by a start() wait for the next call.
  batch.swap(pendingStart_);
  std::vector<Ref<Component>> started;
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      c->startQueued_ = false;  // queued again at its next activation
      continue;
    }
    c->started_ = true;
    c->start();
    started.push_back(ref);
  }
  std::vector<const Component*> joining;
  for (const Ref<Component>& ref : started)
    if (ref && !ref->destroyed_) joining.push_back(ref.get());
  enterHookLists(joining);
}

// All at once: a level's start brings thousands, and one merge keeps each list in creation order.
void Scene::enterHookLists(const std::vector<const Component*>& started) {
  for (std::size_t h = 0; h < kHooks.size(); ++h) {
    std::vector<std::size_t>& slots = hookSlots_[h];
    const auto old = static_cast<std::ptrdiff_t>(slots.size());
    for (const Component* c : started)
      if (c->hooks_ & kHooks[h]) slots.push_back(c->slot_);
    // Only the new tail is sorted, then merged: slots {2, 5} joined by 7 and 3 become {2, 5, 3,
    // 7}, then {2, 3, 5, 7}.
    std::sort(slots.begin() + old, slots.end());
    std::inplace_merge(slots.begin(), slots.begin() + old, slots.end());
  }
}

void Scene::notifySceneLoaded() {
  for (SceneSystem* s : systemOrder_) s->onSceneLoaded();
}

void Scene::fixedUpdate(float dt) {
  runPendingStarts();
  // The number is an index into kHooks and hookSlots_: 0 for update, 1 for fixedUpdate, 2 for
  // lateUpdate.
  dispatch(1, &Component::fixedUpdate);
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->onPhysicsStep(dt);
}

void Scene::update(float dt) {
  runPendingStarts();
  dispatch(0, &Component::update);
  // Looped by index with the size read each time, because a hook may create a system and grow the
  // list.
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->onFrameUpdate(dt);
}

namespace {
// Takes the entries whose time has come out of the list, in the order they were asked for.
template <class T>
std::vector<Ref<T>> takeDue(std::vector<std::pair<Ref<T>, double>>& delayed, double now) {
  std::vector<Ref<T>> due;
  std::erase_if(delayed, [&](auto& entry) {
    if (now < entry.second) return false;
    due.push_back(entry.first);
    return true;
  });
  return due;
}
}  // namespace

void Scene::runScheduler() {
  const Clock& clock = Time::clock();
  for (auto& ref : takeDue(delayedDestroy_, clock.time)) destroy(ref.get());
  for (auto& ref : takeDue(delayedComponentDestroy_, clock.time)) destroy(ref.get());
  scheduler_.runDue(clock);
}

void Scene::animate(float dt) {
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->onAnimate(dt);
}

void Scene::lateUpdate() { dispatch(2, &Component::lateUpdate); }

// Components added meanwhile wait for the next tick; destroyed ones read as null by their slot.
void Scene::dispatch(std::size_t hook, void (Component::*work)()) {
  std::vector<std::size_t>& slots = hookSlots_[hook];
  const std::size_t n = slots.size();
  bool dropped = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[slots[i]];
    if (!c) continue;
    if (!(c->hooks_ & kHooks[hook])) {
      slots[i] = kNoSlot;  // the component does not have this hook after all
      dropped = true;
      continue;
    }
    if (c->isActiveAndEnabled() && runs(*c)) (c->*work)();
  }
  if (dropped) std::erase(slots, kNoSlot);
}

void Scene::render() {
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->onRender();
}

// The lists are swapped out first, so destruction requested by a hook here waits for the next
// frame's end. Compaction comes last, when no loop is still using slot numbers.
void Scene::endFrame() {
  std::vector<Ref<Component>> comps;
  comps.swap(pendingComponentDestroy_);
  for (auto& c : comps)
    if (c) destroyComponentNow(c.get());
  std::vector<Ref<GameObject>> objs;
  objs.swap(pendingDestroy_);
  for (auto& o : objs)
    if (o) destroyNow(o.get());
  compact();
}

void Scene::applicationQuit() {
  // By index: a quit hook may add components, which grows the list.
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->created_ && runs(*c)) c->onApplicationQuit();
  }
}

// Closing the holes costs a pass over every object and component, so it waits until they are
// an eighth of the lists; until then every pass skips them.
void Scene::compact() {
  // With 600 components and 200 objects the limit is 100 holes. Below 8 entries in total the limit
  // is 0, so a single hole is enough.
  if (holes_ == 0 || holes_ < (components_.size() + objects_.size()) / 8) return;
  holes_ = 0;
  std::erase(components_, nullptr);
  // The stored slots are stale once components_ is closed up, so the lists are rebuilt from the
  // started components.
  for (auto& slots : hookSlots_) slots.clear();
  std::vector<const Component*> started;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    components_[i]->slot_ = i;
    if (components_[i]->started_) started.push_back(components_[i]);
  }
  enterHookLists(started);
  std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

}  // namespace sw
