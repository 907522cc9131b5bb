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
// damaged file, or one that holds no table of the game's, is moved aside and a fresh store is
// started. A file that cannot be written (read-only, locked, a full disk) or that another copy
// of the game is writing is copied into memory: the session plays on from the stored progress
// and keeps its own, and the file stays as it was. The same happens when a write fails later.
// Not thread-safe: use one store from one thread.
class PreferenceStore {
public:
  // Another program holding the file briefly must not make a write fail: each write waits up to
  // busyTimeoutMs for it, and tries twice more after that; short enough that a frame is not frozen.
  static constexpr int kBusyTimeoutMs = 250;
  explicit PreferenceStore(std::string path, int busyTimeoutMs = kBusyTimeoutMs);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // SDL's per-user folder for the game plus "prefs.sqlite"; empty when there is no such folder,
  // and a store of that empty path lives in memory.
  static std::string defaultPath();

  const std::string& path() const { return path_; }
  // False when nothing written will outlive the process: the store fell back to memory, or it
  // is read-only.
  bool isPersistent() const { return persistent_; }
  // The file is not written: the store is a copy in memory of what the file held.
  bool isReadOnly() const { return readOnly_; }
  // For the player, when progress does not reach the file ("... progress will not be saved"),
  // else empty.
  const std::string& notSavedReason() const { return notSaved_; }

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
  // A transaction that cannot be saved is run again on the copy in memory, so `writes` must
  // read what it needs inside.
  void transaction(const std::function<void()>& writes);
  // Empties the journal into the file: after a level's result, so a small disk is not filled.
  void checkpoint();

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
  int upsert(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text);
  void write(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text);
  // Goes on in memory from what the file holds after a failed save; false when it cannot.
  bool keepInMemory(int code, const std::string& what);
  template <class C>
  void adopt(C&& connection);
  void warnMalformed(std::string_view key, std::string_view expected);

  std::string path_;
  bool persistent_ = false;
  bool readOnly_ = false;
  std::string notSaved_;
  int transactionDepth_ = 0;
  int failed_ = 0;  // the first failed write of the running transaction
  int writerLock_ = -1;
  // Declared before the statements so the statements are finalized first.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> select_;
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> upsert_;
};

}  // namespace sw
