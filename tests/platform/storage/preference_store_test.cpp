/*
 * Tests the SQLite-backed preference store from outside: what is read back, what the file on disk
 * holds and what the log tells the player. Each test works in a fresh folder and usually closes
 * one store, by ending its scope, before opening the next on the same file. Damage, missing
 * permissions, locks, a second copy, a full disk and SIGKILL are produced for real, the last two
 * in forked children. Two outcomes recur: an unusable file is set aside and replaced, while a file
 * that cannot be written leaves the session running from memory with one notice.
 */
#include "platform/storage/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "another_user.h"
#include "platform/core/log.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that files can be compared byte for byte; a file that cannot be opened gives
// an empty string.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are in the
// file before a store opens it.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives "ok" for a sound file, otherwise the first problem SQLite reports or the error that
// stopped the check. Opening read-only means that a missing file is reported and not created.
std::string integrityVerdict(const std::string& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // The text belongs to the statement, so it is copied into the string before the statement is
    // finalized.
    verdict = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                                : sqlite3_errmsg(db);
    sqlite3_finalize(check);
  }
  // SQLite can hand out a handle even when opening fails, so it is closed on both paths; closing
  // null does nothing.
  sqlite3_close(db);
  return verdict;
}

// Keys in the file as another connection sees them.
int storedKeyCount(const std::string& file) {
  sqlite3* db = nullptr;
  // Stays -1 when the file cannot be opened or has no prefs table, which keeps a failure apart
  // from an empty table's 0.
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &query, nullptr);
    if (sqlite3_step(query) == SQLITE_ROW) count = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

// Gives each test a folder of its own. Stores that are locals of a test body are destroyed before
// TearDown, so their files are closed by the time the folder is removed.
class PreferenceStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the folder's real name is known only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string storePath() const { return (folder_ / "prefs.sqlite").string(); }

  // The damaged files themselves, not the SQLite side files (-wal, -shm) that follow them.
  std::vector<fs::path> asideFiles() const {
    // Directory order is unspecified, so callers may rely on the number of files but not on which
    // comes first.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Empty until SetUp has created the folder, so storePath() is meaningful only from then on.
  fs::path folder_;
};

// A missing key gives the caller's fallback, or a zero value or empty string where none is passed,
// and reading it is no error.
TEST_F(PreferenceStoreTest, MissingKeysReadTheirDefaults) {
  PreferenceStore store(storePath());
  EXPECT_TRUE(store.isPersistent());
  EXPECT_FALSE(store.hasKey("level"));
  EXPECT_EQ(store.getInt("level"), 0);
  EXPECT_EQ(store.getInt("level", 7), 7);
  EXPECT_EQ(store.getString("name"), "");
  EXPECT_EQ(store.getString("name", "Ann"), "Ann");
  EXPECT_EQ(store.getVector("spawn"), Vec3(0.0f));
  EXPECT_EQ(store.getColor("tint"), (Color{0, 0, 0, 0}));
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningAndLastWriteWinsAcrossTypes) {
  {
    // Neither "new" nor "deeper" exists yet, so the store has to create the whole chain of
    // folders.
    PreferenceStore store((folder_ / "new" / "deeper" / "prefs.sqlite").string());
    store.setInt("coins", 5);
    store.setInt("coins", -42);
    store.setString("name", "first");
    store.setString("name", "Zoë \"the\" builder");
    store.setInt("", 3);
    // One key changes type in each direction: "mixed" goes from text to number and "flipped" from
    // number to text. The later write must also clear the value of the earlier type.
    store.setString("mixed", "text");
    store.setInt("mixed", 9);
    store.setInt("flipped", 9);
    store.setString("flipped", "now text");
  }
  PreferenceStore store((folder_ / "new" / "deeper" / "prefs.sqlite").string());
  EXPECT_EQ(store.getInt("coins"), -42);
  EXPECT_EQ(store.getString("name"), "Zoë \"the\" builder");
  EXPECT_EQ(store.getInt(""), 3);
  EXPECT_EQ(store.getInt("mixed", -1), 9);
  // A number is not converted to text: the key holds 9, but reading it as a string gives the
  // fallback.
  EXPECT_EQ(store.getString("mixed", "none"), "none");
  EXPECT_EQ(store.getString("flipped"), "now text");
  EXPECT_EQ(store.getInt("flipped", -1), -1);
  EXPECT_TRUE(store.hasKey("flipped"));
}

