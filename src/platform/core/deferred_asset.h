#pragma once
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/asset.h"
#include "platform/core/type_info.h"

namespace sw {

// A field value naming an asset that is read when it is first used, not when the file naming it
// is read: for large assets of which a run needs only some (a world's buildings, one per level).
// A copy made before the first use reads on its own first use; the registry reads each file once.
template <class T>
class DeferredAsset {
public:
  DeferredAsset() = default;
  DeferredAsset(AssetResolver& resolver, std::string path) : resolver_(&resolver), asset_(nullptr, std::move(path)) {}
  // One that is already read (made in code, or kept from another field).
  explicit DeferredAsset(Asset<T> asset) : asset_(std::move(asset)) {}

  // Reads the asset on the first call. Throws DataError when it cannot be read.
  const Asset<T>& get() const {
    if (!asset_ && resolver_ && !path().empty())
      asset_ = Asset<T>(std::static_pointer_cast<T>(resolver_->load(typeid(T), path())), path());
    return asset_;
  }
  // Whether a file is named: it may not have been read yet.
  bool named() const { return !path().empty() || asset_; }
  bool read() const { return static_cast<bool>(asset_); }
  const std::string& path() const { return asset_.path(); }
  AssetResolver* resolver() const { return resolver_; }

private:
  AssetResolver* resolver_ = nullptr;
  mutable Asset<T> asset_;
};

}  // namespace sw
