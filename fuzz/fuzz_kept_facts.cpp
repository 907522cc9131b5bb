// A kept facts file (and the stamp that names it) as anything beside the store could leave it:
// the facts of an asset must come back as the kept ones or as found anew, without fault, and a
// kept file that is not the facts of that asset must never be taken for them.
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/data/asset_fact_cache.h"
#include "platform/data/asset_registry.h"

namespace {

namespace fs = std::filesystem;

const std::string kAsset = "templates/Site.json";
const std::string kKind = "building site 1";

struct Files {
  fs::path root;
  sw::AssetRegistry* assets = nullptr;
  sw::AssetFactCache* cache = nullptr;
  std::vector<fs::path> kept;  // the facts and stamp files a first look wrote
};
Files* files = nullptr;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

const sw::Json& found() {
  static const sw::Json facts = {{"root", "/Site"}, {"results", 3}};
  return facts;
}

void setUp() {
  files = new Files;
  files->root = fs::temp_directory_path() / ("sw_fuzz_kept_facts_" + std::to_string(getpid()));
  fs::create_directories(files->root / "templates");
  std::ofstream(files->root / kAsset) << R"({"name": "Site"})";
  // The stamp is kept only for a file that has stood a while.
  fs::last_write_time(files->root / kAsset, fs::file_time_type::clock::now() - std::chrono::hours(1));
  files->assets = new sw::AssetRegistry(files->root.string());
  files->cache = new sw::AssetFactCache((files->root / "kept").string());
  files->cache->facts(*files->assets, kAsset, kKind, [] { return found(); });
  for (const auto& entry : fs::directory_iterator(files->root / "kept")) files->kept.push_back(entry.path());
  if (files->kept.size() != 2) finding("the first look kept no facts and stamp");
  sw::log::setLevel(sw::log::Level::Error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!files) setUp();
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const fs::path& file : files->kept) std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const sw::Json facts = files->cache->facts(*files->assets, kAsset, kKind, [] { return found(); });
  // Kept facts are taken only from a file that says they are of this kind.
  sw::Json kept;
  bool keptFile = false;
  try {
    kept = sw::Json::parse(text);
    keptFile = kept.is_object() && kept.value("kind", sw::Json()) == kKind && kept.contains("facts");
  } catch (const sw::Json::exception&) {
  }
  if (facts != found() && !(keptFile && facts == kept["facts"])) finding("facts from nowhere: " + facts.dump());
  return 0;
}