TEST_F(PreferenceStoreTest, VectorsAndColoursReadBackBitForBit) {
  // Values that a short decimal form or a careless parser would lose: the extremes of the range,
  // the smallest denormal, and negative zero.
  const float awkward[] = {0.1f,
                           1e-7f,
                           -123.456f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::denorm_min(),
                           -0.0f};
  {
    PreferenceStore store(storePath());
    // The bit pattern makes a distinct key for each value; 0.1f, for example, is stored under
    // "v1036831949".
    for (float f : awkward) {
      store.setVector("v" + std::to_string(std::bit_cast<std::uint32_t>(f)), Vec3(f, -f, 1.0f));
      store.setColor("c" + std::to_string(std::bit_cast<std::uint32_t>(f)), Color{f, 0.5f, -f, f});
    }
  }
  PreferenceStore store(storePath());
  for (float f : awkward) {
    SCOPED_TRACE(f);
    const Vec3 v = store.getVector("v" + std::to_string(std::bit_cast<std::uint32_t>(f)));
    const Color c = store.getColor("c" + std::to_string(std::bit_cast<std::uint32_t>(f)));
    // Bits are compared because -0.0f == 0.0f holds, so an ordinary comparison would miss a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(-f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.r), std::bit_cast<std::uint32_t>(f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.b), std::bit_cast<std::uint32_t>(-f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.a), std::bit_cast<std::uint32_t>(f));
  }
}

TEST_F(PreferenceStoreTest, VectorsAndColoursAreStoredAsOrderedJsonText) {
  PreferenceStore store(storePath());
  store.setVector("spawn", Vec3(1.0f, 2.0f, 3.0f));
  store.setColor("tint", Color{0.1f, 0.25f, 1.0f, 0.0f});
  // Reading the same key as a string shows the stored form: members in a fixed order, whole
  // numbers with ".0", and 0.1f as 0.1 and not as its longer double expansion.
  EXPECT_EQ(store.getString("spawn"), R"({"x":1.0,"y":2.0,"z":3.0})");
  EXPECT_EQ(store.getString("tint"), R"({"r":0.1,"g":0.25,"b":1.0,"a":0.0})");
  // Written by hand or by another tool: integer members and other spacing read fine.
  store.setString("spawn", R"({ "z": 3, "x": -1.5, "y": 0 })");
  EXPECT_EQ(store.getVector("spawn"), Vec3(-1.5f, 0.0f, 3.0f));
}

