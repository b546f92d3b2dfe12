// The XML reader: any text is a record or an XmlError, never a crash or undefined behaviour (an
// enum outside its range, a number outside its field), and what it reads writes and reads back
// to the same document. The root element picks the record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AllKinds.h"
#include "FuzzSupport.h"
#include "engine/serial/XmlSerializer.h"
#include "game/city/CityLayout.h"
#include "game/levels/CityLevels.h"
#include "game/vehicles/VehicleCatalog.h"

using engine::XmlError;
using engine::XmlSerializer;
using skyfare::fuzz::Require;

namespace {

template <class T>
void RoundTrip(std::string_view text) {
  T first;
  try {
    first = XmlSerializer::FromString<T>(text);
  } catch (const XmlError&) {
    return;
  }
  const std::string written = XmlSerializer::ToString(first);
  try {
    Require(XmlSerializer::ToString(XmlSerializer::FromString<T>(written)) == written,
            "a record read from XML does not read back the same");
  } catch (const XmlError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    skyfare::fuzz::Fail("what the serialiser wrote it cannot read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skyfare::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = skyfare::fuzz::Text(data, size);
  RoundTrip<skyfare::fuzz::AllKinds>(text);
  RoundTrip<Vesk::VehicleCatalog>(text);
  RoundTrip<Vesk::CityLayout>(text);
  RoundTrip<Vesk::CityLevelsFile>(text);
  return 0;
}
