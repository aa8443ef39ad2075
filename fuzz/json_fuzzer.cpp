// Arbitrary bytes through the JSON reader, for every wire type: the first byte picks
// the type, the rest is the document. Whatever reads without error must also survive
// being written out (as the facade prints it) and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/wire_records.h"

namespace {

using namespace omx;

template <class T>
void ReadJSON(std::string_view data) {
  T value{};
  const errors::Error err = UnmarshalJSON(data, value);
  if (err) {
    // A partly filled record must still be printable.
    (void)MarshalIndentJSON(value);
    return;
  }
  fuzzing::CheckJSONRoundTrip(std::move(value));
}

using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
#define OMX_FUZZ_READER(T) &ReadJSON<T>,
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
