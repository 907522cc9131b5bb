/*
 * Looks up component types by name or C++ type, their fields and operations by name, and the
 * copies made of objects and components. The registry owns each type's description and indexes it
 * twice; a lookup that finds nothing gives null rather than throwing.
 */
#include "platform/core/type_info.h"

#include <algorithm>

namespace sw {

const FieldInfo<Component>* TypeInfo::findField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const std::function<void(Component&)>* TypeInfo::findMethod(std::string_view method) const {
  // The map is keyed by std::string, so the view is copied into one for the search.
  auto it = methods.find(std::string(method));
  return it == methods.end() ? nullptr : &it->second;
}

TypeRegistry& TypeRegistry::instance() {
  // Built on the first call, so a registration that runs during static initialisation already
  // finds it.
  static TypeRegistry registry;
  return registry;
}

// Registering a type again returns the first description and drops the new one. A different type
// under a taken name throws before either index is touched.
TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  if (auto it = byType_.find(info->type); it != byType_.end()) return *it->second;
  if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
  // Moving the unique_ptr below leaves the description where it is, so this reference and both
  // indexes stay valid as types_ grows.
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_.emplace(ref.type, &ref);
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> list;
  for (const auto& t : types_) list.push_back(t.get());
  return list;
}

namespace {
template <class Pairs, class T>
auto findCopy(const Pairs& pairs, const T* original) -> decltype(pairs.front().second) {
  // A binary search, so the pairs must be ordered by original: sort() has to run after the last
  // pair is added and before the first copyOf. An empty list gives null.
  const auto at = std::lower_bound(pairs.begin(), pairs.end(), original,
                                   [](const auto& pair, const T* key) { return pair.first < key; });
  return at != pairs.end() && at->first == original ? at->second : nullptr;
}
}  // namespace

void CopyContext::sort() {
  std::sort(objects.begin(), objects.end());
  std::sort(components.begin(), components.end());
}

GameObject* CopyContext::copyOf(const GameObject* original) const { return findCopy(objects, original); }

Component* CopyContext::copyOf(const Component* original) const { return findCopy(components, original); }

}  // namespace sw
