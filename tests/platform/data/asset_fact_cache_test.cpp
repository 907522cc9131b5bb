// Facts about asset files kept between runs: found once per text, found anew when the text
// changes or the kept file is damaged, and never in the way when nothing can be kept.
#include "platform/data/asset_fact_cache.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "asset_folder.h"
#include "platform/data/asset_registry.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// Counts the texts read, to show which answers came without reading the file.
class CountingRegistry : public AssetRegistry {
public:
  using AssetRegistry::AssetRegistry;
  std::string readText(const std::string& assetPath) const override {
    ++reads;
    return AssetRegistry::readText(assetPath);
  }
  mutable int reads = 0;
};

class AssetFactCacheTest : public ::testing::Test {
protected:
  // The facts the cache hands back, counting the times they had to be found.
  Json factsOf(const AssetFactCache& cache, const std::string& kind = "size") {
    return cache.facts(registry, "site.json", kind, [&] {
      ++found;
      return Json{{"length", registry.readText("site.json").size()}};
    });
  }
  // Facts that tell texts of one length apart.
  Json textOf(const AssetFactCache& cache) {
    return cache.facts(registry, "site.json", "text", [&] {
      ++found;
      return Json(registry.readText("site.json"));
    });
  }
  void writeSite(const std::string& text, fs::file_time_type written) {
    assets.write("site.json", text);
    fs::last_write_time(fs::path(assets.root()) / "site.json", written);
  }
  std::vector<fs::path> keptFiles() const {
    std::vector<fs::path> files;
    if (fs::exists(kept))
      for (const auto& entry : fs::directory_iterator(kept)) files.push_back(entry.path());
    return files;
  }

  AssetFolder assets;
  CountingRegistry registry{assets.root()};
  fs::path kept = fs::path(assets.root()) / "kept";
  int found = 0;
};

TEST_F(AssetFactCacheTest, FactsAreFoundOncePerTextOfTheFile) {
  const AssetFactCache cache(kept.string());
  assets.write("site.json", "abc");
  EXPECT_EQ(factsOf(cache), (Json{{"length", 3}}));
  EXPECT_EQ(factsOf(cache), (Json{{"length", 3}}));
  EXPECT_EQ(factsOf(AssetFactCache(kept.string())), (Json{{"length", 3}}));  // a later start
  EXPECT_EQ(found, 1);

  assets.write("site.json", "abcd");  // other text: never the old facts
  EXPECT_EQ(factsOf(cache), (Json{{"length", 4}}));
  EXPECT_EQ(found, 2);
  assets.write("site.json", "abc");  // back to a text seen before
  EXPECT_EQ(factsOf(cache), (Json{{"length", 3}}));
  EXPECT_EQ(found, 2);

  // Another kind of facts about the same text is found on its own.
  EXPECT_EQ(factsOf(cache, "other"), (Json{{"length", 3}}));
  EXPECT_EQ(found, 3);
}

TEST_F(AssetFactCacheTest, AnUnchangedFileIsAnsweredWithoutReadingIt) {
  const fs::file_time_type now = fs::file_time_type::clock::now();
  writeSite("abc", now - std::chrono::hours(1));
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("abc"));
  const int firstReads = registry.reads;
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("abc"));  // a later start
  EXPECT_EQ(registry.reads, firstReads);
  EXPECT_EQ(found, 1);

  // Text of the same length written later is another stamp: read, and its own facts.
  writeSite("xyz", now - std::chrono::minutes(30));
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("xyz"));
  EXPECT_EQ(found, 2);

  // A file written a moment ago may change again within the clock's step at the same length, so
  // its stamp is not trusted yet: every start reads it, though its facts are kept.
  writeSite("123", now);
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("123"));
  const int freshReads = registry.reads;
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("123"));
  EXPECT_GT(registry.reads, freshReads);
  EXPECT_EQ(found, 3);

  // A damaged stamp only costs the read.
  writeSite("abc", now - std::chrono::hours(1));
  for (const fs::path& file : keptFiles())
    if (file.filename().string().starts_with("stamp-")) std::ofstream(file, std::ios::trunc) << "zz";
  const int damagedReads = registry.reads;
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("abc"));
  EXPECT_GT(registry.reads, damagedReads);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(textOf(AssetFactCache(kept.string())), Json("abc"));  // and the stamp kept again
  EXPECT_EQ(registry.reads, damagedReads + 1);
}

TEST_F(AssetFactCacheTest, DamagedOrForeignKeptFilesAreFoundAnew) {
  const AssetFactCache cache(kept.string());
  assets.write("site.json", "abc");
  factsOf(cache);
  const std::vector<fs::path> files = keptFiles();
  ASSERT_EQ(files.size(), 1u);
  for (const char* damage : {"", "{\"kind\": \"size\", \"fac", "[1, 2]", "{\"kind\": \"other\", \"facts\": 7}"}) {
    std::ofstream(files[0], std::ios::binary | std::ios::trunc) << damage;
    const int before = found;
    EXPECT_EQ(factsOf(cache), (Json{{"length", 3}})) << damage;
    EXPECT_EQ(found, before + 1) << damage;
    EXPECT_EQ(factsOf(cache), (Json{{"length", 3}})) << damage;  // and kept again, whole
    EXPECT_EQ(found, before + 1) << damage;
  }
  EXPECT_EQ(keptFiles(), files);  // no temporary left beside it
}

TEST_F(AssetFactCacheTest, NothingIsKeptWhenFindingFailsOrTheFolderCannotBeWritten) {
  const AssetFactCache cache(kept.string());
  EXPECT_THROW(factsOf(cache), DataError);  // no such asset
  assets.write("site.json", "abc");
  EXPECT_THROW(cache.facts(registry, "site.json", "size", []() -> Json { throw DataError("broken"); }), DataError);
  EXPECT_TRUE(keptFiles().empty());

  std::ofstream(kept.string() + "-file") << "a file where the folder would be";
  const AssetFactCache blocked(kept.string() + "-file");
  EXPECT_EQ(factsOf(blocked), (Json{{"length", 3}}));
  EXPECT_EQ(factsOf(blocked), (Json{{"length", 3}}));
  EXPECT_EQ(found, 2);
}

}  // namespace
}  // namespace sw::test
