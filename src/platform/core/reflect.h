/*
 * Turns one declaration per field into the JSON load, JSON save and copy of that field. FieldCodec
 * is specialised by value type, and Reflect::field binds a member pointer and its codec into three
 * closures. Lists and records call the codecs of their parts, so nesting in the JSON follows
 * nesting in the types. TypeRegistry::add wraps a component's closures once more so that they take
 * a plain Component. A load that fails throws FieldError, while references to objects are only
 * queued in ctx.fixups, to be run once the objects they name exist.
 */
#pragma once
// Field declarations: a component (or plain record) declares each field once in a static
// reflect(Reflect<T>&); the same declaration loads, saves, copies and dumps it.
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/deferred_asset.h"
#include "platform/core/float_chars.h"
#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace sw {

// Raised inside field codecs; the path grows as the error travels out ("List[2].Speed").
struct FieldError {
  // Empty when a simple codec throws. Each enclosing list or record then puts its own step in
  // front, so ".Speed" becomes "[2].Speed".
  std::string path;
  std::string message;
};

// Declared without a body, so a field whose type has no specialisation fails to compile.
template <class T, class = void>
struct FieldCodec;

namespace detail {
// Components have a static reflect too, but are kept out: they are reached through Ref and never
// stored by value as a field.
template <class T>
concept Record = requires(Reflect<T>& r) {
  T::reflect(r);
}
&&!std::derived_from<T, Component>;
// The codec uses a name's position as the enumerator's value, so the enumerators must count up
// from 0 without gaps, in the order of names.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
  EnumNames<T>::names;
};

