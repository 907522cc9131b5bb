#include "platform/storage/preference_store.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/core/log.h"
#include "platform/storage/file_aside.h"
#include "platform/storage/float_json.h"
#include "platform/storage/store_sync.h"
#include "platform/storage/user_folder.h"

namespace sw {

void PreferenceStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

namespace {

using Database = std::unique_ptr<sqlite3, PreferenceStore::DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, PreferenceStore::StatementFinalizer>;

struct Connection {
  Database db;
  Statement select;
  Statement upsert;
};

struct OpenAttempt {
  std::optional<Connection> connection;
  bool damaged = false;   // the file is there but is no usable preference store
  bool readOnly = false;  // the file cannot take writes now (read-only, locked, a full disk)
  std::string problem;
  int code = SQLITE_OK;
};

constexpr char kInMemory[] = ":memory:";
constexpr int kBusyRetries = 2;

// Durability: WAL journal with synchronous=FULL. Each commit appends to the -wal file and fsyncs it
// before returning, so a returned write survives SIGKILL and power loss; that is one sync per write,
// where a rollback journal needs several (journal, database, journal removal). An interrupted write
// leaves a WAL tail whose checksums fail, and SQLite drops it on the next open.
constexpr const char* kDurability[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"};
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)";
constexpr char kSelect[] = "SELECT int_value, text_value FROM prefs WHERE key = ?1";
// A key holds one type: the column of the other type is cleared.
constexpr char kUpsert[] = "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)";

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A file that cannot be written, a folder where the journal's side files cannot be made, a full
// disk or another program's lock: the stored progress can still be read.
bool cannotWrite(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return true;
    default: return false;
  }
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// What the player is told, from SQLite's reason.
std::string notSavedBecause(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "The disk is full: progress will not be saved";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "The save file is in use by another program: progress will not be saved";
    case SQLITE_IOERR: return "The save file cannot be written to the disk: progress will not be saved";
    default: return "The save file cannot be written: progress will not be saved";
  }
}

OpenAttempt failure(sqlite3* db, int rc, bool damaged) {
  return {std::nullopt, damaged, !damaged && cannotWrite(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc};
}

// What the quick check found wrong, or empty text when the file is sound.
std::string quickCheckProblem(sqlite3* db, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  const Statement check(raw);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return verdict == "ok" ? "" : "integrity check: " + verdict;
}

// Why the file is not a store of the game, or empty text when it is. An empty database is fine:
// the table is made next. Tables of someone else's beside a sound prefs table are left alone.
std::string schemaProblem(sqlite3* db, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &raw, nullptr);
  Statement tables(raw);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  bool hasPrefs = false;
  std::string foreign;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (name == "prefs")
      hasPrefs = true;
    else if (foreign.empty())
      foreign = name;
  }
  if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  if (!hasPrefs) return foreign.empty() ? "" : "it holds a table '" + foreign + "' and none of the game's";

  struct Column {
    const char* name;
    const char* type;
    int primaryKey;
  };
  static constexpr Column kColumns[] = {{"key", "TEXT", 1}, {"int_value", "INTEGER", 0}, {"text_value", "TEXT", 0}};
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
  Statement columns(raw);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  std::size_t seen = 0;
  bool matches = true;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto text = [raw](int column) {
      const unsigned char* value = sqlite3_column_text(raw, column);
      return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    matches = matches && seen < std::size(kColumns) && text(1) == kColumns[seen].name &&
              text(2) == kColumns[seen].type && sqlite3_column_int(raw, 5) == kColumns[seen].primaryKey;
    ++seen;
  }
  if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  return matches && seen == std::size(kColumns) ? "" : "its prefs table is not the game's (key, int_value, text_value)";
}

Statement prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

