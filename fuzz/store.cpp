// The saved store's reading of what is on disk, in two modes the input's last byte picks.
// Rows: rows of any shape another program or a damaged file could leave (keys and values of every
// SQLite type, types out of range, numbers past 32 bits or float range, text with NULs and broken
// UTF-8) are loaded or skipped, never crash, and every value the store hands out saves and loads
// again bit for bit. Raw file: any bytes (and a journal beside them) where the database should be;
// the store always ends up saving, and a file it cannot use is moved aside with its pages intact.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/KeyValueStore.h"

using engine::KeyValueStore;
using skyfare::fuzz::Require;
namespace fs = std::filesystem;

namespace {

// The store's own table, and the looser one an older build or another tool might leave.
constexpr const char* kTables[] = {
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
    "svalue TEXT) WITHOUT ROWID",
    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT)",
};
constexpr int kMaxRows = 32;

fs::path g_dir;

void RemoveDir() {
  std::error_code ec;
  if (!g_dir.empty()) fs::remove_all(g_dir, ec);
}

void Clear() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_dir, ec)) fs::remove_all(entry.path(), ec);
}

// One column of a row: any of SQLite's five storage classes.
void BindAny(FuzzedDataProvider& in, sqlite3_stmt* stmt, int column) {
  switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: sqlite3_bind_null(stmt, column); break;
    case 1: sqlite3_bind_int64(stmt, column, in.ConsumeIntegral<std::int64_t>()); break;
    case 2: sqlite3_bind_int64(stmt, column, in.ConsumeIntegralInRange<std::int64_t>(-3, 3)); break;
    case 3: sqlite3_bind_double(stmt, column, std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>())); break;
    case 4: {
      const std::string text = in.ConsumeRandomLengthString(64);
      sqlite3_bind_text(stmt, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const std::string bytes = in.ConsumeRandomLengthString(16);
      sqlite3_bind_blob(stmt, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// Writes the rows the input describes, as another program would, and gives the text keys the file
// then holds (the key column turns numbers into text); false when SQLite refused the table itself.
bool WriteRows(FuzzedDataProvider& in, const std::string& path, std::set<std::string>& keys) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Require(false, "cannot make the fuzz database");
  bool made = sqlite3_exec(db, kTables[in.ConsumeIntegralInRange<int>(0, 1)], nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  made = made && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert,
                                    nullptr) == SQLITE_OK;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int row = 0; made && row < kMaxRows && in.remaining_bytes() > 0; ++row) {
    BindAny(in, insert, 1);
    // Mostly a type the store knows, sometimes anything at all.
    if (in.ConsumeBool())
      sqlite3_bind_int(insert, 2, in.ConsumeIntegralInRange<int>(0, 2));
    else
      BindAny(in, insert, 2);
    for (int column = 3; column <= 5; ++column) BindAny(in, insert, column);
    sqlite3_step(insert);  // a row the table refuses is simply not there
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_stmt* select = nullptr;
  if (made && sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW)
      if (sqlite3_column_type(select, 0) == SQLITE_TEXT)
        keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return made;
}

using Value = std::variant<int, float, std::string>;

// What a key holds, told apart through the typed reads and their defaults.
Value Read(const KeyValueStore& store, const std::string& key) {
  if (store.GetInt(key, 1) == store.GetInt(key, 2)) return store.GetInt(key);
  const float f = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(f)) return f;
  Require(store.GetString(key, "a") == store.GetString(key, "b"), "a key of no type");
  return store.GetString(key);
}

bool Same(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

void Rows(FuzzedDataProvider& in) {
  const std::string path = (g_dir / "progress.db").string();
  const std::string copyPath = (g_dir / "copy.db").string();
  std::set<std::string> keys;
  if (!WriteRows(in, path, keys)) return;

  std::map<std::string, Value> loaded;
  {
    KeyValueStore store(path);
    Require(store.persistent(), "a sound file of rows was not opened for writing");
    for (const std::string& key : keys)
      if (store.HasKey(key)) loaded.emplace(key, Read(store, key));
    Require(store.size() == loaded.size(), "the store holds keys no row had");

    // Everything the store hands out, saved by a store of its own and read back.
    KeyValueStore copy(copyPath);
    for (const auto& [key, value] : loaded) {
      if (const int* i = std::get_if<int>(&value)) copy.SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) copy.SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) copy.SetString(key, *s);
    }
  }
  const KeyValueStore again(path);
  const KeyValueStore copy(copyPath);
  Require(again.size() == loaded.size() && copy.size() == loaded.size(), "a reopen lost or found keys");
  for (const auto& [key, value] : loaded) {
    Require(Same(Read(again, key), value), "a value read differently the second time");
    Require(Same(Read(copy, key), value), "a value did not survive its own save");
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The databases the store moved aside, without their journals.
std::vector<fs::path> MovedAside() {
  std::vector<fs::path> moved;
  for (const auto& entry : fs::directory_iterator(g_dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm"))
      moved.push_back(entry.path());
  }
  return moved;
}

void RawFile(FuzzedDataProvider& in) {
  const std::string path = (g_dir / "progress.db").string();
  const bool journal = in.ConsumeBool();
  const std::string wal = journal ? in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes())) : "";
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  WriteFile(path, bytes);
  if (journal) WriteFile(path + "-wal", wal);

  constexpr const char* kKey = "\x02fuzz";
  {
    KeyValueStore store(path);
    Require(store.persistent(), "a file in a writable place left the store unable to save");
    store.SetInt(kKey, 7);
  }
  const std::vector<fs::path> moved = MovedAside();
  Require(moved.size() <= 1, "one file moved aside twice");
  // Its pages as they were; SQLite may have rewritten the 100-byte header (the journal mode). With
  // a journal beside it, closing may copy the journal in.
  if (!moved.empty() && !journal) {
    const std::string kept = ReadFile(moved.front());
    Require(kept.size() == bytes.size() && (bytes.size() <= 100 || kept.compare(100, std::string::npos, bytes, 100) == 0),
            "the file moved aside is not the file that was there");
  }
  const KeyValueStore again(path);
  Require(again.GetInt(kKey, 0) == 7, "what was saved after opening the file is gone");
  Require(MovedAside().size() == moved.size(), "the store's own file was taken for damaged");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skyfare::fuzz::QuietLog();
  // Memory-backed when there is one: every input writes three small databases.
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  g_dir = base / ("skyfare-fuzz-store-" + std::to_string(getpid()));
  fs::create_directories(g_dir);
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Clear();
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    Rows(in);
  } else {
    RawFile(in);
  }
  return 0;
}
