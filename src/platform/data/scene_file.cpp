/*
 * Turns JSON text into scene objects and templates, and writes objects back as JSON, or a whole
 * scene as a dump that can be hashed. Loading has two phases: readObject walks down the tree,
 * building objects and filling their fields with one shared LoadContext, and resolveReferences
 * then runs the fixups gathered there, once the file's objects exist. A scene's new objects are
 * awakened only after both phases and the optional check have passed. A template's objects stay in
 * an inert holder scene of its own, from which readObject instantiates them.
 */
#include "platform/data/scene_file.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <string_view>

#include "platform/core/json_text.h"
#include "platform/core/reflect.h"

namespace sw {
namespace {

// The state of loading one file. It has to live until the fixups have run, as they are kept in its
// context and look objects up through its roots. The roots also tell loadSceneText what to destroy
// or awaken.
struct FileLoader {
  Scene& scene;
  AssetRegistry& assets;
  std::string file;
  LoadContext ctx;
  std::vector<GameObject*> roots;

  [[noreturn]] void fail(const std::string& where, const std::string& message) const {
    throw DataError(file + ": " + where + ": " + message);
  }

  // Builds the path used in error messages: below "/Top", a child named Stone is "/Top/Stone", and
  // one without a name text at index 2 is "/Top/[2]". A name of the wrong type is not refused
  // here, since readProperties does that later.
  std::string childPath(const std::string& parentPath, const Json& j, std::size_t index) const {
    if (j.is_object()) {
      auto it = j.find("name");
      if (it != j.end() && it->is_string()) return parentPath + "/" + it->get<std::string>();
    }
    return parentPath + "/[" + std::to_string(index) + "]";
  }

  // An object's own members, found in one pass over its keys; null where the file has none.
  struct Members {
    const Json* name = nullptr;
    const Json* tag = nullptr;
    const Json* layer = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* templatePath = nullptr;
    const Json* overrides = nullptr;

    // The slot for a key, or null for a key objects do not have.
    const Json** slot(std::string_view key) {
      // One table of member pointers serves the lookup, so a new property needs an entry here as
      // well as a member; without it membersOf refuses the key as unknown.
      static constexpr std::pair<std::string_view, const Json * Members::*> keys[] = {
          {"name", &Members::name},          {"tag", &Members::tag},
          {"layer", &Members::layer},        {"active", &Members::active},
          {"position", &Members::position},  {"rotation", &Members::rotation},
          {"scale", &Members::scale},        {"components", &Members::components},
          {"children", &Members::children},  {"template", &Members::templatePath},
          {"overrides", &Members::overrides}};
      for (const auto& [known, member] : keys)
        if (known == key) return &(this->*member);
      return nullptr;
    }
  };

  // Checks the keys only; whoever uses a value checks its type. The result points into j, which
  // must therefore outlive it.
  Members membersOf(const Json& j, const std::string& where) const {
    Members members;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Json** slot = members.slot(it.key());
      if (!slot) fail(where, "unknown property \"" + it.key() + "\"");
      *slot = &it.value();
    }
    return members;
  }

  // Sets only the parts the file gives, so an instance with just a "position" keeps the rotation
  // and scale of its template.
  void readTransform(GameObject& obj, const Members& j, const std::string& where) {
    try {
      LoadContext none;
      if (j.position) {
        Vec3 v;
        FieldCodec<Vec3>::load(v, *j.position, none);
        obj.transform().setLocalPosition(v);
      }
      if (j.rotation) {
        Quat q;
        FieldCodec<Quat>::load(q, *j.rotation, none);
        obj.transform().setLocalRotation(q);
      }
      if (j.scale) {
        Vec3 v;
        FieldCodec<Vec3>::load(v, *j.scale, none);
        obj.transform().setLocalScale(v);
      }
    } catch (const FieldError& e) {
      fail(where, "transform: " + e.message);
    }
  }

  // Serves whole objects and overrides alike: a property that is absent leaves the object's
  // present value alone.
  void readProperties(GameObject& obj, const Members& j, const std::string& where) {
    if (const Json* name = j.name) {
      if (!name->is_string()) fail(where, "\"name\": expected a text");
      obj.setName(name->get<std::string>());
    }
    if (const Json* tag = j.tag) {
      if (!tag->is_string()) fail(where, "\"tag\": expected a text");
      obj.setTag(tag->get<std::string>());
    }
    if (const Json* layer = j.layer) {
      // The range is tested on the wide value: cut to an int first, 4294967296 would usually
      // become 0 and pass as a layer.
      if (!layer->is_number_integer() || layer->get<long long>() < 0 || layer->get<long long>() > 31)
        fail(where, "\"layer\": expected an integer 0..31");
      obj.setLayer(layer->get<int>());
    }
    if (const Json* active = j.active) {
      if (!active->is_boolean()) fail(where, "\"active\": expected true or false");
      obj.setActive(active->get<bool>());
    }
    readTransform(obj, j, where);
  }