OpenAttempt openConnection(const std::string& target, int busyTimeoutMs) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection{Database(raw), nullptr, nullptr};
  sqlite3* db = connection.db.get();
  if (rc != SQLITE_OK) return failure(db, rc, isDamage(rc));
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // Checks come before anything that writes (the WAL switch rewrites the header), so a file that
  // gets set aside keeps its bytes exactly.
  if (target != kInMemory) {
    std::string problem = quickCheckProblem(db, rc);
    if (rc != SQLITE_OK) return failure(db, rc, isDamage(rc));
    if (problem.empty()) problem = schemaProblem(db, rc);
    if (rc != SQLITE_OK) return failure(db, rc, isDamage(rc));
    if (!problem.empty()) return {std::nullopt, true, false, problem, SQLITE_ERROR};
    // SQLite opens a write-protected file for reading only, and says so here.
    if (sqlite3_db_readonly(db, "main") == 1)
      return {std::nullopt, false, true, "the file is read-only", SQLITE_READONLY};
  }
  rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, isDamage(rc));
  // A plain SQL error here means a prefs table of another shape: the file is not one of our stores.
  // Busy or out-of-memory is no reason to set a good file aside.
  const auto isForeignOrDamaged = [](int code) { return isDamage(code) || (code & 0xff) == SQLITE_ERROR; };
  connection.select = prepare(db, kSelect, rc);
  if (rc != SQLITE_OK) return failure(db, rc, isForeignOrDamaged(rc));
  connection.upsert = prepare(db, kUpsert, rc);
  if (rc != SQLITE_OK) return failure(db, rc, isForeignOrDamaged(rc));
  for (const char* sql : kDurability) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc, isDamage(rc));
  }
  return {std::move(connection), false, false, "", SQLITE_OK};
}

// SQLite's URI form of a file path: every byte that could read as URI syntax is escaped.
std::string fileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// The stored progress of a store that cannot be written. A journal that cannot be opened for
// reading is left out as a last resort (immutable), which may miss the very latest writes.
std::optional<Connection> openForReading(const std::string& path) {
  for (const char* mode : {"?mode=ro", "?immutable=1"}) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2((fileUri(path) + mode).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection connection{Database(raw), nullptr, nullptr};
    if (rc != SQLITE_OK) continue;
    sqlite3* db = connection.db.get();
    if (!quickCheckProblem(db, rc).empty() || rc != SQLITE_OK) continue;
    if (!schemaProblem(db, rc).empty() || rc != SQLITE_OK) continue;
    connection.select = prepare(db, kSelect, rc);
    if (rc == SQLITE_OK) return connection;
  }
  return std::nullopt;
}

// A copy in memory of what `source` holds (nothing when there is none), to play on from when the
// file cannot take the writes: the session keeps its progress, the file stays as it was.
std::optional<Connection> copyIntoMemory(sqlite3* source) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(kInMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection{Database(raw), nullptr, nullptr};
  if (rc != SQLITE_OK) return std::nullopt;
  sqlite3* db = connection.db.get();
  if (source) {
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
    if (!backup) return std::nullopt;
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return std::nullopt;
  }
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
  connection.select = prepare(db, kSelect, rc);
  if (rc != SQLITE_OK) return std::nullopt;
  connection.upsert = prepare(db, kUpsert, rc);
  if (rc != SQLITE_OK) return std::nullopt;
  return connection;
}

// The stored progress in memory, or an empty store in memory when the file cannot be read either.
std::optional<Connection> readIntoMemory(const std::string& path) {
  std::optional<Connection> reading = openForReading(path);
  return copyIntoMemory(reading ? reading->db.get() : nullptr);
}

struct Opened {
  std::optional<Connection> connection;
  std::string notSaved;  // what the player is told when the connection is a copy in memory
};

constexpr char kAnotherCopy[] = "Another copy of Stonewright is running: progress will not be saved";
constexpr char kNoFolder[] = "The save folder cannot be used: progress will not be saved";

