#include "engine/core/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Long enough to ride out a checkpoint by a second instance, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 100;
constexpr std::size_t kMaxKeyInLog = 64;
constexpr std::size_t kMaxVerdictInLog = 200;

// One b-tree keyed by name: about a third less work per flushed key than a rowid table with its index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue";

// Keys and reasons go into single log lines, so control characters must not reach them.
std::string Printable(std::string_view text, std::size_t limit = kMaxKeyInLog) {
  std::string out;
  const std::size_t n = std::min(text.size(), limit);
  out.reserve(n + 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += " / ";
    } else {
      out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    }
  }
  if (text.size() > n) out += "...";
  return out;
}

// Text as a C string literal on one line; a long one is cut and followed by "...".
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLimit = 256;
  std::string out = "\"";
  const std::size_t n = std::min(text.size(), kLimit);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  if (text.size() > n) out += "...";
  return out;
}

// A float's bits ride along in the integer column: SQLite keeps -0.0 as the integer 0.
constexpr const char* kProbeKey = "\x01schema probe";

bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a foreign layout: prepare against the table fails
    // A row claiming a value longer than SQLite will read: the store never writes one, so only
    // a damaged file holds it.
    case SQLITE_TOOBIG:
      return true;
    default: return false;
  }
}

// SQLite's message for the last failure; an I/O error also says what the system said ("disk I/O
// error" alone does not tell a full disk from a failing one).
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  const int system = sqlite3_system_errno(db);
  if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR && system != 0)
    text += std::string(": ") + std::strerror(system);
  return text;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
}

// Steps a statement that returns no rows and readies it for the next use.
int Run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool IsEmptyFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

// Another connection holds a lock the write needs.
bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Space ran out (or the file may grow no more): a checkpoint that empties the journal can help.
bool IsOutOfSpace(int rc) { return (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR; }

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A path as an SQLite file URI, for the read-only open flags.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri.push_back(c);
    }
  }
  return uri + "?" + query;
}

// Why the kv table cannot take this store's writes, or empty when it can. A looser table (no NOT
// NULL, a rowid) is fine; an extra required column or a trigger would fail every save.
// SQLite's type affinity of a declared column type, by its rules on the type's name.
enum class Affinity { Integer, Text, Blob, Real, Numeric };
Affinity AffinityOf(std::string declared) {
  for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
  if (has("INT")) return Affinity::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
  if (declared.empty() || has("BLOB")) return Affinity::Blob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
  return Affinity::Numeric;
}

// Whether a column of this affinity gives back what this store writes into column `index`
// (key, type, ivalue, fvalue, svalue): a text key in an integer column, or an integer in a text
// column, is converted on the way in and no longer reads as the value that was saved.
bool KeepsWhatIsWritten(std::size_t index, Affinity affinity) {
  switch (index) {
    case 0:
    case 4: return affinity == Affinity::Text || affinity == Affinity::Blob;
    case 3: return affinity != Affinity::Text;
    default:
      return affinity == Affinity::Integer || affinity == Affinity::Numeric || affinity == Affinity::Blob;
  }
}

std::string SchemaMismatch(sqlite3* db) {
  static constexpr const char* kColumns[] = {"key", "type", "ivalue", "fvalue", "svalue"};
  sqlite3_stmt* info = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &info, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(db);
  std::string problem;
  int found = 0;
  while (problem.empty() && sqlite3_step(info) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    const std::string column = name ? name : "";
    const auto* declaredText = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
    const std::string declared = declaredText ? declaredText : "";
    const bool notNull = sqlite3_column_int(info, 3) != 0;
    const auto known = std::find(std::begin(kColumns), std::end(kColumns), column);
    const auto index = static_cast<std::size_t>(known - std::begin(kColumns));
    if (known == std::end(kColumns)) {
      problem = "the table has a column '" + Printable(column) + "' this store does not write";
    } else if (notNull && index >= 2) {
      problem = "the table's column '" + column + "' refuses empty values";
    } else if (!KeepsWhatIsWritten(index, AffinityOf(declared))) {
      problem = "the table's column '" + column + "' is of type " +
                Printable(declared.empty() ? "none" : declared) + ", which changes the values saved in it";
    } else {
      ++found;
    }
  }
  sqlite3_finalize(info);
  if (problem.empty() && found != static_cast<int>(std::size(kColumns)))
    problem = "the table lacks columns this store writes";
  if (!problem.empty()) return problem;

  sqlite3_stmt* triggers = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'kv'", -1,
                         &triggers, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(db);
  if (sqlite3_step(triggers) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(triggers, 0));
    problem = "the table has a trigger '" + Printable(name ? name : "") + "'";
  }
  sqlite3_finalize(triggers);
  return problem;
}

