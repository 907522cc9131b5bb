#include "platform/data/asset_fact_cache.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/whole_file.h"

namespace sw {
namespace {

// Raised whenever kept facts would be read differently.
constexpr int kFormat = 1;

void add(XXH3_state_t& state, std::string_view text) {
  XXH3_64bits_update(&state, text.data(), text.size());
  XXH3_64bits_update(&state, "", 1);  // so that "ab"+"c" and "a"+"bc" differ
}

// A renamed field or a new component type may read the same text differently.
std::uint64_t typesHash() {
  std::vector<const TypeInfo*> types = TypeRegistry::instance().all();
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  for (const TypeInfo* type : types) {
    add(*state, type->name);
    for (const auto& field : type->fields) {
      add(*state, field.name);
      add(*state, field.typeName);
    }
  }
  const std::uint64_t value = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return value;
}

}  // namespace

std::string AssetFactCache::pathFor(std::uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "facts-%016llx.json", static_cast<unsigned long long>(key));
  return (std::filesystem::path(folder_) / name).string();
}

Json AssetFactCache::facts(const AssetResolver& assets, const std::string& assetPath, const std::string& kind,
                           const std::function<Json()>& find) const {
  const std::string text = assets.readText(assetPath);
  if (types_ == 0) types_ = typesHash();
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  XXH3_64bits_update(state, &kFormat, sizeof kFormat);
  XXH3_64bits_update(state, &types_, sizeof types_);
  add(*state, kind);
  add(*state, text);
  const std::uint64_t key = XXH3_64bits_digest(state);
  XXH3_freeState(state);

  const std::string path = pathFor(key);
  if (std::ifstream in{path, std::ios::binary}) {
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json file;
    std::string problem;
    // The kind is kept too: a hash shared by two kinds would otherwise hand one the other's facts.
    if (parseJsonText(kept, file, problem) && file.is_object() && file.value("kind", Json()) == kind &&
        file.contains("facts"))
      return file["facts"];
    log::warning("assets: ignoring the kept facts " + path + " about " + assetPath + "; finding them anew");
  }
  Json found = find();
  const Json file = {{"kind", kind}, {"asset", assetPath}, {"facts", found}};
  if (!writeFileWhole(path, file.dump()))
    log::debug("assets: cannot keep facts about " + assetPath + " in " + folder_ + "; the next start finds them again");
  return found;
}

}  // namespace sw