TEST_F(PreferenceStoreTest, NonFiniteVectorIsRefusedAndTheOldValueKept) {
  PreferenceStore store(storePath());
  store.setVector("spawn", Vec3(1.0f, 2.0f, 3.0f));
  log::Capture capture;
  // JSON has no form for infinity or NaN, so the whole value is refused before the old one is
  // touched. Each of the two refused calls logs one error.
  store.setVector("spawn", Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
  store.setColor("tint", Color{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(store.getVector("spawn"), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_FALSE(store.hasKey("tint"));
  EXPECT_EQ(countOf(capture.text(), "error: "), 2u) << capture.text();
  EXPECT_TRUE(capture.contains("'spawn'")) << capture.text();
}

TEST_F(PreferenceStoreTest, MalformedTextReadsTheDefaultWithOneWarning) {
  // Each entry fails as a colour: no JSON, an array, missing members, numbers in quotes, a number
  // beyond float (1e39, where the largest is about 3.4e38) or a null member.
  const char* malformed[] = {
      "not json at all",
      "[1.0, 2.0, 3.0, 4.0]",
      R"({"x":1.0,"y":2.0,"r":1.0,"g":1.0})",
      R"({"x":"1","y":2.0,"z":3.0,"r":"1","g":1.0,"b":1.0,"a":1.0})",
      R"({"x":1e39,"y":2.0,"z":3.0,"r":1e39,"g":1.0,"b":1.0,"a":1.0})",
      R"({"x":1.0,"y":2.0,"z":3.0,"r":1.0,"g":1.0,"b":1.0,"a":null})",
      "",
  };
  PreferenceStore store(storePath());
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    store.setString("stored", text);
    // The capture starts after the write, so the count covers the warnings of the single read that
    // follows.
    log::Capture capture;
    const Color color = store.getColor("stored");
    EXPECT_EQ(color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(countOf(capture.text(), "warning: "), 1u) << capture.text();
    EXPECT_TRUE(capture.contains("'stored'") && capture.contains(storePath())) << capture.text();
  }
  // The object that is only a colour is not a vector either, and only that one should warn when read as one.
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    store.setString("stored", text);
    log::Capture capture;
    const Vec3 vector = store.getVector("stored");
    // Just one entry has numeric x, y and z; its null "a" spoils it only as a colour, so it reads
    // as (1, 2, 3) without a warning.
    const bool isVector = std::string(text).find(R"("z":3.0,"r":1.0)") != std::string::npos;
    EXPECT_EQ(vector, isVector ? Vec3(1.0f, 2.0f, 3.0f) : Vec3(0.0f));
    EXPECT_EQ(countOf(capture.text(), "warning: "), isVector ? 0u : 1u) << capture.text();
  }
}

TEST_F(PreferenceStoreTest, KeysWithSqlCharactersArePlainKeys) {
  // Put into a statement by pasting, this key would end the string and drop the table. The checks
  // below also show that a key is matched whole: neither "x", its first character, nor the
  // wildcard "%" finds it.
  const std::string tricky = "x'); DROP TABLE prefs;--";
  PreferenceStore store(storePath());
  store.setInt("other", 1);
  store.setInt(tricky, 77);
  store.setString(tricky + "\"", "quoted");
  EXPECT_EQ(store.getInt(tricky), 77);
  EXPECT_EQ(store.getString(tricky + "\""), "quoted");
  EXPECT_FALSE(store.hasKey("x"));
  EXPECT_FALSE(store.hasKey("%"));
  EXPECT_EQ(store.getInt("other"), 1);
}

// What a file looks like when it is not a usable store; each must be set aside, not lost.
struct DamagedFile {
  // Becomes the test's name suffix, so it may hold only letters, digits and underscores.
  const char* name;
  // May build a database at the given path on the way, but what counts is the returned bytes,
  // which the test then writes there itself.
  std::string (*make)(const std::string& path);
};

// Because 131 is odd, the sequence runs through all 256 byte values before repeating. It starts 7,
// 138 and is the same on each run.
std::string garbage(const std::string&) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

// The store is closed before its bytes are read, so the values have moved from the journal into
// the main file. Half of that file still begins with a valid SQLite header, so the damage shows
// only further in.
std::string truncatedStore(const std::string& path) {
  {
    PreferenceStore store(path);
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  }
  std::string bytes = readBytes(path);
  return bytes.substr(0, bytes.size() / 2);
}

// A sound database whose table happens to be called prefs but has other columns, so the table's
// name alone does not prove that the file is the store's.
std::string otherProgramsDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('theirs')", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return readBytes(path);
}

// Runs the statements on the file at the path, creating it if it is absent, and reads the bytes
// only after closing. It works on an existing store as well.
std::string database(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return readBytes(path);
}

// The game's columns without the key's uniqueness: writes would append and never replace.
std::string prefsWithoutPrimaryKey(const std::string& path) {
  return database(path,
                  "CREATE TABLE prefs(key TEXT, int_value INTEGER, text_value TEXT);"
                  "INSERT INTO prefs VALUES('Level', 2, NULL)");
}

// Has no prefs table at all. Compare AHarmlessExtraTableKeepsTheStore, where the same notes table
// sits beside a proper prefs table and the file is kept.
std::string databaseOfAnotherProgram(const std::string& path) {
  return database(path, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('do not touch')");
}

// Joins the folder fixture with a parameter, so each kind of damage runs in its own empty folder.
class DamagedStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedStoreTest, IsMovedAsideKeptIntactAndAFreshStoreWorks) {
  // The maker may leave its own file at the path; the write on the next line replaces it, so the
  // store meets exactly the bytes kept for comparison.
  const std::string original = GetParam().make(storePath());
  writeBytes(storePath(), original);
  {
    log::Capture capture;
    PreferenceStore store(storePath());
    EXPECT_TRUE(store.isPersistent());
    const auto aside = asideFiles();
    // Must stop the test when it fails, since aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u) << capture.text();
    EXPECT_EQ(readBytes(aside[0]), original);
    EXPECT_EQ(countOf(capture.text(), "error: "), 1u) << capture.text();
    EXPECT_TRUE(capture.contains(storePath()) && capture.contains(aside[0].string())) << capture.text();
    // The truncated store once held "key1". The new store starts empty and takes nothing over from
    // the damaged file.
    EXPECT_FALSE(store.hasKey("key1"));
    store.setInt("coins", 12);
  }
  EXPECT_EQ(PreferenceStore(storePath()).getInt("coins"), 12);
  EXPECT_EQ(integrityVerdict(storePath()), "ok");

  // A second damage in the same second must not overwrite the first aside file.
  writeBytes(storePath(), original);
  // Opening is what moves the file aside, so the second copy exists as soon as this line is done:
  // one from the first round and one from now.
  PreferenceStore again(storePath());
  ASSERT_EQ(asideFiles().size(), 2u);
  for (const auto& file : asideFiles()) EXPECT_EQ(readBytes(file), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamagedFile{"Garbage", garbage}, DamagedFile{"Truncated", truncatedStore},
                                           DamagedFile{"OtherProgramsDatabase", otherProgramsDatabase},
                                           DamagedFile{"PrefsWithoutPrimaryKey", prefsWithoutPrimaryKey},
                                           DamagedFile{"DatabaseOfAnotherProgram", databaseOfAnotherProgram}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreTest, UnusableFolderFallsBackToMemory) {
  // With a plain file in the folder's place, creating the folder fails for every user, even for
  // root, which permission bits would not stop.
  writeBytes(folder_ / "blocker", "a file where a folder should be");
  log::Capture capture;
  PreferenceStore store((folder_ / "blocker" / "prefs.sqlite").string());
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(countOf(capture.text(), "error: "), 1u) << capture.text();
  EXPECT_TRUE(capture.contains("blocker")) << capture.text();
  store.setInt("coins", 3);
  EXPECT_EQ(store.getInt("coins"), 3);
  EXPECT_EQ(readBytes(folder_ / "blocker"), "a file where a folder should be");
}

// Runs writeOne(1), writeOne(2), ... on a store in a child process that reports each value once
// its call has returned, kills the child with SIGKILL in the middle of the burst and gives the
// last value reported.
int lastReportedBeforeSigkill(const std::string& path, const std::function<void(PreferenceStore&, int)>& writeOne) {
  int reports[2];
  if (pipe(reports) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(reports[0]);
    PreferenceStore store(path);
    for (int value = 1;; ++value) {
      writeOne(store, value);
      if (write(reports[1], &value, sizeof value) != sizeof value) _exit(1);
    }
  }
  // The parent must drop its own writing end, or the pipe would never reach its end after the
  // child's death and the draining loop would wait forever.
  close(reports[1]);
  int lastReported = 0;
  int value = 0;
  // Kill in the middle of the burst, then take every report the child made before dying.
  while (lastReported < 40 && read(reports[0], &value, sizeof value) == sizeof value) lastReported = value;
  // The child writes without end, so only the signal stops it. Reports already in the pipe outlive
  // it and are drained next.
  kill(child, SIGKILL);
  while (read(reports[0], &value, sizeof value) == sizeof value) lastReported = value;
  close(reports[0]);
  int status = 0;
  // Returns once the child is gone and its locks with it, so the caller can open the same store
  // straight away.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early, status " << status;
  return lastReported;
}

TEST_F(PreferenceStoreTest, EveryReturnedWriteSurvivesSigkill) {
  const int lastReported =
      lastReportedBeforeSigkill(storePath(), [](PreferenceStore& store, int value) { store.setInt("counter", value); });
  ASSERT_GE(lastReported, 40);

  PreferenceStore store(storePath());
  // The child may have finished a write and been killed before reporting it, so the stored value
  // can be ahead of the last report but never behind it.
  EXPECT_GE(store.getInt("counter"), lastReported);
  EXPECT_EQ(integrityVerdict(storePath()), "ok");
  // A journal left over from a kill is recovered on opening and must not be taken for damage.
  EXPECT_TRUE(asideFiles().empty());
}

// Which part of the store cannot be written.
struct ReadOnlyCase {
  const char* name;
  fs::perms file;
  fs::perms folder;
};

// Runs the same session once for each part that is closed to writing, the file or its folder.
class ReadOnlyStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, PlaysFromTheStoredProgressAndSaysOnceItWillNotBeSaved) {
  {
    PreferenceStore store(storePath());
    store.setInt("World", 1);
    store.setInt("Level", 3);
  }
  // The stored progress has to be written first, since after these two lines the other user can no
  // longer save to the store.
  fs::permissions(storePath(), GetParam().file);
  fs::permissions(folder_, GetParam().folder);
  // Each failed check returns its own number, so the code compared with 0 at the end tells which
  // one it was.
  const int code = test::asAnotherUser([&] {
    log::Capture capture;
    PreferenceStore store(storePath());
    if (!store.isReadOnly() || store.isPersistent()) return 1;
    if (store.getInt("World") != 1 || store.getInt("Level") != 3) return 2;
    if (store.notSavedReason().find("progress will not be saved") == std::string::npos) return 5;
    // The session moves on (a next level is not the same level again); the file does not.
    store.setInt("Level", 4);
    // Reads the 4 just set in memory and makes it 5, so transactions too build on the session's
    // values while the file still says 3.
    store.transaction([&] { store.setInt("Level", store.getInt("Level") + 1); });
    if (store.getInt("Level") != 5) return 3;
    // Several writes go unsaved, but the player is told once, and as a notice rather than an
    // error.
    if (countOf(capture.text(), "will not be saved") != 1 || countOf(capture.text(), "error: ") != 0) return 4;
    return 0;
  });
  // The folder needs its write permission back before the store is reopened and before TearDown
  // can delete what is in it.
  fs::permissions(folder_, fs::perms::owner_all);
  fs::permissions(storePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(PreferenceStore(storePath()).getInt("Level"), 3);
  EXPECT_TRUE(asideFiles().empty());
}

constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kOpenFolder = fs::perms::all;
// Files in the folder can be found and opened but none can be created, which also rules out
// SQLite's side files next to the store.
constexpr fs::perms kClosedFolder = kReadable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// "File" closes the file and leaves the folder open. "Folder" does the reverse: others may write
// the file, but nothing new can be created beside it.
INSTANTIATE_TEST_SUITE_P(Parts, ReadOnlyStoreTest,
                         ::testing::Values(ReadOnlyCase{"File", kReadable, kOpenFolder},
                                           ReadOnlyCase{"Folder", kReadable | fs::perms::others_write, kClosedFolder}),
                         [](const auto& param) { return std::string(param.param.name); });

// Holds the store's file locked from a second connection, as another program would.
class Locker {
public:
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // Takes the write lock at once instead of at the first write, so the file is held as soon as
    // the constructor returns.
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~Locker() { release(); }
  // Can be called early and again by the destructor, because the null handle marks the lock as
  // already released. The tests join the releasing thread before the locker goes out of scope, so
  // the two calls never overlap.
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

TEST_F(PreferenceStoreTest, AWriteHeldUpByAnotherProgramIsRetriedThenReported) {
  PreferenceStore store(storePath(), 50);
  store.setInt("Level", 1);
  {
    log::Capture capture;
    Locker locker(storePath());
    // The write below blocks this thread, so the lock has to be let go from another one. At 80 ms
    // that comes after the store's limit of 50, so a first attempt fails and a retry gets through.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      locker.release();
    });
    store.setInt("Level", 2);
    release.join();
    EXPECT_TRUE(capture.contains("held by another program")) << capture.text();
    EXPECT_FALSE(capture.contains("error: ")) << capture.text();
  }
  EXPECT_EQ(store.getInt("Level"), 2);
  {
    log::Capture capture;
    Locker locker(storePath());
    // Nobody releases the lock this time. The store reports the holder twice, then gives up saving
    // and keeps 3 in memory.
    store.setInt("Level", 3);
    EXPECT_EQ(countOf(capture.text(), "held by another program"), 2u) << capture.text();
    EXPECT_TRUE(capture.contains("progress will not be saved")) << capture.text();
  }
  EXPECT_EQ(store.getInt("Level"), 3) << "the session goes on from memory";
  EXPECT_NE(store.notSavedReason().find("in use by another program"), std::string::npos);
  // The file still has the 2 from the write that got through; the 3 lived only in the session.
  EXPECT_EQ(PreferenceStore(storePath()).getInt("Level"), 2);
}

TEST_F(PreferenceStoreTest, ATransactionHeldUpByAnotherProgramIsRetried) {
  PreferenceStore store(storePath(), 50);
  log::Capture capture;
  Locker locker(storePath());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    locker.release();
  });
  // Here the lock stands in the way of a whole transaction. Once it is released both writes must
  // arrive, hence the two keys counted at the end.
  store.transaction([&] {
    store.setInt("Level", 0);
    store.setInt("World", 1);
  });
  release.join();
  EXPECT_TRUE(capture.contains("held by another program")) << capture.text();
  EXPECT_FALSE(capture.contains("error: ")) << capture.text();
  EXPECT_TRUE(store.isPersistent());
  EXPECT_EQ(storedKeyCount(storePath()), 2);
}

