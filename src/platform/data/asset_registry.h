#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/type_info.h"

namespace sw {

// Loads assets by asset path ("templates/Stone.json", relative to the assets folder), once each.
// Paths that leave the assets folder are refused.
class AssetRegistry : public AssetResolver {
public:
  explicit AssetRegistry(std::string root);

  const std::string& root() const { return root_; }
  // The file behind an asset path; throws DataError for absolute paths or ".." steps.
  std::string filePath(const std::string& assetPath) const;
  std::string readText(const std::string& assetPath) const override;
  std::optional<FileStamp> stamp(const std::string& assetPath) const override;

  template <class T>
  void addLoader(std::function<std::shared_ptr<T>(AssetRegistry&, const std::string& path)> loader) {
    loaders_[typeid(T)] = [loader](AssetRegistry& r, const std::string& p) -> std::shared_ptr<void> {
      return loader(r, p);
    };
  }
  template <class T>
  std::shared_ptr<T> get(const std::string& path) {
    return std::static_pointer_cast<T>(load(typeid(T), path));
  }
  std::shared_ptr<void> load(std::type_index type, const std::string& path) override;
  void clear() { cache_.clear(); }

private:
  using Loader = std::function<std::shared_ptr<void>(AssetRegistry&, const std::string&)>;
  std::string root_;
  std::unordered_map<std::type_index, Loader> loaders_;
  std::unordered_map<std::string, std::shared_ptr<void>> cache_;
  std::unordered_set<std::string> loading_;  // catches a template that includes itself
};

}  // namespace sw
