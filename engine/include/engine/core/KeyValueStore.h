#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// Saved progress: 32-bit integers, floats and text by key, read from memory and written behind
/// to an SQLite database (WAL) on Flush.
class KeyValueStore {
 public:
  /// Opens or creates the database at `path`; an empty path keeps everything in memory only.
  /// A damaged database, or one whose table this store cannot write, is moved aside to
  /// `<path>.corrupt-<time>` and a fresh one started. A database that cannot be written (read-only
  /// directory or file system, full disk, another process holding its lock) is loaded read-only:
  /// what was saved is there, and nothing of this session is saved. Each case logs one line.
  explicit KeyValueStore(std::string path);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// A key holding another type reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// Empty when the key is missing or holds another type; valid until the key is next written.
  const std::string& GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;

  /// Setting a key of another type replaces it with the new type.
  void SetInt(std::string_view key, int value);
  /// NaN is refused with a log line (SQLite cannot keep it); the key keeps its value.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  /// True for a key of any type.
  bool HasKey(std::string_view key) const;
  /// The keys of any type that begin with `prefix`, sorted.
  std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Commits every dirty key and deletion in one transaction; nothing to do costs a branch.
  /// A failed commit logs once and keeps the changes dirty; after a failure the end-of-frame flushes
  /// wait out kRetryFlushes calls before trying again, so a locked file cannot stall every frame.
  /// A commit that fails for want of space empties the journal into the database and tries again.
  /// While the log has a file, a commit writes a debug line per change before it ("Saving KEY =
  /// VALUE", "Saving KEY deleted", "Saving all keys deleted") and the same lines with "Saved" once
  /// it is on disk: ints in decimal, floats as "%.9g" with an "f", text quoted with C escapes.
  void Flush();
  /// Flush that tries at once, even while waiting out a failure. A store loaded read-only because
  /// another process held the file's lock first tries to open it for writing again (as does the
  /// destructor), so a lock let go during the session costs none of its progress.
  void Save();

  static constexpr int kRetryFlushes = 60;

  const std::string& path() const { return m_path; }
  /// True when changes reach the file.
  bool persistent() const { return m_db != nullptr; }
  /// True when the file's values were loaded but this session's changes are not saved.
  bool readOnly() const { return m_readOnly; }
  /// Keys written and deleted (a wipe counts as one) that are not on disk yet.
  std::size_t unsavedChanges() const { return m_dirtyCount + m_deleted.size() + (m_clearAll ? 1 : 0); }
  /// Number of keys held.
  std::size_t size() const { return m_values.size(); }

 private:
  enum class ValueType : std::uint8_t { Int = 0, Float = 1, String = 2 };

  struct Entry {
    ValueType type = ValueType::Int;
    bool dirty = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  enum class OpenResult { Ok, Damaged, Unusable };
  struct Database;

  const Entry* Find(std::string_view key) const;
  Entry& Slot(std::string_view key, bool& created);
  void MarkDirty(Entry& entry);
  /// Whether changes are counted: the store has a file, writable or not.
  bool TracksChanges() const { return m_db != nullptr || m_readOnly; }

  /// Leaves the connection open on failure; the caller closes it.
  OpenResult TryOpen(std::string& reason);
  /// Loads the file without writing to it; false when it cannot be read either.
  bool OpenReadOnly(std::string& reason);
  int Load(std::string& reason);  // an SQLite result code
  /// Reads the kv table of `d` into `into`; with `keepPartial`, a read that fails part way keeps
  /// the rows read before the failure and counts as done.
  static int ReadRows(Database& d, Map& into, bool keepPartial, std::size_t& skipped, std::string& firstSkip,
                      std::string& reason);
  /// The rows still readable in the damaged file moved to `damaged`, saved into this fresh store
  /// (keys it already holds win); their number.
  std::size_t CarryOver(const std::string& damaged);
  void Close();
  bool MoveAside(std::string& movedTo, std::string& reason) const;
  /// An SQLite result code; SQLITE_OK when every change reached the file.
  int Commit(std::string& reason);
  bool CommitOrRecover(std::string& reason);
  /// Opens the file for writing again after another process's lock kept it read-only; the
  /// session's changes stay unsaved changes. False (still read-only) while it cannot.
  bool ReopenWritable();
  /// The pending changes as debug lines, each opened by `verb`.
  void JournalChanges(std::string_view verb) const;

  std::string m_path;
  Map m_values;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> m_deleted;
  std::size_t m_dirtyCount = 0;
  bool m_clearAll = false;
  bool m_flushFailing = false;
  bool m_readOnly = false;
  bool m_lockedOut = false;  // read-only because another process held the lock
  int m_retryIn = 0;
  std::unique_ptr<Database> m_db;
};

}  // namespace engine