inline Json jsonFloat(float v) {
  // The shortest text that reads back as the same float, so saved files stay readable.
  char text[32];
  auto res = floatToChars(text, text + sizeof text, v);
  // JSON numbers are doubles, and 0.1f widened directly would be written as 0.10000000149011612.
  // Parsing the short text "0.1" as a double puts 0.1 in the file.
  return Json(std::stod(std::string(text, res.ptr)));
}
inline float readFloat(const Json& j) {
  if (!j.is_number()) throw FieldError{"", "expected a number"};
  // A number such as 1e39 is a valid double but becomes infinite as a float, so the range check
  // has to follow the conversion.
  float v = j.get<float>();
  if (!std::isfinite(v)) throw FieldError{"", "number out of range"};
  return v;
}
// Reads an array of exactly N finite numbers. The shape text only serves the error message.
template <int N, class V>
V readVector(const Json& j, const char* shape) {
  if (!j.is_array() || j.size() != N) throw FieldError{"", std::string("expected ") + shape};
  // Filled apart from the caller's field, so a bad third number leaves that field as it was.
  V v{};
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) throw FieldError{"", std::string("expected ") + shape};
    v[i] = j[i].get<float>();
    if (!std::isfinite(v[i])) throw FieldError{"", "number out of range"};
  }
  return v;
}
template <int N, class V>
Json writeVector(const V& v) {
  Json a = Json::array();
  for (int i = 0; i < N; ++i) a.push_back(jsonFloat(v[i]));
  return a;
}
// The asset path an asset field names, or none for null; a field that cannot be an asset path,
// or one read where no assets are at hand, is an error.
inline std::optional<std::string> assetPath(const Json& j, const LoadContext& ctx) {
  // Null is answered before the check for ctx.assets, so an empty asset field loads even where no
  // assets are at hand.
  if (j.is_null()) return std::nullopt;
  if (!j.is_string()) throw FieldError{"", "expected an asset path or null"};
  if (!ctx.assets) throw FieldError{"", "assets cannot be loaded here"};
  return j.get<std::string>();
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static const char* name() { return "bool"; }
  static Json save(bool v, SaveContext&) { return v; }
  static void load(bool& v, const Json& j, LoadContext&) {
    // Checked before get so that a mismatch raises FieldError, to which lists and records can add
    // the place, and not the JSON library's own exception. The other codecs do the same.
    if (!j.is_boolean()) throw FieldError{"", "expected true or false"};
    v = j.get<bool>();
  }
  static void copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<int> {
  static const char* name() { return "int"; }
  static Json save(int v, SaveContext&) { return v; }
  static void load(int& v, const Json& j, LoadContext&) {
    if (!j.is_number_integer()) throw FieldError{"", "expected an integer"};
    // Parsed non-negative integers are held as unsigned 64-bit values and must be compared as
    // such: 18446744073709551615 read as signed would be -1 and pass. 3000000000 is refused as
    // above 2147483647.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                               : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
      throw FieldError{"", "integer out of range"};
    v = j.get<int>();
  }
  static void copy(int& d, const int& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<float> {
  static const char* name() { return "float"; }
  static Json save(float v, SaveContext&) { return detail::jsonFloat(v); }
  static void load(float& v, const Json& j, LoadContext&) { v = detail::readFloat(j); }
  static void copy(float& d, const float& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static const char* name() { return "text"; }
  static Json save(const std::string& v, SaveContext&) { return v; }
  static void load(std::string& v, const Json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError{"", "expected a text"};
    v = j.get<std::string>();
  }
  static void copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
  static const char* name() { return "vector2"; }
  static Json save(const Vec2& v, SaveContext&) { return detail::writeVector<2>(v); }
  static void load(Vec2& v, const Json& j, LoadContext&) { v = detail::readVector<2, Vec2>(j, "[x, y]"); }
  static void copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
  static const char* name() { return "vector3"; }
  static Json save(const Vec3& v, SaveContext&) { return detail::writeVector<3>(v); }
  static void load(Vec3& v, const Json& j, LoadContext&) { v = detail::readVector<3, Vec3>(j, "[x, y, z]"); }
  static void copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static const char* name() { return "rotation"; }
  // A saved rotation goes through Euler angles, so its four components may not come back bit for
  // bit. Copying keeps the quaternion itself.
  static Json save(const Quat& v, SaveContext&) { return detail::writeVector<3>(eulerFromQuat(v)); }
  static void load(Quat& v, const Json& j, LoadContext&) {
    v = quatFromEuler(detail::readVector<3, Vec3>(j, "[x, y, z] in degrees"));
  }
  static void copy(Quat& d, const Quat& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
  static const char* name() { return "colour"; }
  static Json save(const Color& c, SaveContext&) { return detail::writeVector<4>(c.vec()); }
  static void load(Color& c, const Json& j, LoadContext&) {
    // Three numbers mean an opaque colour: [0.5, 0, 0] loads with alpha 1. Any other length goes
    // to the four-number reader, which refuses all but four.
    if (j.is_array() && j.size() == 3) {
      Vec3 v = detail::readVector<3, Vec3>(j, "[r, g, b, a]");
      c = {v.x, v.y, v.z, 1.0f};
      return;
    }
    Vec4 v = detail::readVector<4, Vec4>(j, "[r, g, b, a]");
    c = {v.x, v.y, v.z, v.w};
  }
  static void copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <detail::NamedEnum E>
struct FieldCodec<E> {
  static const char* name() { return "enumeration"; }
  static Json save(E v, SaveContext&) {
    // A negative value becomes a huge index here, so it takes the number branch just like one past
    // the last name.
    auto i = static_cast<std::size_t>(v);
    return i < EnumNames<E>::names.size() ? Json(EnumNames<E>::names[i]) : Json(static_cast<int>(v));
  }
  static void load(E& v, const Json& j, LoadContext&) {
    // Only an exact name is accepted. Anything else, a number included, falls through to the error
    // that lists the names.
    if (j.is_string())
      for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (j.get<std::string>() == EnumNames<E>::names[i]) {
          v = static_cast<E>(i);
          return;
        }
    std::string expected = "expected one of";
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
      expected += std::string(i ? ", " : " ") + EnumNames<E>::names[i];
    throw FieldError{"", expected};
  }
  static void copy(E& d, const E& s, CopyContext&) { d = s; }
};

// References to objects and components: an object path inside the same file, or null.
template <class T>
struct FieldCodec<Ref<T>> {
  static const char* name() { return "reference"; }
  static Json save(const Ref<T>& r, SaveContext& ctx) {
    // A destroyed target reads as null here and is saved as null.
    T* target = r.get();
    if (!target) return nullptr;
    // A component is written as the path of its object; which component is meant follows from T
    // when the path is loaded.
    const GameObject* obj;
    if constexpr (std::is_same_v<T, GameObject>)
      obj = target;
    else
      obj = &target->gameObject();
    std::string path = ctx.pathOf ? ctx.pathOf(obj) : std::string();
    return path.empty() ? Json(nullptr) : Json(path);
  }
  static void load(Ref<T>& r, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      r = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError{"", "expected an object path or null"};
    std::string path = j.get<std::string>();
    std::string where = ctx.where;
    // The named object may come later in the file, so the lookup waits in a fixup. The closure
    // keeps the addresses of this field and of ctx, so neither may move or go away before the
    // fixups have run. The path and place are held as copies, because ctx.where changes as loading
    // goes on.
    Ref<T>* slot = &r;
    ctx.fixups.push_back([slot, path, where, &ctx] {
      GameObject* obj = ctx.findObject ? ctx.findObject(path) : nullptr;
      // No list or record codec is on the stack any more to build the path, so the error carries
      // the whole place noted at load time.
      if (!obj) throw FieldError{where, "no object at " + path};
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = obj;
      } else {
        // Takes the first live component that matches, so with two of the same type on one object
        // the reference binds to the earlier one.
        T* c = obj->getComponent<T>();
        if (!c) throw FieldError{where, "the object at " + path + " has no component of the referenced type"};
        *slot = c;
      }
    });
  }
  // When copyOf gives a counterpart, the new reference points to it; otherwise it shares the
  // original's target. A copied door thus refers to its own copied hinge, but still to the same
  // player.
  static void copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
    T* target = s.get();
    if constexpr (std::is_same_v<T, GameObject>) {
      GameObject* copy = ctx.copyOf(target);
      d = copy ? copy : target;
    } else {
      Component* copy = ctx.copyOf(static_cast<const Component*>(target));
      // Unchecked cast: copyOf must return a component of the same type as the one it was given.
      d = copy ? static_cast<T*>(copy) : target;
    }
  }
};

template <class T>
struct FieldCodec<Asset<T>> {
  static const char* name() { return "asset"; }
  static Json save(const Asset<T>& a, SaveContext& ctx) {
    // The path wins over the contents. An asset without a path is written out only if its type
    // offers assetContents and the context asks for it, and is otherwise saved as null.
    if (!a.path().empty()) return a.path();
    // A type that can be written out declares Json assetContents(const T&) beside itself.
    if constexpr (requires(const T& asset) {
                    { assetContents(asset) } -> std::same_as<Json>;
                  })
      if (ctx.assetContents && a) return assetContents(*a);
    return nullptr;
  }
  static void load(Asset<T>& a, const Json& j, LoadContext& ctx) {
    const std::optional<std::string> path = detail::assetPath(j, ctx);
    if (!path) {
      a = {};
      return;
    }
    // The loader returns an untyped pointer, and the cast below relies on it having made a T for
    // typeid(T).
    std::shared_ptr<void> loaded;
    try {
      loaded = ctx.assets->load(typeid(T), *path);
    } catch (const std::exception& e) {
      // Lists and records catch only FieldError, so a loader's exception is turned into one here
      // to gain its place in the file.
      throw FieldError{"", e.what()};
    }
    a = Asset<T>(std::static_pointer_cast<T>(loaded), *path);
  }
  static void copy(Asset<T>& d, const Asset<T>& s, CopyContext&) { d = s; }
};

// The path is kept as it stands; the file is read, and its problems found, when it is first used.
template <class T>
struct FieldCodec<DeferredAsset<T>> {
  static const char* name() { return "asset"; }
  static Json save(const DeferredAsset<T>& a, SaveContext& ctx) {
    if (!a.path().empty()) return a.path();
    // Reached only without a path, so saving an asset that has one does not call get().
    return FieldCodec<Asset<T>>::save(a.get(), ctx);
  }
  static void load(DeferredAsset<T>& a, const Json& j, LoadContext& ctx) {
    const std::optional<std::string> path = detail::assetPath(j, ctx);
    // Dereferencing ctx.assets is valid because assetPath throws when it is null and a path is
    // given.
    a = path ? DeferredAsset<T>(*ctx.assets, *path) : DeferredAsset<T>();
  }
  static void copy(DeferredAsset<T>& d, const DeferredAsset<T>& s, CopyContext&) { d = s; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static const char* name() { return "list"; }
  static Json save(const std::vector<V>& list, SaveContext& ctx) {
    Json a = Json::array();
    for (const auto& v : list) a.push_back(FieldCodec<V>::save(v, ctx));
    return a;
  }
  static void load(std::vector<V>& list, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError{"", "expected a list"};
    // Clearing first gives fresh elements, so a record member missing from the JSON gets its
    // default and not a leftover from the old list. The full size is set before any element loads,
    // because growing the list later would move elements whose addresses reference fixups hold.
    list.clear();
    list.resize(j.size());
    // Each element's place is appended to the field's and taken off again, without new texts.
    const std::size_t outer = ctx.where.size();
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.where.append("[").append(std::to_string(i)).append("]");
      try {
        FieldCodec<V>::load(list[i], j[i], ctx);
      } catch (FieldError& e) {
        // The place is tracked twice: ctx.where grows on the way in, for fixups, and e.path grows
        // on the way out. For element 2 of "Waves", where goes from "Waves" to "Waves[2]" and
        // back, also when the element fails.
        e.path = "[" + std::to_string(i) + "]" + e.path;
        ctx.where.resize(outer);
        throw;
      }
      ctx.where.resize(outer);
    }
  }
  // Goes element by element because a plain vector assignment would leave references inside the
  // list pointing at the originals.
  static void copy(std::vector<V>& d, const std::vector<V>& s, CopyContext& ctx) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(d[i], s[i], ctx);
  }
};

// Field rules for sizes, which the physics and meshes cannot take negative.
inline std::string negativeSize(const float& v) { return v < 0 ? "must not be negative" : ""; }
// Zero is allowed, and one negative component is enough to refuse: (1, -0.5, 1) fails.
inline std::string negativeSize(const Vec3& v) {
  return v.x < 0 || v.y < 0 || v.z < 0 ? "must not have a negative component" : "";
}

// Gathers what a type's reflect declares; each call returns the object so that calls chain. It is
// needed only while reflect runs, since the closures hold the member pointer by value and nothing
// of this object.
template <class Owner>
class Reflect {
public:
  template <class V>
  Reflect& field(std::string name, V Owner::*member) {
    FieldInfo<Owner> f;
    f.name = name;
    f.typeName = FieldCodec<V>::name();
    f.save = [member](const Owner& o, SaveContext& ctx) { return FieldCodec<V>::save(o.*member, ctx); };
    f.load = [member](Owner& o, const Json& j, LoadContext& ctx) { FieldCodec<V>::load(o.*member, j, ctx); };
    f.copy = [member](Owner& d, const Owner& s, CopyContext& ctx) { FieldCodec<V>::copy(d.*member, s.*member, ctx); };
    fields.push_back(std::move(f));
    return *this;
  }
  // A field whose loaded value must keep a rule: `wrong` tells what is wrong with it, or gives
  // empty text. A file breaking it is refused naming the field, before anything reads the value.
  template <class V>
  Reflect& field(std::string name, V Owner::*member, std::string (*wrong)(const V&)) {
    // Registers an ordinary field, then replaces only the load of the entry just added. Saving and
    // copying do not check the rule, nor does a field that the file leaves out.
    field(std::move(name), member);
    fields.back().load = [member, wrong](Owner& o, const Json& j, LoadContext& ctx) {
      // The value is stored before it is checked, so after a failure the owner holds the refused
      // value and must not be used.
      FieldCodec<V>::load(o.*member, j, ctx);
      if (std::string problem = wrong(o.*member); !problem.empty()) throw FieldError{"", problem};
    };
    return *this;
  }
  // An operation callable by name (delayed calls, animation events, buttons).
  Reflect& method(std::string name, void (Owner::*op)()) {
    methods.emplace_back(std::move(name), op);
    return *this;
  }
  Reflect& runInEditMode() {
    editMode = true;
    return *this;
  }
  // Run-time state written by the scene dump beside the fields (never saved, loaded or copied).
  Reflect& dumped(std::string name, std::function<Json(const Owner&)> write) {
    dumps.emplace_back(std::move(name), std::move(write));
    return *this;
  }

  std::vector<FieldInfo<Owner>> fields;
  std::vector<std::pair<std::string, void (Owner::*)()>> methods;
  std::vector<std::pair<std::string, std::function<Json(const Owner&)>>> dumps;
  bool editMode = false;
};

// Load, save and copy a plain record by its declared fields; unknown members are errors.
template <class Owner>
struct RecordFields {
  static const std::vector<FieldInfo<Owner>>& get() {
    // Built on first use and kept for the whole run, so the returned reference stays valid. Only
    // the fields are taken: methods, dumps and the edit mode flag matter for components alone.
    static const std::vector<FieldInfo<Owner>> fields = [] {
      Reflect<Owner> r;
      Owner::reflect(r);
      return r.fields;
    }();
    return fields;
  }
};

template <detail::Record R>
struct FieldCodec<R> {
  static const char* name() { return "record"; }
  static Json save(const R& v, SaveContext& ctx) {
    Json o = Json::object();
    for (const auto& f : RecordFields<R>::get()) o[f.name] = f.save(v, ctx);
    return o;
  }
  static void load(R& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) throw FieldError{"", "expected an object"};
    const auto& fields = RecordFields<R>::get();
    const std::size_t outer = ctx.where.size();
    // Walks the members of the JSON, not the declared fields, so a declared field missing from the
    // file keeps the value it had.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo<R>* f = nullptr;
      for (const auto& candidate : fields)
        if (candidate.name == it.key()) f = &candidate;
      // Thrown before ctx.where has grown and outside the try below, so the key is put into the
      // path here.
      if (!f) throw FieldError{"." + it.key(), "unknown field"};
      ctx.where.append(".").append(it.key());
      try {
        f->load(v, it.value(), ctx);
      } catch (FieldError& e) {
        e.path = "." + it.key() + e.path;
        ctx.where.resize(outer);
        throw;
      }
      ctx.where.resize(outer);
    }
  }
  // Only declared fields are copied; other members of the destination keep their values.
  static void copy(R& d, const R& s, CopyContext& ctx) {
    for (const auto& f : RecordFields<R>::get()) f.copy(d, s, ctx);
  }
};

// Builds the TypeInfo of a component type from its reflect. T needs a default constructor, since
// create makes it without arguments.
template <class T>
const TypeInfo& TypeRegistry::add(std::string name) {
  static_assert(std::derived_from<T, Component>, "only components are registered");
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = typeid(T);
  info->create = [] { return std::make_unique<T>(); };
  Reflect<T> r;
  T::reflect(r);
  for (auto& f : r.fields) {
    FieldInfo<Component> erased;
    erased.name = f.name;
    erased.typeName = f.typeName;
    // The cast back to T is unchecked here and in the closures below, so they may only be called
    // with a component that is a T. Each closure owns a copy of the typed function, because the
    // Reflect object ends with this call.
    erased.save = [s = f.save](const Component& c, SaveContext& ctx) { return s(static_cast<const T&>(c), ctx); };
    erased.load = [l = f.load](Component& c, const Json& j, LoadContext& ctx) { l(static_cast<T&>(c), j, ctx); };
    erased.copy = [cp = f.copy](Component& d, const Component& s, CopyContext& ctx) {
      cp(static_cast<T&>(d), static_cast<const T&>(s), ctx);
    };
    info->fields.push_back(std::move(erased));
  }
  for (auto& entry : r.methods)
    info->methods.emplace(entry.first, [op = entry.second](Component& c) { (static_cast<T&>(c).*op)(); });
  for (auto& entry : r.dumps)
    info->dumped.emplace_back(entry.first,
                              [write = entry.second](const Component& c) { return write(static_cast<const T&>(c)); });
  info->runInEditMode = r.editMode;
  // Ownership passes to insert, so info is empty afterwards and the reference to return has to
  // come from there.
  return insert(std::move(info));
}

}  // namespace sw
