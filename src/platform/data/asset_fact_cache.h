#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/type_info.h"

namespace sw {

// What a reader found in an asset file (a building's points, say), kept in a small file named by
// a hash of the asset's text, of the kind of facts and of the component types and fields the game
// reads files with, so that a later start knows them without building the asset. A kept file
// that is damaged or made for other text is ignored and the facts found anew; a folder that cannot
// be written only costs the time. An engine service: without it the facts are found every time.
// Beside the facts, each file's stamp (where it lies, its size and when it was written) names the
// hash of its text, so that an unchanged file is not even read; an edit shows as another stamp.
class AssetFactCache {
public:
  explicit AssetFactCache(std::string folder) : folder_(std::move(folder)) {}

  // The facts of `kind` about the asset at `assetPath`: the kept ones when its text is the one they
  // were found in, else what `find` returns, then kept. Throws DataError when the file cannot be
  // read, and whatever `find` throws (nothing is kept then).
  Json facts(const AssetResolver& assets, const std::string& assetPath, const std::string& kind,
             const std::function<Json()>& find) const;

private:
  std::string pathFor(std::uint64_t key) const;
  std::string keptFile(const char* kind, std::uint64_t key, const char* extension) const;
  std::optional<Json> kept(std::uint64_t key, const std::string& assetPath, const std::string& kind) const;

  std::string folder_;
  mutable std::uint64_t types_ = 0;  // hash of the registered types and fields, made on first use
};

}  // namespace sw