Opened openFile(const std::string& path, int busyTimeoutMs, bool anotherCopy) {
  const std::string inMemory = "; keeping preferences in memory only, they will not be saved";
  if (anotherCopy) {
    log::warning("Preference store " + path +
                 " is in use by another copy of the game; playing from the progress stored there, but progress "
                 "will not be saved");
    return {readIntoMemory(path), kAnotherCopy};
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code folderError;
  if (!parent.empty()) std::filesystem::create_directories(parent, folderError);
  if (folderError) {
    log::error("Cannot create the folder " + parent.string() + " for preference store " + path + ": " +
               folderError.message() + inMemory);
    return {std::nullopt, kNoFolder};
  }
  OpenAttempt attempt = openConnection(path, busyTimeoutMs);
  if (attempt.connection) return {std::move(attempt.connection), ""};
  std::error_code missing;
  if (attempt.readOnly && std::filesystem::exists(path, missing)) {
    if (std::optional<Connection> reading = openForReading(path)) {
      log::warning("Preference store " + path + " cannot be written (" + attempt.problem +
                   "); playing from the progress stored there, but progress will not be saved");
      return {copyIntoMemory(reading->db.get()), notSavedBecause(attempt.code)};
    }
  }
  if (attempt.damaged) {
    const AsideResult aside = moveFileAside(path);
    if (!aside.moved) {
      log::error("Preference store " + path + " is damaged (" + attempt.problem + ") and " + aside.error + inMemory);
      return {std::nullopt, kNoFolder};
    }
    log::error("Preference store " + path + " is damaged (" + attempt.problem + "); moved it to " + aside.asidePath +
               " and started an empty store");
    attempt = openConnection(path, busyTimeoutMs);
    if (attempt.connection) return {std::move(attempt.connection), ""};
  }
  log::error("Cannot open preference store " + path + ": " + attempt.problem + inMemory);
  return {std::nullopt, notSavedBecause(attempt.code)};
}

// The copy of the game that writes the store holds this lock on a file beside it for as long as
// the store is open; the kernel lets go of it however the process ends. -1 when another copy
// holds it; no lock at all (a folder that cannot be written) is no reason to stop writing.
int takeWriterLock(const std::string& path, bool& anotherCopy) {
  anotherCopy = false;
  const std::string lockPath = path + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  anotherCopy = errno == EWOULDBLOCK;
  ::close(fd);
  return -1;
}

// Bindings point into the caller's strings (SQLITE_STATIC): statements are reset before the call returns.
class StatementUse {
public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  int bindText(int index, std::string_view text) {
    // An empty view may carry no pointer, which SQLite would store as NULL instead of "".
    return sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
  }

private:
  sqlite3_stmt* statement_;
};

}  // namespace

PreferenceStore::PreferenceStore(std::string path, int busyTimeoutMs) : path_(std::move(path)) {
  Opened opened;
  if (path_.empty()) {
    opened.notSaved = kNoFolder;
  } else if (path_ != kInMemory) {
    bool anotherCopy = false;
    writerLock_ = takeWriterLock(path_, anotherCopy);
    opened = openFile(path_, busyTimeoutMs, anotherCopy);
  }
  persistent_ = opened.connection.has_value() && opened.notSaved.empty();
  readOnly_ = opened.connection.has_value() && !opened.notSaved.empty();
  notSaved_ = std::move(opened.notSaved);
  if (!opened.connection) opened.connection = std::move(openConnection(kInMemory, busyTimeoutMs).connection);
  if (!opened.connection) throw std::runtime_error("Cannot create an in-memory preference store for " + path_);
  adopt(std::move(*opened.connection));
}

PreferenceStore::~PreferenceStore() {
  select_.reset();
  upsert_.reset();
  db_.reset();
  if (writerLock_ >= 0) ::close(writerLock_);
}

template <class C>
void PreferenceStore::adopt(C&& connection) {
  select_.reset();
  upsert_.reset();
  db_ = std::move(connection.db);
  select_ = std::move(connection.select);
  upsert_ = std::move(connection.upsert);
}

bool PreferenceStore::keepInMemory(int code, const std::string& what) {
  const std::string reason = sqlite3_errstr(code);
  std::optional<Connection> copy = persistent_ ? copyIntoMemory(db_.get()) : std::nullopt;
  if (!copy) {
    log::error(what + ": " + reason + "; the value is not saved");
    return false;
  }
  log::error(what + ": " + reason + "; playing on from a copy in memory, progress will not be saved");
  adopt(std::move(*copy));
  persistent_ = false;
  readOnly_ = true;
  notSaved_ = notSavedBecause(code);
  return true;
}

void PreferenceStore::checkpoint() {
  if (!persistent_ || transactionDepth_ > 0) return;
  // Another reader may keep the journal from being emptied; the next checkpoint catches up.
  sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::string PreferenceStore::defaultPath() {
  const std::string folder = userDataFolder();
  // Never the working folder: a game started from somewhere else would not find its progress.
  if (folder.empty()) {
    log::error(std::string("SDL gives no per-user data folder (") + SDL_GetError() +
               "; is HOME set?); progress will be kept in memory only and not saved");
    return "";
  }
  return folder + "prefs.sqlite";
}

std::optional<PreferenceStore::StoredValue> PreferenceStore::read(std::string_view key) {
  sqlite3_stmt* statement = select_.get();
  StatementUse use(statement);
  int rc = use.bindText(1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    log::error("Cannot read preference '" + std::string(key) + "' from " + path_ + ": " + sqlite3_errmsg(db_.get()));
    return std::nullopt;
  }
  StoredValue value;
  if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) value.integer = sqlite3_column_int64(statement, 0);
  if (sqlite3_column_type(statement, 1) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    value.text = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
  }
  return value;
}