  // A fixup queued by the field's loader runs long after this call, and the next field overwrites
  // ctx.where, so a loader that wants the place for a late message has to take it during the load.
  void loadField(Component& c, const FieldInfo<Component>& f, const Json& value, const std::string& where) {
    // Built in place: a level's files load thousands of fields, and a new text for each showed.
    ctx.where.assign(where).append(": ").append(c.type().name).append(".").append(f.name);
    try {
      f.load(c, value, ctx);
    } catch (const FieldError& e) {
      fail(where, c.type().name + "." + f.name + e.path + ": " + e.message);
    }
  }

  void readComponents(GameObject& obj, const Json& list, const std::string& where) {
    if (!list.is_array()) fail(where, "\"components\": expected a list");
    for (const Json& cj : list) {
      if (!cj.is_object()) fail(where, "\"components\": expected objects with a \"type\"");
      auto typeIt = cj.find("type");
      if (typeIt == cj.end() || !typeIt->is_string()) fail(where, "component without a \"type\" text");
      std::string typeName = typeIt->get<std::string>();
      const TypeInfo* type = TypeRegistry::instance().find(typeName);
      if (!type) fail(where, "unknown component type " + typeName);
      Component* c = obj.addComponent(*type);
      // nlohmann::json keeps an object's keys sorted, so fields load in key order and not in the
      // order of the file; no field's loader may count on the file's order.
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          if (!it->is_boolean()) fail(where, typeName + ".enabled: expected true or false");
          c->setEnabled(it->get<bool>());
          continue;
        }
        const FieldInfo<Component>* f = type->findField(it.key());
        if (!f) fail(where, typeName + "." + it.key() + ": unknown field");
        loadField(*c, *f, it.value(), where);
      }
    }
  }

  // Overrides of an instance: {"Child/Path": {"active": false, "Stone.CodeColor": "..."}}.
  void applyOverrides(GameObject& root, const Json& overrides, const std::string& where) {
    if (!overrides.is_object()) fail(where, "\"overrides\": expected an object keyed by child path");
    // "Top" and "Top/" reach the same object; loading a field twice would leave a pending
    // reference pointing into a list the second load replaced.
    std::set<const GameObject*> overridden;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      // An empty key stands for the instance's own root, any other for a path below it.
      GameObject* target = it.key().empty() ? &root : root.find(it.key());
      std::string at = where + "/" + it.key();
      if (!target) fail(where, "\"overrides\": no child at " + it.key());
      if (!overridden.insert(target).second)
        fail(where, "\"overrides\": " + it.key() + " names an object overridden already");
      if (!it->is_object()) fail(at, "override: expected an object");
      Members properties;
      for (auto f = it->begin(); f != it->end(); ++f) {
        // A dot tells a component's field from a property of the object itself. The split is at
        // the first dot: "Stone.CodeColor" gives the type "Stone" and the field "CodeColor".
        std::size_t dot = f.key().find('.');
        if (dot == std::string::npos) {
          const Json** slot = properties.slot(f.key());
          // Slots are compared by address. These four keys shape the tree or its components, which
          // an override cannot do; it only changes values that exist.
          if (!slot || slot == &properties.components || slot == &properties.children ||
              slot == &properties.templatePath || slot == &properties.overrides)
            fail(at, "override of unknown property " + f.key());
          *slot = &f.value();
          continue;
        }
        std::string typeName = f.key().substr(0, dot), fieldName = f.key().substr(dot + 1);
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) fail(at, "unknown component type " + typeName);
        Component* c = target->getComponent(*type);
        if (!c) fail(at, "no " + typeName + " component to override");
        const FieldInfo<Component>* field = type->findField(fieldName);
        if (!field) fail(at, typeName + "." + fieldName + ": unknown field");
        loadField(*c, *field, f.value(), at);
      }
      // The plain properties were only gathered in the loop and are applied together here, so that
      // they pass the same type and range checks as those of an ordinary object.
      readProperties(*target, properties, at);
    }
  }

  // Reads one object and, through itself, its children. Depth is 1 for a top-level object and
  // grows by one per level, which bounds the recursion on a deeply nested file.
  GameObject* readObject(const Json& j, GameObject* parent, const std::string& where, int depth) {
    if (depth > kMaxObjectDepth)
      fail(where, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!j.is_object()) fail(where, "expected an object");
    const Members members = membersOf(j, where);
    GameObject* obj;
    if (const Json* t = members.templatePath) {
      if (!t->is_string()) fail(where, "\"template\": expected an asset path");
      std::shared_ptr<Template> tmpl;
      try {
        // The template's file may fail with its own DataError; wrapping it puts this file and
        // object in front, so the message shows both the place of use and the cause.
        tmpl = assets.get<Template>(t->get<std::string>());
      } catch (const DataError& e) {
        fail(where, std::string("\"template\": ") + e.what());
      }
      obj = scene.instantiate(*tmpl->root, parent);
      if (members.components) fail(where, "an instance takes \"overrides\", not \"components\"");
    } else {
      if (members.overrides) fail(where, "\"overrides\" needs a \"template\"");
      obj = scene.createDormant("", parent);
    }
    // Listed before its properties and children are read, so that an error in those still lets
    // loadSceneText find and destroy it.
    if (!parent) roots.push_back(obj);
    readProperties(*obj, members, where);
    if (members.components) readComponents(*obj, *members.components, where);
    // Overrides come before the children listed in this file, so their paths reach what the
    // template brought along and not the children added below.
    if (members.overrides) applyOverrides(*obj, *members.overrides, where);
    if (const Json* c = members.children) {
      if (!c->is_array()) fail(where, "\"children\": expected a list");
      for (std::size_t i = 0; i < c->size(); ++i) readObject((*c)[i], obj, childPath(where, (*c)[i], i), depth + 1);
    }
    return obj;
  }

  void resolveReferences() {
    // The lookup is set only now, so a field's loader cannot use it during reading and has to
    // queue a fixup instead.
    ctx.findObject = [this](const std::string& path) -> GameObject* {
      std::string_view p = path;
      if (p.starts_with('/')) p.remove_prefix(1);
      std::size_t slash = p.find('/');
      // "/Top/Arm/Hand" is split into the root name "Top" and the rest "Arm/Hand", which that root
      // looks up below itself. Only this file's roots are searched, and the first with the name
      // decides, even when the rest is not found under it.
      std::string_view first = p.substr(0, slash);
      for (GameObject* r : roots)
        if (r->name() == first) return slash == std::string_view::npos ? r : r->find(p.substr(slash + 1));
      return nullptr;
    };
    // A fixup must not queue another one: growing the list during this loop would invalidate its
    // iterators.
    for (auto& fix : ctx.fixups) {
      try {
        fix();
      } catch (const FieldError& e) {
        throw DataError(file + ": " + e.path + ": " + e.message);
      }
    }
  }
};

