#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace skyfare::test {

/// Runs `sql` on the store file at `path` behind the store's back, as another program or a
/// damaged disk would.
inline void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace skyfare::test
