// ParseColor over UTF-8 and UTF-16 text: every result is a colour with channels in 0..1, and the
// two forms of one ASCII text give the same colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "tools/TarnTools.h"

using skyfare::fuzz::Require;

namespace {

void RequireChannels(const engine::Color& c) {
  for (const float v : {c.r, c.g, c.b, c.a}) Require(v >= 0.0f && v <= 1.0f, "a channel outside 0..1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = skyfare::fuzz::Text(data, size);
  const engine::Color fromUtf8 = Vesk::TarnTools::ParseColor(text);
  RequireChannels(fromUtf8);

  bool ascii = true;
  std::u16string units;
  for (const char c : text) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  if (ascii) Require(Vesk::TarnTools::ParseColor(units) == fromUtf8, "UTF-8 and UTF-16 disagree on ASCII text");

  // The same bytes read as UTF-16 code units, lone surrogates and all.
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  RequireChannels(Vesk::TarnTools::ParseColor(wide));
  return 0;
}
