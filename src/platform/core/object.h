#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"

namespace sw {

class Scene;

// A scene object: name, tag, layer, active flag, a place in the hierarchy, a transform and components.
// Objects are owned by their scene; hold them through Ref<GameObject> across frames.
class GameObject {
public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // "A/B/C" below this object; null when any step is missing.
  GameObject* find(std::string_view relativePath) const;
  // keepWorld: the world placement stays and the local one changes; otherwise local values stay.
  void setParent(GameObject* parent, bool keepWorld = true);
  std::size_t siblingIndex() const;
  // "/Root/Child/Grandchild" within the scene.
  std::string path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  std::uint64_t id() const { return id_; }
  const Lifetime& lifetime() const { return lifetime_; }
  bool destroyed() const { return destroyed_; }

  Component* addComponent(const TypeInfo& type);
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(TypeRegistry::instance().of<T>()));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Depth first, this object first. Inactive objects are skipped unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (GameObject* c : children_)
      if (T* found = c->getComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (GameObject* c : children_) c->getComponentsInChildren<T>(includeInactive, out);
  }
  // This object first, then its parents upwards.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* found = o->getComponent<T>()) return found;
    return nullptr;
  }

private:
  friend class Scene;
  void refreshActivation();
  void removeChild(GameObject* child);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  std::size_t slot_ = 0;  // index in the scene's object list
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::uint64_t id_;
  Lifetime lifetime_;
};

}  // namespace sw
