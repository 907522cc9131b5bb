#include "platform/storage/preference_store.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <sqlite3.h>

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
  bool readOnly = false;  // the file or its folder cannot be written
  std::string problem;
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

// A file that cannot be written, or a folder where the journal's side files cannot be made.
bool isReadOnly(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

OpenAttempt failure(sqlite3* db, int rc, bool damaged) {
  return {std::nullopt, damaged, !damaged && isReadOnly(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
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

// Why the file holds something other than the game's one table, or empty text when it does not.
// An empty database is fine: the table is made next.
std::string schemaProblem(sqlite3* db, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &raw, nullptr);
  Statement tables(raw);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  bool hasPrefs = false;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (name != "prefs") {
      rc = SQLITE_OK;
      return "it holds a table '" + name + "' that is not the game's";
    }
    hasPrefs = true;
  }
  if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
  rc = SQLITE_OK;
  if (!hasPrefs) return "";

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
    if (!problem.empty()) return {std::nullopt, true, false, problem};
    // SQLite opens a write-protected file for reading only, and says so here.
    if (sqlite3_db_readonly(db, "main") == 1) return {std::nullopt, false, true, "the file is read-only"};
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
  return {std::move(connection), false, false, ""};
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

std::optional<Connection> openFile(const std::string& path, int busyTimeoutMs, bool& readOnly) {
  const std::string inMemory = "; keeping preferences in memory only, they will not be saved";
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code folderError;
  if (!parent.empty()) std::filesystem::create_directories(parent, folderError);
  if (folderError) {
    log::error("Cannot create the folder " + parent.string() + " for preference store " + path + ": " +
               folderError.message() + inMemory);
    return std::nullopt;
  }
  OpenAttempt attempt = openConnection(path, busyTimeoutMs);
  if (attempt.connection) return std::move(attempt.connection);
  std::error_code missing;
  if (attempt.readOnly && std::filesystem::exists(path, missing)) {
    if (std::optional<Connection> reading = openForReading(path)) {
      readOnly = true;
      log::warning("Preference store " + path + " cannot be written (" + attempt.problem +
                   "); playing from the progress stored there, but progress will not be saved");
      return reading;
    }
  }
  if (attempt.damaged) {
    const AsideResult aside = moveFileAside(path);
    if (!aside.moved) {
      log::error("Preference store " + path + " is damaged (" + attempt.problem + ") and " + aside.error + inMemory);
      return std::nullopt;
    }
    log::error("Preference store " + path + " is damaged (" + attempt.problem + "); moved it to " + aside.asidePath +
               " and started an empty store");
    attempt = openConnection(path, busyTimeoutMs);
    if (attempt.connection) return std::move(attempt.connection);
  }
  log::error("Cannot open preference store " + path + ": " + attempt.problem + inMemory);
  return std::nullopt;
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
  std::optional<Connection> connection = openFile(path_, busyTimeoutMs, readOnly_);
  persistent_ = connection.has_value() && !readOnly_;
  if (!connection) connection = std::move(openConnection(kInMemory, busyTimeoutMs).connection);
  if (!connection) throw std::runtime_error("Cannot create an in-memory preference store for " + path_);
  db_ = std::move(connection->db);
  select_ = std::move(connection->select);
  upsert_ = std::move(connection->upsert);
}

std::string PreferenceStore::defaultPath() {
  const std::string folder = userDataFolder();
  if (folder.empty()) {
    log::error(std::string("SDL gives no preference folder (") + SDL_GetError() +
               "); using prefs.sqlite in the working folder");
    return "prefs.sqlite";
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

void PreferenceStore::write(std::string_view key, std::optional<int> integer, std::optional<std::string_view> text) {
  if (readOnly_) return;  // said once, when the store was opened
  sqlite3_stmt* statement = upsert_.get();
  // Another program holding the file past the busy timeout gets more chances before the value is lost.
  for (int attempt = 0;; ++attempt) {
    StatementUse use(statement);
    int rc = use.bindText(1, key);
    if (rc == SQLITE_OK) rc = integer ? sqlite3_bind_int(statement, 2, *integer) : sqlite3_bind_null(statement, 2);
    if (rc == SQLITE_OK) rc = text ? use.bindText(3, *text) : sqlite3_bind_null(statement, 3);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
      if (transactionDepth_ == 0) syncStoreFolder();
      if (attempt > 0) log::info("Saved preference '" + std::string(key) + "' to " + path_ + " once it was free");
      return;
    }
    const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    if (busy && attempt < kBusyRetries) {
      log::warning("Preference store " + path_ + " is held by another program; trying again to save '" +
                   std::string(key) + "'");
      continue;
    }
    log::error("Cannot save preference '" + std::string(key) + "' to " + path_ + ": " + sqlite3_errmsg(db_.get()) +
               "; the value is not saved");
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
  // IMMEDIATE takes the write lock at once, so the commit cannot fail for another writer.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    log::error("Cannot begin a transaction in preference store " + path_ + ": " + sqlite3_errmsg(db) +
               "; the values stay as they were");
    return;
  }
  ++transactionDepth_;
  writes();
  --transactionDepth_;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return syncStoreFolder();
  log::error("Cannot commit to preference store " + path_ + ": " + sqlite3_errmsg(db) +
             "; the values stay as they were");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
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
