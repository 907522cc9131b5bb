#include "platform/data/asset_fact_cache.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/whole_file.h"

namespace sw {
namespace {

// Raised whenever kept facts would be read differently.
constexpr int kFormat = 1;

// A renamed field or a new component type may read the same text differently.
std::uint64_t typesHash() {
  std::vector<const TypeInfo*> types = TypeRegistry::instance().all();
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  std::string names;
  for (const TypeInfo* type : types) {
    names += type->name + '\0';
    for (const auto& field : type->fields) names += field.name + '\0' + field.typeName + '\0';
  }
  return XXH3_64bits(names.data(), names.size());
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
  // The text hashed with a seed made of everything else that decides the facts.
  const std::string reader = std::to_string(kFormat) + '\0' + std::to_string(types_) + '\0' + kind;
  const std::uint64_t key = XXH3_64bits_withSeed(text.data(), text.size(), XXH3_64bits(reader.data(), reader.size()));

  const std::string path = pathFor(key);
  if (std::string kept; readFileWhole(path, kept)) {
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