// The names of the file's tables when it has some but none of this store's: then it is another
// program's database, and writing progress into it would change that program's file. `ours`:
// the file has this store's table.
std::string ForeignTables(sqlite3* db, bool& ours) {
  sqlite3_stmt* tables = nullptr;
  if (sqlite3_prepare_v2(
          db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
          -1, &tables, nullptr) != SQLITE_OK)
    return {};
  std::string names;
  while (sqlite3_step(tables) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    const std::string name = text ? text : "";
    if (name == "kv") ours = true;
    names += (names.empty() ? "'" : ", '") + name + "'";
  }
  sqlite3_finalize(tables);
  return ours ? std::string() : names;
}

}  // namespace

struct KeyValueStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    for (sqlite3_stmt* stmt : {begin, commit, rollback, upsert, erase, eraseAll}) sqlite3_finalize(stmt);
    if (db) sqlite3_close_v2(db);
  }
};

KeyValueStore::KeyValueStore(std::string path) : m_path(std::move(path)) {
  if (m_path.empty()) return;

  const std::filesystem::path parent = std::filesystem::path(m_path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    // A failure here shows up as an open failure, which says what went wrong.
    std::filesystem::create_directories(parent, ec);
  }
  if (IsEmptyFile(m_path))
    Log::Warning("Saved store " + m_path + " is an empty file (0 bytes); starting a fresh store in it");

  std::string reason;
  std::error_code ec;
  // SQLite cannot open a directory and says only that; a directory named like the file is moved
  // aside like a damaged one, so that the session's progress can be saved.
  const bool directory = std::filesystem::is_directory(std::filesystem::symlink_status(m_path, ec));
  if (directory) reason = "a directory stands in its place";
  const OpenResult first = directory ? OpenResult::Damaged : TryOpen(reason);
  if (first == OpenResult::Ok) return;
  if (first == OpenResult::Unusable) {
    Close();
    const bool existed = Exists(m_path) && !IsEmptyFile(m_path);
    std::string readReason;
    const bool locked = m_lockedOut;
    m_lockedOut = false;
    if (OpenReadOnly(readReason)) {
      // A lock may be let go during the session: each explicit save and the last one try again.
      m_lockedOut = locked;
      Log::Error("Saved store " + m_path + " cannot be written (" + reason + "); loaded " +
                 Plural(m_values.size(), "saved key") + " read-only: progress made this session will NOT be saved" +
                 (locked ? " unless the lock is let go before a save" : ""));
    } else if (existed) {
      // Left as it is: it may be intact, and a later run may read it.
      m_readOnly = true;
      Log::Error("Saved store " + m_path + " cannot be written (" + reason + ") nor read (" + readReason +
                 "); it is left untouched and progress made this session will NOT be saved");
    } else {
      Log::Warning("Saved store " + m_path + " cannot be opened (" + reason +
                   "); progress is kept in memory only this session");
    }
    return;
  }

  // Moved while still open: closing first would let SQLite delete or replay the journal beside it.
  std::string movedTo;
  std::string moveReason;
  const bool moved = MoveAside(movedTo, moveReason);
  Close();
  if (!moved) {
    Log::Error("Saved store " + m_path + " is damaged (" + reason + ") and cannot be moved aside (" +
               moveReason + "); progress is kept in memory only this session");
    return;
  }
  std::string freshReason;
  if (TryOpen(freshReason) != OpenResult::Ok) {
    Close();
    m_lockedOut = false;
    Log::Error("Saved store " + m_path + " is damaged (" + reason + "); moved it to " + movedTo +
               " but cannot start a fresh one (" + freshReason + "); progress is kept in memory only");
    return;
  }
  // What the damaged file still gives up comes along; the file itself stays as it was.
  const std::size_t carried = CarryOver(movedTo);
  Log::Error("Saved store " + m_path + " is damaged (" + reason + "); moved it to " + movedTo +
             " and started a fresh one" +
             (carried > 0 ? " with the " + Plural(carried, "saved key") + " still readable in it" : ""));
}

