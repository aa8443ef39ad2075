// Arbitrary bytes through the XML reader, for every wire type: the first byte picks
// the type, the rest is the document. A record read from XML is printed as JSON by the
// facade, so it must also survive being written out and read back.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/wire_records.h"

namespace {

using namespace omx;

template <class T>
void ReadXML(std::string_view data) {
  T value{};
  const errors::Error err = UnmarshalXML(data, value);
  if (err) {
    (void)MarshalIndentJSON(value);
    return;
  }
  fuzzing::CheckJSONRoundTrip(std::move(value));
}

using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
#define OMX_FUZZ_READER(T) &ReadXML<T>,
    OMX_CODEC_TYPES(OMX_FUZZ_READER)
#undef OMX_FUZZ_READER
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pick = data[0] % std::size(kReaders);
  kReaders[pick](std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
