#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sw {

// The key-value store that holds all persistent progress, one SQLite file.
// Each key holds an integer or a text (last write wins); vectors and colours are JSON texts.
// Every set* call is committed and synced to disk before it returns, or with its transaction. A
// damaged file, or one whose tables are not the game's, is moved aside and a fresh store is
// started; a file that cannot be written is read as it is, without saving; when no file can be
// used at all the store lives in memory.
// Not thread-safe: use one store from one thread.
class PreferenceStore {
public:
  // Another copy of the game holding the file briefly must not make a write fail: each write
  // waits up to busyTimeoutMs for it, and tries twice more after that.
  static constexpr int kBusyTimeoutMs = 5000;
  explicit PreferenceStore(std::string path, int busyTimeoutMs = kBusyTimeoutMs);

  // SDL's per-user folder for the game plus "prefs.sqlite".
  static std::string defaultPath();

  const std::string& path() const { return path_; }
  // False when nothing written will outlive the process: the store fell back to memory, or it
  // is read-only.
  bool isPersistent() const { return persistent_; }
  // The file can be read but not written: values read are the stored ones, writes are dropped.
  bool isReadOnly() const { return readOnly_; }

  bool hasKey(std::string_view key);
  int getInt(std::string_view key, int fallback = 0);
  void setInt(std::string_view key, int value);
  std::string getString(std::string_view key, std::string_view fallback = "");
  void setString(std::string_view key, std::string_view value);
  Vec3 getVector(std::string_view key);
  void setVector(std::string_view key, const Vec3& value);
  Color getColor(std::string_view key);
  void setColor(std::string_view key, const Color& value);

  // Runs the writes as one transaction, synced once: a kill at any moment leaves all of them or
  // none. Reads inside see the new values; a call inside another joins the outer transaction.
  // When the transaction cannot begin nothing is written, so the old values stay whole.
  void transaction(const std::function<void()>& writes);

  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };

private:
  struct StoredValue {
    std::optional<std::int64_t> integer;
    std::optional<std::string> text;
  };
  std::optional<StoredValue> read(std::string_view key);
  void write(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text);
  void warnMalformed(std::string_view key, std::string_view expected);

  std::string path_;
  bool persistent_ = false;
  bool readOnly_ = false;
  int transactionDepth_ = 0;
  // Declared before the statements so the statements are finalized first.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> select_;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> upsert_;
};

}  // namespace sw
