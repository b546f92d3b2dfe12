/*
 * Turns objects into an XML tree and back, by way of visitors that call the node adapters here.
 * Save builds a whole pugixml document through XmlOut and then prints it; Load parses the stream,
 * checks the root element's name and lets the reader pull values through XmlIn. Both adapters are
 * thin handles into a document that Save or Load owns, so they must not outlive that call.
 * Failures raised here surface as XmlError, with an element path where a node is known.
 */
#include "engine/serial/XmlSerializer.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Object.h"

namespace engine::detail::xml {

namespace {

using serial::InNode;
using serial::OutNode;
using serial::Visit;

// Without parse_eol a carriage return inside a string survives the round trip; a string made only
// of whitespace is kept when it is the element's whole content.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
// The writer and both list readers share this name; changing it makes lists in existing files read
// as empty.
constexpr const char* kItem = "item";

bool IsNameChar(char c, bool first) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Makes a legal element name: Foo<int> becomes Foo_int_, and a leading digit also turns into an
// underscore. Save and Load must both use it, or the root check in Load fails.
std::string RootName(const std::type_info& type) {
  std::string name = SimpleTypeName(type);
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!IsNameChar(name[i], i == 0)) name[i] = '_';
  return name.empty() ? std::string("Object") : name;
}

// Climbs to the document node, which is not an element and ends the loop, giving for example
// /Scene/items/item. List positions are not part of the path.
std::string Path(pugi::xml_node node) {
  std::string path;
  for (; node && node.type() == pugi::node_element; node = node.parent())
    path.insert(0, "/" + std::string(node.name()));
  return path;
}

// The result points into the given string, so that string must stay alive while the view is used.
// Text of only spaces gives an empty view.
std::string_view Trimmed(const std::string& text) {
  std::string_view v(text);
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = v.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = v.find_last_not_of(kSpace);
  return v.substr(first, last - first + 1);
}

class XmlOut final : public OutNode {
 public:
  explicit XmlOut(pugi::xml_node node) : m_node(node) {}

  void WriteText(std::string_view text) override {
    // XML has no way to hold U+0000; written as C text the string would end there without a word.
    if (text.find('\0') != std::string_view::npos)
      throw XmlError("the text at " + Path(m_node) + " holds a NUL character, which XML cannot hold");
    // set_value wants a terminated C string, which a string_view does not promise, hence the copy.
    m_node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  }
  void WriteBool(bool value) override { WriteText(value ? "true" : "false"); }
  void WriteSigned(long long value) override { WriteText(std::to_string(value)); }
  void WriteUnsigned(unsigned long long value) override { WriteText(std::to_string(value)); }
  void WriteFloat(float value) override { WriteNumber(value); }
  void WriteDouble(double value) override { WriteNumber(value); }
  void Member(std::string_view name, Visit<OutNode> visit) override {
    XmlOut child(m_node.append_child(std::string(name).c_str()));
    visit(child);
  }
  void Item(Visit<OutNode> visit) override {
    XmlOut child(m_node.append_child(kItem));
    visit(child);
  }

 private:
  template <class F>
  void WriteNumber(F value) {
    // from_chars ignores case for these words, so ReadNumber takes NaN, INF and -INF back without
    // a special case.
    if (std::isnan(value)) return WriteText("NaN");
    if (std::isinf(value)) return WriteText(value < 0 ? "-INF" : "INF");
    char buffer[64];
    // Shortest text that reads back to the same bits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }

  pugi::xml_node m_node;
};

class XmlIn final : public InNode {
 public:
  explicit XmlIn(pugi::xml_node node) : m_node(node) {}