KeyValueStore::~KeyValueStore() {
  if (m_lockedOut && unsavedChanges() > 0) ReopenWritable();
  if (m_readOnly) {
    if (const std::size_t n = unsavedChanges(); n > 0)
      Log::Warning("Saved store " + m_path + " is read-only: " + Plural(n, "change") + " made this session " +
                   (n == 1 ? "was" : "were") + " not saved");
    return;
  }
  if (m_db && unsavedChanges() > 0) {
    std::string reason;
    if (!CommitOrRecover(reason))
      Log::Error("Saved store " + m_path + ": the final save failed (" + reason + "); " +
                 Plural(unsavedChanges(), "change") + (unsavedChanges() == 1 ? " was" : " were") + " not saved");
  }
  Close();
}

const KeyValueStore::Entry* KeyValueStore::Find(std::string_view key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const Entry* e = Find(key);
  return e && e->type == ValueType::Int ? e->intValue : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* e = Find(key);
  return e && e->type == ValueType::Float ? e->floatValue : defaultValue;
}

const std::string& KeyValueStore::GetString(std::string_view key) const {
  static const std::string kEmpty;
  const Entry* e = Find(key);
  return e && e->type == ValueType::String ? e->stringValue : kEmpty;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Entry* e = Find(key);
  return e && e->type == ValueType::String ? e->stringValue : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::string> KeyValueStore::KeysStartingWith(std::string_view prefix) const {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : m_values)
    if (key.starts_with(prefix)) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

KeyValueStore::Entry& KeyValueStore::Slot(std::string_view key, bool& created) {
  auto it = m_values.find(key);
  created = it == m_values.end();
  if (!created) return it->second;
  if (!m_deleted.empty()) {
    // Written again before the deletion reached disk: the upsert alone is enough.
    auto gone = m_deleted.find(key);
    if (gone != m_deleted.end()) m_deleted.erase(gone);
  }
  return m_values.try_emplace(std::string(key)).first->second;
}

void KeyValueStore::MarkDirty(Entry& entry) {
  if (entry.dirty || !TracksChanges()) return;
  entry.dirty = true;
  ++m_dirtyCount;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  bool created = false;
  Entry& e = Slot(key, created);
  if (!created && e.type == ValueType::Int && e.intValue == value) return;
  e.type = ValueType::Int;
  e.intValue = value;
  e.stringValue.clear();
  MarkDirty(e);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Warning("Saved store: NaN for key '" + Printable(key) + "' is not saved; the key keeps its value");
    return;
  }
  bool created = false;
  Entry& e = Slot(key, created);
  // Bitwise, so that -0 replaces 0.
  if (!created && e.type == ValueType::Float &&
      std::bit_cast<std::uint32_t>(e.floatValue) == std::bit_cast<std::uint32_t>(value))
    return;
  e.type = ValueType::Float;
  e.floatValue = value;
  e.stringValue.clear();
  MarkDirty(e);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  bool created = false;
  Entry& e = Slot(key, created);
  if (!created && e.type == ValueType::String && e.stringValue == value) return;
  e.type = ValueType::String;
  e.stringValue.assign(value);
  MarkDirty(e);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it == m_values.end()) return;
  if (it->second.dirty) --m_dirtyCount;
  if (TracksChanges()) m_deleted.insert(it->first);
  m_values.erase(it);
}

