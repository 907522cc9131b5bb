#include "platform/data/asset_fact_cache.h"

#include <xxhash.h>

#include <algorithm>
#include <charconv>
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

// How long a file must have stood unwritten before its stamp is trusted to tell its text.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::string toHex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::optional<std::uint64_t> fromHex(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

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

std::string AssetFactCache::pathFor(std::uint64_t key) const { return keptFile("facts", key, ".json"); }

std::string AssetFactCache::keptFile(const char* kind, std::uint64_t key, const char* extension) const {
  return (std::filesystem::path(folder_) / (kind + ("-" + toHex(key)) + extension)).string();
}

std::optional<Json> AssetFactCache::kept(std::uint64_t key, const std::string& assetPath,
                                         const std::string& kind) const {
  const std::string path = pathFor(key);
  std::string text;
  if (!readFileWhole(path, text)) return std::nullopt;
  Json file;
  std::string problem;
  // The kind is kept too: a hash shared by two kinds would otherwise hand one the other's facts.
  if (parseJsonText(text, file, problem) && file.is_object() && file.value("kind", Json()) == kind &&
      file.contains("facts"))
    return file["facts"];
  log::warning("assets: ignoring the kept facts " + path + " about " + assetPath + "; finding them anew");
  return std::nullopt;
}

Json AssetFactCache::facts(const AssetResolver& assets, const std::string& assetPath, const std::string& kind,
                           const std::function<Json()>& find) const {
  if (types_ == 0) types_ = typesHash();
  // Everything that decides the facts besides the text, as the seed its hash is made with.
  const std::string reader = std::to_string(kFormat) + '\0' + std::to_string(types_) + '\0' + kind;
  const std::uint64_t seed = XXH3_64bits(reader.data(), reader.size());

  // The text's key is kept under the file's stamp, so that an unchanged file is not read at all.
  const std::optional<FileStamp> stamp = assets.stamp(assetPath);
  std::string stampPath;
  std::optional<std::uint64_t> stampedKey;
  if (stamp) {
    const std::string named =
        stamp->file + '\0' + std::to_string(stamp->size) + '\0' + std::to_string(stamp->writtenNs);
    stampPath = keptFile("stamp", XXH3_64bits_withSeed(named.data(), named.size(), seed), ".txt");
    std::string keyText;
    if (readFileWhole(stampPath, keyText) && keyText.size() == 16 && (stampedKey = fromHex(keyText)))
      if (std::optional<Json> found = kept(*stampedKey, assetPath, kind)) return *found;
  }

  const std::string text = assets.readText(assetPath);
  const std::uint64_t key = XXH3_64bits_withSeed(text.data(), text.size(), seed);
  std::optional<Json> found = key == stampedKey ? std::nullopt : kept(key, assetPath, kind);
  if (!found) {
    found = find();
    const Json file = {{"kind", kind}, {"asset", assetPath}, {"facts", *found}};
    if (!writeFileWhole(pathFor(key), file.dump()))
      log::debug("assets: cannot keep facts about " + assetPath + " in " + folder_ +
                 "; the next start finds them again");
  }
  // A file written a moment ago may be written again within the clock's step, at the same size;
  // its stamp is kept only once it has stood a while.
  if (stamp && stamp->ageNs > kSettledNs) writeFileWhole(stampPath, toHex(key));
  return *found;
}

}  // namespace sw
