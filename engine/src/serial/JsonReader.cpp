/*
 * Reads JSON content strictly and reports each problem as a JsonError that names the source and
 * the place. LoadFile supplies the text; Read parses all of it and then hands the root to a
 * visitor. The visitor descends through Member and Items, which wrap each value in a node on the
 * stack linked to its parent. Those links are followed only on an error, to build the path, so
 * nodes are valid just during their visit.
 */
#include "engine/serial/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

namespace engine::detail::json {

namespace {

using nlohmann::json;
using serial::InNode;
using serial::Visit;

// Content files are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// Longest value text shown in an error, in bytes, the dots included.
constexpr std::size_t kMaxShown = 40;

// Says what was there instead of what was expected. Objects and arrays are named by kind, since
// their text could be very long.
std::string Found(const json& value) {
  switch (value.type()) {
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array of " + std::to_string(value.size()) + " items";
    case json::value_t::null: return "null";
    default: break;
  }
  // By default dump throws on invalid UTF-8; replacing the bad bytes keeps one error from raising
  // another.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  // A text of 50 bytes becomes its first 37 and "...", 40 in all.
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown - 3) + "...";
  return text;
}

/// A value of the document with the way to it, kept on the stack while a record is read.
class JsonIn final : public InNode {
 public:
  JsonIn(const json& value, std::string_view source) : m_value(value), m_source(source) {}
  // Parent and name are held by address, not copied, so both must outlive the child. Member and
  // Items see to it by making the child a local.
  JsonIn(const json& value, const JsonIn& parent, std::string_view name)
      : m_value(value), m_source(parent.m_source), m_parent(&parent), m_name(name) {}
  JsonIn(const json& value, const JsonIn& parent, std::size_t index)
      : m_value(value), m_source(parent.m_source), m_parent(&parent), m_index(index) {}

  bool ReadBool() const override {
    // Fail throws, so get is reached only with the right type; the other readers rely on this too.
    if (!m_value.is_boolean()) Fail("true or false");
    return m_value.get<bool>();
  }
  long long ReadSigned(long long min, long long max) const override {
    // The parser stores integers without a minus sign as unsigned. They get their own branch,
    // since a value above the signed range would wrap if read as signed.
    if (m_value.is_number_unsigned()) {
      const auto v = m_value.get<unsigned long long>();
      // max < 0 must come first: cast to unsigned, a max of -1 becomes the largest value and would
      // let 5 through.
      if (max < 0 || v > static_cast<unsigned long long>(max)) FailRange(min, max);
      return static_cast<long long>(v);
    }
    // 3.0 is refused as well, as is an integer too large for 64 bits, which the parser turns into
    // floating point.
    if (!m_value.is_number_integer()) Fail("an integer");
    const auto v = m_value.get<long long>();
    if (v < min || v > max) FailRange(min, max);
    return v;
  }
  unsigned long long ReadUnsigned(unsigned long long max) const override {
    if (!m_value.is_number_integer()) Fail("an integer");
    // A negative integer passes the test above and ends here, so -1 is told the range while 1.5 is
    // told to be an integer.
    if (!m_value.is_number_unsigned() || m_value.get<unsigned long long>() > max)
      Fail("an integer in 0.." + std::to_string(max));
    return m_value.get<unsigned long long>();
  }
  float ReadFloat() const override {
    const double v = ReadNumber();
    // Checked before the cast, because converting a double beyond float range is undefined: 1e39
    // is refused. The negated form refuses NaN too.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) Fail("a number in float range");
    return static_cast<float>(v);
  }
  double ReadDouble() const override { return ReadNumber(); }
  std::string ReadText() const override {
    if (!m_value.is_string()) Fail("a string");
    return m_value.get<std::string>();
  }
  bool IsNull() const override { return m_value.is_null(); }

  // Accepts an object only. listItems just shapes the message, so a caller that also takes the
  // array form must ask IsList first.
  void BeginRecord(std::size_t listItems) const override {
    if (m_value.is_object()) return;
    Fail(listItems ? "an object or an array of " + std::to_string(listItems) + " numbers" : "an object");
  }
  // An absent member gives false without a visit, which leaves the choice between a default and
  // Missing to the caller.
  bool Member(std::string_view name, Visit<const InNode> visit) const override {
    const auto it = m_value.find(name);
    if (it == m_value.end()) return false;
    const JsonIn child(*it, *this, name);
    visit(child);
    return true;
  }
  // Refuses the first member that is not in names, so a misspelt optional member is an error and
  // not silently ignored.
  void EndRecord(const std::string_view* names, std::size_t count) const override {
    for (const auto& [key, value] : m_value.items()) {
      bool known = false;
      for (std::size_t i = 0; i < count && !known; ++i) known = names[i] == key;
      if (known) continue;
      std::string expected;
      for (std::size_t i = 0; i < count; ++i) expected += (i ? ", " : "") + std::string(names[i]);
      // Made only for its path, so that the message points at the unknown member and not at the
      // record around it.
      const JsonIn child(value, *this, std::string_view(key));
      child.Throw("unknown member; expected one of: " + expected);
    }
  }
  [[noreturn]] void Missing(std::string_view name) const override {
    Throw("missing required member \"" + std::string(name) + "\"");
  }

