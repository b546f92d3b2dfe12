#include "engine/serial/XmlSerializer.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Object.h"

namespace engine::detail::xml {

namespace {

// Without parse_eol a carriage return inside a string survives the round trip; a string made only
// of whitespace is kept when it is the element's whole content.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

bool IsNameChar(char c, bool first) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string Path(pugi::xml_node node) {
  std::string path;
  for (; node && node.type() == pugi::node_element; node = node.parent())
    path.insert(0, "/" + std::string(node.name()));
  return path;
}

std::string_view Trimmed(const std::string& text) {
  std::string_view v(text);
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = v.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = v.find_last_not_of(kSpace);
  return v.substr(first, last - first + 1);
}

[[noreturn]] void ThrowBadValue(pugi::xml_node node, std::string_view text, std::string_view expected) {
  throw XmlError("XML value '" + std::string(text) + "' at " + Path(node) + " is not " +
                 std::string(expected));
}

template <class F>
void WriteNumber(pugi::xml_node node, F value) {
  if (std::isnan(value)) return WriteText(node, "NaN");
  if (std::isinf(value)) return WriteText(node, value < 0 ? "-INF" : "INF");
  char buffer[64];
  // Shortest text that reads back to the same bits.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  WriteText(node, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

template <class F>
F ReadNumber(pugi::xml_node node, std::string_view expected) {
  const std::string text = ReadText(node);
  const std::string_view v = Trimmed(text);
  F value{};
  const auto result = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || result.ec != std::errc{} || result.ptr != v.data() + v.size())
    ThrowBadValue(node, text, expected);
  return value;
}

}  // namespace

std::string RootName(const std::type_info& type) {
  std::string name = SimpleTypeName(type);
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!IsNameChar(name[i], i == 0)) name[i] = '_';
  return name.empty() ? std::string("Object") : name;
}

void Save(const pugi::xml_document& doc, std::ostream& out) {
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  if (!out) throw XmlError("XML document could not be written to the stream");
}

void Load(pugi::xml_document& doc, std::istream& in) {
  const pugi::xml_parse_result result = doc.load(in, kParseOptions, pugi::encoding_utf8);
  if (!result)
    throw XmlError("Malformed XML at offset " + std::to_string(result.offset) + ": " + result.description());
}

pugi::xml_node Root(const pugi::xml_document& doc, const std::string& name) {
  pugi::xml_node root = doc.document_element();
  if (name != root.name())
    throw XmlError("XML root element <" + std::string(root.name()) + "> was not expected; wanted <" + name +
                   ">");
  return root;
}

void WriteText(pugi::xml_node node, std::string_view text) {
  node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}
void WriteBool(pugi::xml_node node, bool value) { WriteText(node, value ? "true" : "false"); }
void WriteSigned(pugi::xml_node node, long long value) { WriteText(node, std::to_string(value)); }
void WriteUnsigned(pugi::xml_node node, unsigned long long value) { WriteText(node, std::to_string(value)); }
void WriteFloat(pugi::xml_node node, float value) { WriteNumber(node, value); }
void WriteDouble(pugi::xml_node node, double value) { WriteNumber(node, value); }

std::string ReadText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node part : node.children())
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  return text;
}

bool ReadBool(pugi::xml_node node) {
  const std::string text = ReadText(node);
  const std::string_view v = Trimmed(text);
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  ThrowBadValue(node, text, "a bool");
}

long long ReadSigned(pugi::xml_node node, long long min, long long max) {
  const auto value = ReadNumber<long long>(node, "an integer");
  if (value < min || value > max) ThrowBadValue(node, ReadText(node), "in range for its field");
  return value;
}

unsigned long long ReadUnsigned(pugi::xml_node node, unsigned long long max) {
  const auto value = ReadNumber<unsigned long long>(node, "an unsigned integer");
  if (value > max) ThrowBadValue(node, ReadText(node), "in range for its field");
  return value;
}

float ReadFloat(pugi::xml_node node) { return ReadNumber<float>(node, "a number"); }
double ReadDouble(pugi::xml_node node) { return ReadNumber<double>(node, "a number"); }

}  // namespace engine::detail::xml