void KeyValueStore::DeleteAll() {
  m_values.clear();
  m_deleted.clear();
  m_dirtyCount = 0;
  m_clearAll = TracksChanges();
}

void KeyValueStore::Save() {
  if (m_lockedOut && unsavedChanges() > 0) ReopenWritable();
  m_retryIn = 0;
  Flush();
}

bool KeyValueStore::ReopenWritable() {
  Map session = std::move(m_values);
  m_values = Map();
  std::string reason;
  if (TryOpen(reason) != OpenResult::Ok) {
    Close();
    m_values = std::move(session);
    return false;
  }
  // The file as it is now, this session's changes on top; the next commit writes them.
  if (m_clearAll) m_values.clear();
  for (const std::string& key : m_deleted) m_values.erase(key);
  for (auto& [key, entry] : session)
    if (entry.dirty) m_values.insert_or_assign(key, std::move(entry));
  m_readOnly = false;
  m_lockedOut = false;
  Log::Info("Saved store " + m_path + ": the lock was let go; " + Plural(unsavedChanges(), "change") +
            " made this session will be saved");
  return true;
}

void KeyValueStore::Flush() {
  if (m_dirtyCount == 0 && m_deleted.empty() && !m_clearAll) return;
  if (!m_db) return;
  if (m_retryIn > 0) {
    --m_retryIn;
    return;
  }
  std::string reason;
  if (!CommitOrRecover(reason)) {
    m_retryIn = kRetryFlushes;
    if (!m_flushFailing) {
      m_flushFailing = true;
      Log::Error("Saved store " + m_path + ": cannot save progress (" + reason + "); will retry");
    }
    return;
  }
  if (m_flushFailing) {
    m_flushFailing = false;
    Log::Info("Saved store " + m_path + ": saving works again");
  }
}