// A second copy of the game on the same store plays from what the file held when it started:
// the first copy's later writes do not move its level under it, and it writes nothing.
TEST_F(PreferenceStoreTest, ASecondCopyPlaysFromAViewOfTheStoreAndNeverWritesIt) {
  PreferenceStore first(storePath());
  first.transaction([&] {
    first.setInt("World", 1);
    first.setInt("Level", 3);
  });
  {
    log::Capture capture;
    PreferenceStore second(storePath());
    EXPECT_TRUE(second.isReadOnly());
    EXPECT_FALSE(second.isPersistent());
    EXPECT_NE(second.notSavedReason().find("Another copy"), std::string::npos);
    EXPECT_EQ(countOf(capture.text(), "another copy of the game"), 1u) << capture.text();
    // Changes the file while the second copy is open; that copy must go on reading the 1 it
    // started with.
    first.setInt("World", 0);
    EXPECT_EQ(second.getInt("World"), 1);
    // The second copy can move its own session on to 9, while the first still reads 3 afterwards.
    second.setInt("Level", 9);
    EXPECT_EQ(second.getInt("Level"), 9);
  }
  EXPECT_EQ(first.getInt("Level"), 3);
  EXPECT_TRUE(first.isPersistent());
}

// The inner braces end the first store before the next one opens, and with it the claim that makes
// a later copy read-only.
TEST_F(PreferenceStoreTest, TheStoreIsWrittenAgainOnceTheOtherCopyHasEnded) {
  { PreferenceStore first(storePath()); }
  PreferenceStore next(storePath());
  EXPECT_TRUE(next.isPersistent());
  EXPECT_TRUE(next.notSavedReason().empty());
}

