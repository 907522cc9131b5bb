#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sw {

class Component;
class GameObject;

using Json = nlohmann::json;

// A data error names what went wrong; the loader adds the file and object path in front.
class DataError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// When a file was last written and how long it is: what tells a changed file from an unchanged
// one without reading it.
struct FileStamp {
  std::string file;  // where it lies, so that two asset folders never share a stamp
  std::uintmax_t size = 0;
  std::int64_t writtenNs = 0;  // nanoseconds on the file system's clock
  std::int64_t ageNs = 0;      // since it was written, when asked
};

// Loads assets (templates, materials, clips, ...) by asset path for field values.
class AssetResolver {
public:
  virtual ~AssetResolver() = default;
  virtual std::shared_ptr<void> load(std::type_index type, const std::string& path) = 0;
  // The file's bytes as they stand, read now; throws DataError when it cannot be read.
  virtual std::string readText(const std::string& path) const = 0;
  // The file's stamp, or none where the assets are not plain files or it cannot be had.
  virtual std::optional<FileStamp> stamp(const std::string&) const { return std::nullopt; }
};

struct LoadContext {
  AssetResolver* assets = nullptr;
  // Object references are resolved once the whole file's objects exist.
  std::function<GameObject*(const std::string& path)> findObject;
  std::vector<std::function<void()>> fixups;
  std::string where;  // "Stone.CodeColor" while a field loads, for messages of late fixups
};

struct SaveContext {
  // Path of an object inside the file being written, or empty when it lies outside.
  std::function<std::string(const GameObject*)> pathOf;
  // A dump of a running scene: an asset made at run time (no file to name) is written by its
  // content where its type can write one. Files keep null there, which is what they can load.
  bool assetContents = false;
};

// Maps originals to their copies so references inside a copied subtree point at the copy. Pairs
// are added as the subtree is copied and sorted once before any field is copied: a level's scenery
// is a thousand objects, and a node per pair in a hash map was a tenth of copying it.
struct CopyContext {
  std::vector<std::pair<const GameObject*, GameObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;

  void sort();
  // The copy of an original inside the subtree, or null for one outside it.
  GameObject* copyOf(const GameObject* original) const;
  Component* copyOf(const Component* original) const;
};

template <class Owner>
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<Json(const Owner&, SaveContext&)> save;
  std::function<void(Owner&, const Json&, LoadContext&)> load;
  std::function<void(Owner&, const Owner&, CopyContext&)> copy;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo<Component>> fields;
  // Operations callable by name: delayed calls, animation events, buttons.
  std::unordered_map<std::string, std::function<void(Component&)>> methods;
  // Run-time state that only the scene dump shows, by name; files neither hold nor load it.
  std::vector<std::pair<std::string, std::function<Json(const Component&)>>> dumped;
  bool runInEditMode = false;

  const FieldInfo<Component>* findField(std::string_view field) const;
  const std::function<void(Component&)>* findMethod(std::string_view method) const;
};

class TypeRegistry {
public:
  static TypeRegistry& instance();
  // Defined in reflect.h, which holds the field declarations' machinery.
  template <class T>
  const TypeInfo& add(std::string name);
  template <class T>
  const TypeInfo& of() const;

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
};

template <class T>
const TypeInfo& TypeRegistry::of() const {
  const TypeInfo* info = find(typeid(T));
  if (!info) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
  return *info;
}

}  // namespace sw