bool KeyValueStore::CommitOrRecover(std::string& reason) {
  // The commit's lines in the log file: what a crash may leave either way, then what is on disk.
  const bool journal = Log::HasFile();
  if (journal) JournalChanges("Saving ");
  int rc = Commit(reason);
  if (rc != SQLITE_OK && IsOutOfSpace(rc)) {
    // The journal grows into the last free space and is never emptied while commits fail:
    // copy it into the database, cut it to nothing, and try once more.
    sqlite3_wal_checkpoint_v2(m_db->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    std::string again;
    if ((rc = Commit(again)) != SQLITE_OK) reason = again;
  }
  if (rc != SQLITE_OK) return false;
  if (journal) JournalChanges("Saved ");
  for (auto& [key, e] : m_values) e.dirty = false;
  m_dirtyCount = 0;
  m_deleted.clear();
  m_clearAll = false;
  return true;
}

void KeyValueStore::JournalChanges(std::string_view verb) const {
  std::string line;
  auto start = [&](std::string_view key) {
    line.assign(verb);
    line += Printable(key);
  };
  if (m_clearAll) Log::Debug(std::string(verb) + "all keys deleted");
  for (const std::string& key : m_deleted) {
    start(key);
    line += " deleted";
    Log::Debug(line);
  }
  for (const auto& [key, e] : m_values) {
    if (!e.dirty) continue;
    start(key);
    line += " = ";
    char number[32];
    switch (e.type) {
      case ValueType::Int: line += std::to_string(e.intValue); break;
      case ValueType::Float:
        std::snprintf(number, sizeof number, "%.9gf", static_cast<double>(e.floatValue));
        line += number;
        break;
      case ValueType::String: line += Quoted(e.stringValue); break;
    }
    Log::Debug(line);
  }
}

int KeyValueStore::Commit(std::string& reason) {
  Database& d = *m_db;
  auto fail = [&](int rc) {
    // SQLite's own message names the constraint or the system error; the code's text does not.
    reason = ErrorText(d.db);
    if (!sqlite3_get_autocommit(d.db)) Run(d.rollback);
    return rc;
  };

  int rc = Run(d.begin);
  if (rc != SQLITE_DONE) return fail(rc);
  if (m_clearAll && (rc = Run(d.eraseAll)) != SQLITE_DONE) return fail(rc);
  for (const std::string& key : m_deleted) {
    sqlite3_bind_text(d.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if ((rc = Run(d.erase)) != SQLITE_DONE) return fail(rc);
  }
  for (const auto& [key, e] : m_values) {
    if (!e.dirty) continue;
    sqlite3_bind_text(d.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(d.upsert, 2, static_cast<int>(e.type));
    sqlite3_bind_null(d.upsert, 3);
    sqlite3_bind_null(d.upsert, 4);
    sqlite3_bind_null(d.upsert, 5);
    switch (e.type) {
      case ValueType::Int: sqlite3_bind_int(d.upsert, 3, e.intValue); break;
      case ValueType::Float:
        sqlite3_bind_int64(d.upsert, 3, std::bit_cast<std::uint32_t>(e.floatValue));
        sqlite3_bind_double(d.upsert, 4, e.floatValue);
        break;
      case ValueType::String:
        sqlite3_bind_text(d.upsert, 5, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                          SQLITE_STATIC);
        break;
    }
    if ((rc = Run(d.upsert)) != SQLITE_DONE) return fail(rc);
  }
  if ((rc = Run(d.commit)) != SQLITE_DONE) return fail(rc);
  return SQLITE_OK;
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(std::string& reason) {
  m_db = std::make_unique<Database>();
  Database& d = *m_db;
  m_lockedOut = false;
  auto fail = [&](int rc) {
    reason = d.db ? ErrorText(d.db) : sqlite3_errstr(rc);
    m_lockedOut = IsLock(rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  };
  // A file made now holds nothing to lose: it is laid out without waiting for the disk (six
  // syncs, 5-100 ms at start-up on a busy disk). A crash part-way leaves a file the next start
  // finds damaged and replaces; saves made afterwards sync as any others.
  const bool fresh = !Exists(m_path) || IsEmptyFile(m_path);

  int rc = sqlite3_open_v2(m_path.c_str(), &d.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // Opening itself fails for places we cannot reach, never for damaged content.
    reason = d.db ? sqlite3_errmsg(d.db) : sqlite3_errstr(rc);
    return OpenResult::Unusable;
  }
  sqlite3_busy_timeout(d.db, kBusyTimeoutMs);

  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(d.db, "PRAGMA quick_check(1)", -1, &check, nullptr)) != SQLITE_OK)
    return fail(rc);
  rc = sqlite3_step(check);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = text ? text : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail(rc);
  if (verdict != "ok") {
    reason = "integrity check: " + Printable(verdict, kMaxVerdictInLog);
    return OpenResult::Damaged;
  }

  // A file that is not this store's is judged before anything is written to it, so that it is
  // moved aside exactly as it was (switching it to WAL would rewrite its header).
  bool ours = false;
  if (std::string foreign = ForeignTables(d.db, ours); !foreign.empty()) {
    reason = "it holds another program's tables (" + Printable(foreign, kMaxVerdictInLog) +
             "), not saved progress";
    return OpenResult::Damaged;
  }
  if (std::string mismatch = ours ? SchemaMismatch(d.db) : std::string(); !mismatch.empty()) {
    reason = Printable(mismatch, kMaxVerdictInLog);
    return OpenResult::Damaged;
  }
  // A fresh file is laid out without syncs: there is nothing in it to lose yet.
  if (fresh && (rc = Exec(d.db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
  if ((rc = Exec(d.db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if ((rc = Exec(d.db, kSchema)) != SQLITE_OK) return fail(rc);
  // WAL with FULL sync: a commit is on the disk itself before it returns, so neither the process
  // dying nor the machine losing power takes back progress the game has shown. Commits come with
  // events (a level won, a purchase), not frames, so the one sync each costs well under a frame.
  if ((rc = Exec(d.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, "BEGIN IMMEDIATE", &d.begin)) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, "COMMIT", &d.commit)) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, "ROLLBACK", &d.rollback)) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, kUpsert, &d.upsert)) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, "DELETE FROM kv WHERE key = ?1", &d.erase)) != SQLITE_OK) return fail(rc);
  if ((rc = Prepare(d.db, "DELETE FROM kv", &d.eraseAll)) != SQLITE_OK) return fail(rc);

  // One write of each type, rolled back: a file that refuses writes (read-only, full, locked by
  // another process, a CHECK on the table) is found now, not at every save of the session.
  if ((rc = Run(d.begin)) != SQLITE_DONE) return fail(rc);
  for (int type = 0; type < 3; ++type) {
    sqlite3_bind_text(d.upsert, 1, kProbeKey, -1, SQLITE_STATIC);
    sqlite3_bind_int(d.upsert, 2, type);
    sqlite3_bind_null(d.upsert, 3);
    sqlite3_bind_null(d.upsert, 4);
    sqlite3_bind_null(d.upsert, 5);
    if (type == 0) sqlite3_bind_int(d.upsert, 3, 1);
    if (type == 1) {
      sqlite3_bind_int64(d.upsert, 3, 0);
      sqlite3_bind_double(d.upsert, 4, 0.0);
    }
    if (type == 2) sqlite3_bind_text(d.upsert, 5, "", 0, SQLITE_STATIC);
    if ((rc = Run(d.upsert)) != SQLITE_DONE) {
      reason = ErrorText(d.db);
      m_lockedOut = IsLock(rc);
      Run(d.rollback);
      return (rc & 0xff) == SQLITE_CONSTRAINT ? OpenResult::Damaged : OpenResult::Unusable;
    }
  }
  Run(d.rollback);

  if ((rc = Load(reason)) != SQLITE_OK) {
    m_values.clear();
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

bool KeyValueStore::OpenReadOnly(std::string& reason) {
  if (!Exists(m_path)) {
    reason = "no file";
    return false;
  }
  // Read-only first; a file whose lock another process holds is read as it lies on disk.
  for (const char* query : {"mode=ro", "immutable=1"}) {
    m_db = std::make_unique<Database>();
    const std::string uri = FileUri(m_path, query);
    int rc = sqlite3_open_v2(uri.c_str(), &m_db->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(m_db->db, kBusyTimeoutMs);
      rc = Load(reason);
    } else {
      reason = m_db->db ? sqlite3_errmsg(m_db->db) : sqlite3_errstr(rc);
    }
    Close();
    if (rc == SQLITE_OK) {
      m_readOnly = true;
      return true;
    }
    m_values.clear();
  }
  return false;
}

int KeyValueStore::Load(std::string& reason) {
  std::size_t skipped = 0;
  std::string firstSkip;
  const int rc = ReadRows(*m_db, m_values, false, skipped, firstSkip, reason);
  if (rc == SQLITE_OK && skipped > 0) {
    Log::Warning("Saved store " + m_path + ": skipped " + std::to_string(skipped) + " unreadable row" +
                 (skipped == 1 ? "" : "s") + " (first: " + firstSkip + "); the rest loaded");
  }
  return rc;
}

int KeyValueStore::ReadRows(Database& d, Map& into, bool keepPartial, std::size_t& skipped,
                            std::string& firstSkip, std::string& reason) {
  sqlite3_stmt* select = nullptr;
  sqlite3* db = d.db;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, svalue FROM kv", -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    return rc;
  }

  auto skip = [&](std::string why) {
    if (skipped++ == 0) firstSkip = std::move(why);
  };

  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
      skip("a row without a text key");
      continue;
    }
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!keyText) {  // a damaged file can fail to give up a value it lists
      skip("an unreadable key");
      continue;
    }
    const std::string_view key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    const std::string shown = "key '" + Printable(key) + "'";
    if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      skip(shown + " has no type");
      continue;
    }
    const sqlite3_int64 type = sqlite3_column_int64(select, 1);
    Entry entry;
    if (type == static_cast<int>(ValueType::Int)) {
      const sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (sqlite3_column_type(select, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
          v > std::numeric_limits<int>::max()) {
        skip(shown + " has no 32-bit integer");
        continue;
      }
      entry.type = ValueType::Int;
      entry.intValue = static_cast<int>(v);
    } else if (type == static_cast<int>(ValueType::Float)) {
      const int columnType = sqlite3_column_type(select, 3);
      const double v = sqlite3_column_double(select, 3);
      if ((columnType != SQLITE_FLOAT && columnType != SQLITE_INTEGER) ||
          (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())) {
        skip(shown + " has no float");
        continue;
      }
      entry.type = ValueType::Float;
      entry.floatValue = static_cast<float>(v);
      // The exact bits when they agree with the value: -0.0 stays -0.0.
      if (sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 bits = sqlite3_column_int64(select, 2);
        if (bits >= 0 && bits <= std::numeric_limits<std::uint32_t>::max()) {
          const float exact = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
          if (exact == entry.floatValue) entry.floatValue = exact;
        }
      }
    } else if (type == static_cast<int>(ValueType::String)) {
      if (sqlite3_column_type(select, 4) != SQLITE_TEXT) {
        skip(shown + " has no text");
        continue;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 4));
      if (!text) {
        skip(shown + " has unreadable text");
        continue;
      }
      entry.type = ValueType::String;
      entry.stringValue.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 4)));
    } else {
      skip(shown + " has unknown type " + std::to_string(type));
      continue;
    }
    into.insert_or_assign(std::string(key), std::move(entry));
  }
  if (rc != SQLITE_DONE && !keepPartial) {
    reason = sqlite3_errmsg(db);
    sqlite3_finalize(select);
    return rc;
  }
  sqlite3_finalize(select);
  return SQLITE_OK;
}

