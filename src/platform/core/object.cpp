/*
 * Keeps a scene object's place in the hierarchy, its cached activation and its components. Parent
 * and child point at each other with raw pointers, so setParent() changes both sides together.
 * setActive() and setParent() both end in refreshActivation(), which walks down the tree and has
 * the scene switch the components on or off.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/scene.h"

namespace sw {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), id_(scene.nextId_++) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActivation();
}

// Recomputes the cached active-in-hierarchy flag below this object and tells the components.
void GameObject::refreshActivation() {
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // Descendants depend on this flag alone from above, so when it stays the same the whole subtree
  // can be skipped, as when a child of an inactive parent is switched off.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Copy held by Ref: a hook may add components or children, or destroy them.
  std::vector<Ref<Component>> list;
  for (auto& c : components_) list.emplace_back(c.get());
  Ref<GameObject> self(this);
  for (auto& c : list) {
    // An earlier hook in this loop may have ended this object, so it is checked before its scene
    // pointer is used again.
    if (!self) return;
    if (!c) continue;
    if (now)
      scene_->activate(*c);
    else
      scene_->deactivate(*c, true);
  }
  std::vector<Ref<GameObject>> kids(children_.begin(), children_.end());
  for (auto& k : kids)
    if (self && k) k->refreshActivation();
}

GameObject* GameObject::find(std::string_view relativePath) const {
  const GameObject* at = this;
  std::size_t start = 0;
  while (at && start <= relativePath.size()) {
    std::size_t slash = relativePath.find('/', start);
    std::string_view part =
        relativePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty parts are skipped: "A//B" finds the same object as "A/B", and an empty path gives this
    // object itself.
    if (!part.empty()) {
      const GameObject* next = nullptr;
      for (GameObject* c : at->children_)
        if (c->name_ == part && !c->destroyed_) {
          next = c;
          break;
        }
      at = next;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(at);
}

void GameObject::removeChild(GameObject* child) { std::erase(children_, child); }

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so making an object its own parent is refused too.
  // It runs before anything is changed.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) throw std::logic_error("an object cannot become its own descendant: " + path());
  // The world placement has to be read while the old parent is still linked.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();
  if (parent_) parent_->removeChild(this);
  parent_ = parent;
  transform_.changed();
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
    // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. If any component of
    // the parent's scale is zero, the world scale is taken as the local one instead of dividing.
    transform_.setLocalScale(glm::all(glm::notEqual(parentScale, Vec3(0))) ? scale / parentScale : scale);
  }
  refreshActivation();
}

std::size_t GameObject::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<std::size_t>(it - parent_->children_.begin());
}

std::string GameObject::path() const {
  std::string p = "/" + name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  std::unique_ptr<Component> c = type.create();
  c->object_ = this;
  c->type_ = &type;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Owner and type are set before the scene hears of the component, so registration sees a
  // complete one.
  scene_->registerComponent(*raw);
  return raw;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  // Compares type descriptions by address, so a component of a derived type does not match here,
  // unlike in the template version, which uses dynamic_cast.
  for (const auto& c : components_)
    if (c->type_ == &type && !c->destroyed_) return c.get();
  return nullptr;
}

}  // namespace sw