  bool IsList() const override { return m_value.is_array(); }
  std::size_t ListSize() const override {
    if (!m_value.is_array()) Fail("an array");
    return m_value.size();
  }
  // Doesn't check the type: iterating an object would visit its values, so IsList or ListSize has
  // to come first.
  void Items(Visit<const InNode> visit) const override {
    std::size_t index = 0;
    for (const json& item : m_value) {
      const JsonIn child(item, *this, index++);
      visit(child);
    }
  }
  [[noreturn]] void BadListSize(std::size_t min, std::size_t max) const override {
    Fail(min == max ? "an array of " + std::to_string(min) + " numbers"
                    : "an array of " + std::to_string(min) + " to " + std::to_string(max) + " numbers");
  }

 private:
  double ReadNumber() const {
    if (!m_value.is_number()) Fail("a number");
    const double v = m_value.get<double>();
    if (!std::isfinite(v)) Fail("a finite number");
    return v;
  }

  // Built from the root down, such as "enemies[2].speed"; the root itself adds nothing.
  std::string Path() const {
    if (!m_parent) return {};
    std::string path = m_parent->Path();
    // Tests the pointer, not the length: an index node has a null view, while a member named "" is
    // still a member.
    if (m_name.data()) {
      if (!path.empty()) path += '.';
      path += m_name;
    } else {
      path += "[" + std::to_string(m_index) + "]";
    }
    return path;
  }

  [[noreturn]] void FailRange(long long min, long long max) const {
    Fail("an integer in " + std::to_string(min) + ".." + std::to_string(max));
  }
  [[noreturn]] void Fail(const std::string& expected) const {
    Throw("expected " + expected + ", found " + Found(m_value));
  }
  [[noreturn]] void Throw(const std::string& what) const {
    const std::string path = Path();
    throw JsonError(std::string(m_source) + ": " + (path.empty() ? std::string() : path + ": ") + what);
  }

  const json& m_value;
  std::string_view m_source;
  // Null in the root only, which is where Path stops.
  const JsonIn* m_parent = nullptr;
  std::string_view m_name{};
  std::size_t m_index = 0;
};

// nlohmann's own text starts with its exception id and the place; the place we say ourselves.
std::string ParseReason(const json::parse_error& e) {
  std::string what = e.what();
  const auto column = what.find("column ");
  if (column != std::string::npos) {
    const auto colon = what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  return what;
}

void LineAndColumn(std::string_view text, std::size_t byte, std::size_t& line, std::size_t& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

json Parse(std::string_view text, std::string_view source) {
  // The parser keeps the last of two members with one name; content with both is a mistake.
  std::vector<std::set<std::string>> open;
  auto checkDuplicates = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      open.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == json::parse_event_t::key && !open.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!open.back().insert(key).second)
        throw JsonError(std::string(source) + ": member \"" + key + "\" appears twice in one object");
    }
    // False would drop the value from the document.
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), checkDuplicates);
  } catch (const json::parse_error& e) {
    std::size_t line = 0;
    std::size_t column = 0;
    LineAndColumn(text, e.byte, line, column);
    throw JsonError(std::string(source) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": " + ParseReason(e));
  } catch (const json::out_of_range& e) {
    // A number past double range ("1e999"). nlohmann gives no place, so the number is looked up.
    const std::string what = e.what();
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    // The text between the first and last quote. With no quotes, or just one, open < close is
    // false and the number stays empty, so no place is given.
    const std::string number = open < close ? what.substr(open + 1, close - open - 1) : std::string();
    const auto at = number.empty() ? std::string_view::npos : text.find(number);
    std::string place;
    if (at != std::string_view::npos) {
      std::size_t line = 0;
      std::size_t column = 0;
      // find counts from 0 and LineAndColumn from 1.
      LineAndColumn(text, at + 1, line, column);
      place = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }
    throw JsonError(std::string(source) + ": " + place + "the number " + number + " is out of range");
  } catch (const json::exception& e) {
    // Anything else the parser throws is still a file that cannot be read, never a crash.
    throw JsonError(std::string(source) + ": " + e.what());
  }
}

}  // namespace

void Read(std::string_view text, std::string_view source, Visit<const InNode> read) {
  // Parsed in full before the visitor runs, so a syntax error is reported before anything is read.
  // The document ends with this call, and the visitor must not keep references into it.
  const json document = Parse(text, source);
  const JsonIn root(document, source);
  read(root);
}

std::string LoadFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw JsonError(name + ": is a directory, not a content file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw JsonError(name + ": cannot be opened: " + std::strerror(errno));
  // Read in pieces up to the cap, so a device or a pipe that never ends is refused too.
  std::string text;
  char buffer[16384];
  // A short last read fails but still delivers bytes, which the gcount test keeps; the next read
  // delivers none and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes)
      throw JsonError(name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB; not a content file");
  }
  // The end of the file doesn't set bad, only a real read error does. An empty file is returned as
  // empty text, which Read then refuses as invalid JSON.
  if (in.bad()) throw JsonError(name + ": read failed: " + std::strerror(errno));
  return text;
}

}  // namespace engine::detail::json