std::size_t KeyValueStore::CarryOver(const std::string& damaged) {
  // Read as it lies, without writing to it; a file that cannot be opened gives nothing.
  Map rows;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    Database d;
    const std::string uri = FileUri(damaged, query);
    if (sqlite3_open_v2(uri.c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      continue;
    // Lets SQLite read a file shorter than its header says (it refuses a truncated file otherwise).
    Exec(d.db, "PRAGMA writable_schema=ON");
    std::size_t skipped = 0;
    std::string firstSkip;
    std::string reason;
    ReadRows(d, rows, true, skipped, firstSkip, reason);
    if (!rows.empty()) break;
  }
  for (auto& [key, entry] : rows) {
    if (m_values.contains(key)) continue;
    Entry& slot = m_values.try_emplace(key, std::move(entry)).first->second;
    slot.dirty = false;
    MarkDirty(slot);
  }
  std::string reason;
  if (!rows.empty()) CommitOrRecover(reason);  // a failure is retried by the next flush
  return rows.size();
}

void KeyValueStore::Close() { m_db.reset(); }

bool KeyValueStore::MoveAside(std::string& movedTo, std::string& reason) const {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);

  std::string target = m_path + ".corrupt-" + stamp;
  for (int n = 2; Exists(target) && n < 1000; ++n)
    target = m_path + ".corrupt-" + stamp + "-" + std::to_string(n);

  if (std::rename(m_path.c_str(), target.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = m_path + suffix;
    if (!Exists(side)) continue;
    // A stale journal left beside the fresh file would be replayed into it, so drop it if it won't move.
    if (std::rename(side.c_str(), (target + suffix).c_str()) != 0) std::remove(side.c_str());
  }
  movedTo = target;
  return true;
}

}  // namespace engine