int PreferenceStore::upsert(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text) {
  StatementUse use(upsert_.get());
  int rc = use.bindText(1, key);
  if (rc == SQLITE_OK)
    rc = integer ? sqlite3_bind_int(upsert_.get(), 2, *integer) : sqlite3_bind_null(upsert_.get(), 2);
  if (rc == SQLITE_OK) rc = text ? use.bindText(3, *text) : sqlite3_bind_null(upsert_.get(), 3);
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_.get());
  return rc;
}

void PreferenceStore::write(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text) {
  // Another program holding the file past the busy timeout gets more chances before the value is lost.
  for (int attempt = 0;; ++attempt) {
    const int rc = upsert(key, integer, text);
    if (rc == SQLITE_DONE) {
      if (transactionDepth_ == 0) syncStoreFolder();
      if (attempt > 0) log::info("Saved preference '" + std::string(key) + "' to " + path_ + " once it was free");
      return;
    }
    // The transaction rolls back and does all of its writes again.
    if (transactionDepth_ > 0) {
      if (failed_ == SQLITE_OK) failed_ = rc;
      return;
    }
    if (isBusy(rc) && attempt < kBusyRetries) {
      log::warning("Preference store " + path_ + " is held by another program; trying again to save '" +
                   std::string(key) + "'");
      continue;
    }
    if (keepInMemory(rc, "Cannot save preference '" + std::string(key) + "' to " + path_)) upsert(key, integer, text);
    return;
  }
}

void PreferenceStore::warnMalformed(std::string_view key, std::string_view expected) {
  log::warning("Preference '" + std::string(key) + "' in " + path_ + " is not " + std::string(expected) +
               "; using the default");
}

void PreferenceStore::transaction(const std::function<void()>& writes) {
  if (transactionDepth_ > 0) return writes();
  sqlite3* db = db_.get();
  int rc = SQLITE_OK;
  // IMMEDIATE takes the write lock at once, so the commit cannot fail for another writer.
  for (int attempt = 0;; ++attempt) {
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || !isBusy(rc) || attempt >= kBusyRetries) break;
    log::warning("Preference store " + path_ + " is held by another program; trying again to save progress");
  }
  if (rc == SQLITE_OK) {
    failed_ = SQLITE_OK;
    ++transactionDepth_;
    writes();
    --transactionDepth_;
    rc = failed_ != SQLITE_OK ? failed_ : sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return syncStoreFolder();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // The file holds the values from before; the session goes on with all of the new ones.
  if (keepInMemory(rc, "Cannot save progress to preference store " + path_)) transaction(writes);
}

bool PreferenceStore::hasKey(std::string_view key) { return read(key).has_value(); }

int PreferenceStore::getInt(std::string_view key, int fallback) {
  const auto value = read(key);
  if (!value || !value->integer) return fallback;
  const std::int64_t stored = *value->integer;
  if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(stored);
}

void PreferenceStore::setInt(std::string_view key, int value) { write(key, value, std::nullopt); }

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) {
  auto value = read(key);
  if (!value || !value->text) return std::string(fallback);
  return std::move(*value->text);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) { write(key, std::nullopt, value); }

Vec3 PreferenceStore::getVector(std::string_view key) {
  const auto value = read(key);
  if (!value || !value->text) return Vec3(0.0f);
  if (const auto vector = vectorFromJson(*value->text)) return *vector;
  warnMalformed(key, R"(a vector, a JSON object with numbers "x", "y", "z")");
  return Vec3(0.0f);
}

void PreferenceStore::setVector(std::string_view key, const Vec3& value) {
  if (const auto text = vectorToJson(value)) return write(key, std::nullopt, *text);
  log::error("Cannot save preference '" + std::string(key) + "' to " + path_ + ": the vector is not finite");
}

Color PreferenceStore::getColor(std::string_view key) {
  const Color none{0.0f, 0.0f, 0.0f, 0.0f};
  const auto value = read(key);
  if (!value || !value->text) return none;
  if (const auto color = colorFromJson(*value->text)) return *color;
  warnMalformed(key, R"(a colour, a JSON object with numbers "r", "g", "b", "a")");
  return none;
}

void PreferenceStore::setColor(std::string_view key, const Color& value) {
  if (const auto text = colorToJson(value)) return write(key, std::nullopt, *text);
  log::error("Cannot save preference '" + std::string(key) + "' to " + path_ + ": the colour is not finite");
}

}  // namespace sw
