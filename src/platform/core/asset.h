#pragma once
#include <memory>
#include <string>

namespace sw {

// A field value that names an asset file (template, material, clip, ...) by its asset path.
// Copies share the loaded asset.
template <class T>
class Asset {
public:
  Asset() = default;
  Asset(std::shared_ptr<T> asset, std::string path) : asset_(std::move(asset)), path_(std::move(path)) {}

  T* get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::shared_ptr<T>& shared() const { return asset_; }

private:
  std::shared_ptr<T> asset_;
  std::string path_;
};

}  // namespace sw