Json parse(const std::string& text, const std::string& file) {
  Json value;
  std::string problem;
  if (!parseJsonText(text, value, problem)) throw DataError(file + ": not valid JSON: " + problem);
  return value;
}

}  // namespace

void loadSceneText(Scene& scene, AssetRegistry& assets, const std::string& text, const std::string& fileName,
                   const SceneCheck& check) {
  Json j = parse(text, fileName);
  if (!j.is_object()) throw DataError(fileName + ": expected an object with \"objects\"");
  // The outer shape is checked before the scene is touched, so these errors need no cleaning up.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects") throw DataError(fileName + ": unknown property \"" + it.key() + "\"");
  auto objects = j.find("objects");
  if (objects == j.end() || !objects->is_array()) throw DataError(fileName + ": \"objects\": expected a list");
  FileLoader loader{scene, assets, fileName, {}, {}};
  loader.ctx.assets = &assets;
  try {
    // The scope ends with the try block, and on an error before the handler runs, so objects are
    // destroyed or awakened only after it has closed.
    Scene::ConstructionScope scope(scene);
    for (std::size_t i = 0; i < objects->size(); ++i)
      loader.readObject((*objects)[i], nullptr, loader.childPath("", (*objects)[i], i), 1);
    loader.resolveReferences();
    // The check sees the file's objects with their references resolved but not yet awakened, and
    // can still refuse the file by throwing.
    if (check) check(scene, fileName);
  } catch (...) {
    // A refused file leaves the scene as it was; none of its objects were created yet.
    for (GameObject* root : loader.roots) scene.destroyImmediate(root);
    throw;
  }
  // Awakening waits until the whole file is read and resolved, so that no object wakes while a
  // reference to a later one is still open.
  for (GameObject* root : loader.roots) scene.awaken(*root);
  scene.notifySceneLoaded();
}

void loadSceneFile(Scene& scene, AssetRegistry& assets, const std::string& assetPath, const SceneCheck& check) {
  loadSceneText(scene, assets, assets.readText(assetPath), assetPath, check);
}