  // Joins all direct text and CDATA parts, since a comment or CDATA section splits the text:
  // 12<!-- x -->3 reads as 123. Child elements are skipped.
  std::string ReadText() const override {
    std::string text;
    for (pugi::xml_node part : m_node.children())
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
    return text;
  }
  bool ReadBool() const override {
    const std::string text = ReadText();
    const std::string_view v = Trimmed(text);
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    BadValue(text, "a bool");
  }
  long long ReadSigned(long long min, long long max) const override {
    // Parsing uses the widest type, then the field's own limits apply: 200 parses, but is refused
    // for a field whose max is 127.
    const auto value = ReadNumber<long long>("an integer");
    if (value < min || value > max) BadValue(ReadText(), "in range for its field");
    return value;
  }
  unsigned long long ReadUnsigned(unsigned long long max) const override {
    // from_chars takes no minus sign for unsigned types, so -1 is an error instead of wrapping to
    // a huge value.
    const auto value = ReadNumber<unsigned long long>("an unsigned integer");
    if (value > max) BadValue(ReadText(), "in range for its field");
    return value;
  }
  float ReadFloat() const override { return ReadNumber<float>("a number"); }
  double ReadDouble() const override { return ReadNumber<double>("a number"); }

  // Members are found by name, so nothing has to be prepared or counted.
  void BeginRecord(std::size_t) const override {}
  bool Member(std::string_view name, Visit<const InNode> visit) const override {
    // The first child of that name is used; further ones are ignored. An absent child is reported
    // as false, leaving the caller to decide whether that is an error.
    pugi::xml_node child = m_node.child(std::string(name).c_str());
    if (!child) return false;
    const XmlIn in(child);
    visit(in);
    return true;
  }
  [[noreturn]] void Missing(std::string_view name) const override {
    throw XmlError("XML element <" + std::string(name) + "> is missing at " + Path(m_node));
  }

  // Items are child elements; text is never a list of numbers here.
  bool IsList() const override { return false; }
  std::size_t ListSize() const override {
    std::size_t n = 0;
    // Must filter exactly as Items does, so that the count matches the number of visits.
    for (pugi::xml_node item : m_node.children(kItem)) {
      (void)item;
      ++n;
    }
    return n;
  }
  void Items(Visit<const InNode> visit) const override {
    for (pugi::xml_node item : m_node.children(kItem)) {
      const XmlIn in(item);
      visit(in);
    }
  }
  [[noreturn]] void BadListSize(std::size_t min, std::size_t max) const override {
    throw XmlError("XML list at " + Path(m_node) + " needs " + std::to_string(min) + " to " +
                   std::to_string(max) + " items");
  }

 private:
  [[noreturn]] void BadValue(std::string_view text, std::string_view expected) const {
    throw XmlError("XML value '" + std::string(text) + "' at " + Path(m_node) + " is not " +
                   std::string(expected));
  }

  template <class F>
  F ReadNumber(std::string_view expected) const {
    const std::string text = ReadText();
    const std::string_view v = Trimmed(text);
    F value{};
    const auto result = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole trimmed text has to be consumed: 12abc fails, and so does 3.5 read as an integer,
    // because parsing stops at the point.
    if (v.empty() || result.ec != std::errc{} || result.ptr != v.data() + v.size()) BadValue(text, expected);
    return value;
  }

  pugi::xml_node m_node;
};

}  // namespace

void Save(std::ostream& out, const std::type_info& type, Visit<OutNode> write) {
  pugi::xml_document doc;
  XmlOut root(doc.append_child(RootName(type).c_str()));
  // The tree is complete before anything is printed, so an exception from the visitor leaves the
  // stream untouched.
  write(root);
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  if (!out) throw XmlError("XML document could not be written to the stream");
}

void Load(std::istream& in, const std::type_info& type, Visit<const InNode> read) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load(in, kParseOptions, pugi::encoding_utf8);
  if (!result)
    throw XmlError("Malformed XML at offset " + std::to_string(result.offset) + ": " + result.description());
  const std::string name = RootName(type);
  pugi::xml_node root = doc.document_element();
  // Checked before any member is read, so a file of another type is refused before the reader can
  // change its target.
  if (name != root.name())
    throw XmlError("XML root element <" + std::string(root.name()) + "> was not expected; wanted <" + name +
                   ">");
  const XmlIn node(root);
  read(node);
}

}  // namespace engine::detail::xml