// Another program that keeps the file to itself (exclusive locking) must not hide the progress.
TEST_F(PreferenceStoreTest, AStoreLockedAtStartIsReadNotEmptied) {
  {
    PreferenceStore store(storePath());
    store.setInt("World", 1);
    store.setInt("Level", 4);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
  // Exclusive locking mode shuts out readers as well, unlike the plain transaction of Locker,
  // which still lets others read a store that keeps a write-ahead journal.
  sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  {
    // Opening must neither wait long nor treat the locked file as empty or damaged: the values are
    // read, and the store is marked read-only.
    PreferenceStore store(storePath(), 20);
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.getInt("World"), 1);
    EXPECT_EQ(store.getInt("Level"), 4);
    EXPECT_FALSE(store.notSavedReason().empty());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PreferenceStoreTest, AHarmlessExtraTableKeepsTheStore) {
  { PreferenceStore(storePath()).setInt("Level", 4); }
  // Used here for its effect on the existing store, and the returned bytes are dropped. The
  // temporary store above is already closed by now.
  database(storePath(), "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('mine')");
  PreferenceStore store(storePath());
  EXPECT_TRUE(store.isPersistent());
  EXPECT_EQ(store.getInt("Level"), 4);
  EXPECT_TRUE(asideFiles().empty());
}

// A disk that fills up in the middle of a session: every save fails, the session's progress goes
// on in memory and the player is told; the file keeps the last saved progress whole.
TEST_F(PreferenceStoreTest, AFullDiskKeepsTheSessionsProgressAndTheFileWhole) {
  {
    PreferenceStore store(storePath());
    store.setInt("Level", 1);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened before the limit is set, so that opening works normally and only the later saves run
    // into the full disk.
    PreferenceStore store(storePath());
    // Going over the file size limit normally kills the process with this signal. Ignored, it
    // turns into a failed write, which is how a full disk looks to the store.
    signal(SIGXFSZ, SIG_IGN);
    // Files may not grow past one byte. The limit belongs to the child process alone, so the
    // parent can still write afterwards.
    const rlimit full{1, 1};
    if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(10);
    log::Capture capture;
    store.transaction([&] {
      // Adds to the stored 1, so the session must read 2 although the commit fails.
      store.setInt("Level", store.getInt("Level") + 1);
      store.setInt("World", 1);
    });
    store.setInt("LevelProgress", 7);
    if (store.getInt("Level") != 2 || store.getInt("World") != 1 || store.getInt("LevelProgress") != 7) _exit(1);
    if (store.isPersistent() || store.notSavedReason().empty()) _exit(2);
    if (countOf(capture.text(), "will not be saved") != 1) _exit(3);
    // _exit leaves without destructors or the test runner's own shutdown, so the child does not go
    // on as a second test run. The numbers above tell the parent which check failed.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(integrityVerdict(storePath()), "ok");
  PreferenceStore store(storePath());
  // Neither write of the failed transaction reached the file: Level is still 1 and World was never
  // added.
  EXPECT_EQ(store.getInt("Level"), 1);
  EXPECT_FALSE(store.hasKey("World"));
}

TEST_F(PreferenceStoreTest, ACheckpointEmptiesTheJournal) {
  PreferenceStore store(storePath());
  for (int i = 0; i < 50; ++i) store.setString("key" + std::to_string(i), std::string(500, 'x'));
  ASSERT_GT(fs::file_size(storePath() + "-wal"), 0u);
  store.checkpoint();
  // An ordinary SQLite checkpoint copies the pages but leaves the journal at its size. Zero bytes
  // means that it was also truncated.
  EXPECT_EQ(fs::file_size(storePath() + "-wal"), 0u);
  EXPECT_EQ(store.getString("key49"), std::string(500, 'x'));
}

TEST_F(PreferenceStoreTest, AKillInsideATransactionKeepsTheOldValuesWhole) {
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(reports[0]);
    PreferenceStore store(storePath());
    // These two are saved on their own before the transaction and are the values that must come
    // back after the kill.
    store.setInt("Level", 4);
    store.setInt("World", 0);
    store.transaction([&] {
      store.setInt("Level", 0);
      // Inside, the new value reads back; the kill comes before the second write.
      const int seen = store.getInt("Level");
      if (write(reports[1], &seen, sizeof seen) != sizeof seen) _exit(1);
      // Never returns, so the transaction can neither go on nor commit before the kill.
      for (;;) pause();
    });
    _exit(1);
  }
  close(reports[1]);
  int seen = -1;
  // Waits until the child is inside its transaction with the first write made; killing earlier
  // would prove nothing.
  ASSERT_EQ(read(reports[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
  EXPECT_EQ(seen, 0);
  kill(child, SIGKILL);
  close(reports[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  PreferenceStore store(storePath());
  // The child itself had read 0 here, so finding 4 shows that the uncommitted write was undone.
  EXPECT_EQ(store.getInt("Level"), 4);
  EXPECT_EQ(store.getInt("World"), 0);
  EXPECT_EQ(integrityVerdict(storePath()), "ok");
}

TEST_F(PreferenceStoreTest, TransactionsKilledAtAnyMomentAreNeverTorn) {
  // All three keys get the same number in each transaction, so a torn one would show as a
  // difference, such as Level 41 beside World 40.
  const int lastReported = lastReportedBeforeSigkill(storePath(), [](PreferenceStore& store, int value) {
    store.transaction([&] {
      store.setInt("Level", value);
      store.setInt("World", value);
      store.setInt("LevelProgress", value);
    });
  });
  ASSERT_GE(lastReported, 40);

  PreferenceStore store(storePath());
  const int level = store.getInt("Level");
  EXPECT_GE(level, lastReported);
  EXPECT_EQ(store.getInt("World"), level);
  EXPECT_EQ(store.getInt("LevelProgress"), level);
}

TEST_F(PreferenceStoreTest, NestedTransactionsJoinTheOuterOne) {
  PreferenceStore store(storePath());
  store.transaction([&] {
    store.setInt("a", 1);
    // If the inner transaction committed on its own, the other connection would already count keys
    // below, where 0 is expected.
    store.transaction([&] { store.setInt("b", 2); });
    // Another connection sees nothing before the outer commit.
    EXPECT_EQ(storedKeyCount(storePath()), 0);
  });
  PreferenceStore after(storePath());
  EXPECT_EQ(after.getInt("a"), 1);
  EXPECT_EQ(after.getInt("b"), 2);
}

}  // namespace
}  // namespace sw
