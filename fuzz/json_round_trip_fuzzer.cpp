// Records built from fuzz bytes, every wire type: whatever the JSON writer makes of
// them, compact or indented, must read back as the same record (strings as well-formed
// UTF-8, empty omit-marked lists as absent, objects in key order).

#include <cstddef>
#include <cstdint>

#include "fuzz/wire_records.h"

namespace {

using namespace omx;

template <class T>
void RoundTrip(FuzzedDataProvider& in) {
  T value{};
  fuzzing::Generate(in, value, 0);
  fuzzing::CheckJSONRoundTrip(std::move(value));
}

using Trip = void (*)(FuzzedDataProvider&);
constexpr Trip kTrips[] = {
#define OMX_FUZZ_TRIP(T) &RoundTrip<T>,
    OMX_CODEC_TYPES(OMX_FUZZ_TRIP)
#undef OMX_FUZZ_TRIP
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTrips) - 1);
  kTrips[pick](in);
  return 0;
}