// Here the whole document is a single object, without the "objects" list of a scene file.
std::shared_ptr<Template> loadTemplateText(AssetRegistry& assets, const std::string& text,
                                           const std::string& fileName) {
  Json j = parse(text, fileName);
  auto tmpl = std::make_shared<Template>();
  tmpl->holder = std::make_unique<Scene>(fileName);
  // Set before the first object is read, so that the holder is inert for everything built in it.
  tmpl->holder->setInert(true);
  FileLoader loader{*tmpl->holder, assets, fileName, {}, {}};
  loader.ctx.assets = &assets;
  // Declared after the template, so it closes first on every way out, while the holder scene it
  // refers to still exists.
  Scene::ConstructionScope scope(*tmpl->holder);
  tmpl->root = loader.readObject(j, nullptr, loader.childPath("", j, 0), 1);
  loader.resolveReferences();
  return tmpl;
}

// readObject asks the registry for templates by this type, so the loader has to be added before a
// file with a "template" is read. A template that uses another one comes back here through the
// same registry.
void addTemplateLoader(AssetRegistry& assets) {
  assets.addLoader<Template>([](AssetRegistry& registry, const std::string& path) {
    return loadTemplateText(registry, registry.readText(path), path);
  });
}

namespace {
Json componentFields(const Component& c, SaveContext& ctx) {
  Json fields = Json::object();
  for (const auto& f : c.type().fields) fields[f.name] = f.save(c, ctx);
  return fields;
}

// Writes an object and its subtree with the keys readObject knows. An instance is written out in
// full, with its components and children and no "template", so the saved text no longer follows
// changes to the template file.
Json saveTree(const GameObject& obj, SaveContext& ctx) {
  Json j = Json::object();
  j["name"] = obj.name();
  j["tag"] = obj.tag();
  j["layer"] = obj.layer();
  j["active"] = obj.activeSelf();
  j["position"] = detail::writeVector<3>(obj.transform().localPosition());
  j["rotation"] = detail::writeVector<3>(obj.transform().localEulerAngles());
  j["scale"] = detail::writeVector<3>(obj.transform().localScale());
  Json comps = Json::array();
  for (const auto& c : obj.components()) {
    if (c->destroyed()) continue;
    Json cj = componentFields(*c, ctx);
    cj["type"] = c->type().name;
    // Written only when off; readComponents leaves the component's state alone when the key is
    // absent.
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json kids = Json::array();
  for (const GameObject* k : obj.children())
    if (!k->destroyed()) kids.push_back(saveTree(*k, ctx));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}
}  // namespace

Json saveObject(const GameObject& root) {
  SaveContext ctx;
  // Walks up from the object and puts each name in front until it meets the saved root: Hand under
  // Arm under the root Top gives "/Top/Arm/Hand", the form findObject takes apart. A walk that
  // runs out of parents lies outside the subtree and gives an empty path.
  ctx.pathOf = [&root](const GameObject* o) -> std::string {
    std::string rel;
    for (const GameObject* at = o; at; at = at->parent()) {
      rel = "/" + at->name() + rel;
      if (at == &root) return rel;
    }
    return {};
  };
  return saveTree(root, ctx);
}

// Unlike saveTree this gives a flat list in the scene's order, with full paths and world
// positions. It is made for looking at and comparing; loadSceneText would refuse its "scene" key.
Json dumpScene(const Scene& scene) {
  SaveContext ctx;
  ctx.pathOf = [](const GameObject* o) { return o->path(); };
  ctx.assetContents = true;
  Json list = Json::array();
  for (const GameObject* o : scene.objects()) {
    if (o->destroyed()) continue;
    Json j = Json::object();
    j["path"] = o->path();
    j["name"] = o->name();
    j["tag"] = o->tag();
    j["layer"] = o->layer();
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    j["position"] = detail::writeVector<3>(o->transform().position());
    Json comps = Json::array();
    for (const auto& c : o->components()) {
      if (c->destroyed()) continue;
      Json fields = componentFields(*c, ctx);
      // These entries share one JSON object with the saved fields, so one named like a field
      // replaces that field's value.
      for (const auto& [name, write] : c->type().dumped) fields[name] = write(*c);
      comps.push_back({{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    j["components"] = std::move(comps);
    list.push_back(std::move(j));
  }
  return {{"scene", scene.name()}, {"objects", std::move(list)}};
}

// Equal dumps give equal hashes. Object keys come out sorted, but objects and components keep
// their order in the scene, so the same objects in another order usually hash differently.
std::uint64_t stateHash(const Scene& scene) {
  const std::string text = dumpScene(scene).dump();
  return XXH3_64bits(text.data(), text.size());
}

// Always 16 digits with leading zeros, so 255 becomes "00000000000000ff"; the buffer's last place
// is for the terminator.
std::string stateHashText(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace sw
