/*
 * Times reads and flushes of a key-value store on a database file, next to the same work done
 * through the SQLite C API. Each benchmark starts from a fresh file that the store itself fills
 * and flushes, so the raw baselines query the table the store created. The flush cases then
 * rewrite a small set of existing keys per iteration, or none at all.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "support/TempDir.h"

namespace {

using engine::KeyValueStore;
using skyfare::test::TempDir;

constexpr int kKeys = 200;      // about what a full save holds: levels, vehicles, settings
constexpr int kDirtyKeys = 20;  // a busy frame: a level won, coins and a few unlocks

std::string KeyName(int i) { return "Level" + std::to_string(i) + "Unlocked"; }

// Ends with a flush so that the filling is written out before timing starts and is not charged to
// the first measured iteration.
void Fill(KeyValueStore& store) {
  for (int i = 0; i < kKeys; ++i) store.SetInt(KeyName(i), i);
  store.Flush();
}

void BM_StoreGetInt(benchmark::State& state) {
  TempDir dir;
  KeyValueStore store(dir.File("progress.db"));
  Fill(store);
  const std::string key = KeyName(kKeys / 2);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreGetInt);

// Baseline: the same read as a prepared SELECT against the same file.
void BM_RawSqliteSelect(benchmark::State& state) {
  TempDir dir;
  const std::string path = dir.File("progress.db");
  {
    // The inner block destroys the store before the raw connection opens the same file, so the two
    // never hold it at once.
    KeyValueStore store(path);
    Fill(store);
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT ivalue FROM kv WHERE key = ?1", -1, &select, nullptr);
  const std::string key = KeyName(kKeys / 2);
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int value = 0;
    if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
    // The statement must be reset before the next bind, and the column is read first because a
    // reset ends access to the row.
    sqlite3_reset(select);
    benchmark::DoNotOptimize(value);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSelect);

void BM_StoreFlush20(benchmark::State& state) {
  TempDir dir;
  KeyValueStore store(dir.File("progress.db"));
  Fill(store);
  std::vector<std::string> keys;
  keys.reserve(kDirtyKeys);
  // Indices run 0, 7, 14 up to 133, all distinct and below kKeys, so existing keys are overwritten
  // and none added.
  for (int i = 0; i < kDirtyKeys; ++i) keys.push_back(KeyName(i * 7));
  int round = 0;
  for (auto _ : state) {
    // Shifts every value by one per iteration: keys[0] gets 1, then 2, so no write repeats the
    // value already stored.
    ++round;
    for (int i = 0; i < kDirtyKeys; ++i) store.SetInt(keys[i], round + i);
    store.Flush();
  }
}
BENCHMARK(BM_StoreFlush20)->Unit(benchmark::kMicrosecond);

// Baseline: the same 20 upserts hand-written against raw SQLite in one transaction.
void BM_RawSqliteUpsert20(benchmark::State& state) {
  TempDir dir;
  const std::string path = dir.File("progress.db");
  {
    KeyValueStore store(path);
    Fill(store);
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // With WAL, FULL syncs the log at each commit, so that cost is part of every iteration.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, ivalue) VALUES(?1, 0, ?2)", -1, &upsert,
                     nullptr);
  std::vector<std::string> keys;
  keys.reserve(kDirtyKeys);
  for (int i = 0; i < kDirtyKeys; ++i) keys.push_back(KeyName(i * 7));
  int round = 0;
  for (auto _ : state) {
    ++round;
    sqlite3_step(begin);
    sqlite3_reset(begin);
    for (int i = 0; i < kDirtyKeys; ++i) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because keys is
      // not modified after it is filled.
      sqlite3_bind_text(upsert, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, round + i);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_step(commit);
    sqlite3_reset(commit);
  }
  // Statements are finalized before the close, since sqlite3_close refuses a connection that still
  // has any.
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert20)->Unit(benchmark::kMicrosecond);

// The end-of-frame call when nothing changed.
void BM_StoreFlushClean(benchmark::State& state) {
  TempDir dir;
  KeyValueStore store(dir.File("progress.db"));
  Fill(store);
  for (auto _ : state) store.Flush();
}
BENCHMARK(BM_StoreFlushClean);

}  // namespace
