// Arbitrary bytes through the JSON reader, for every wire type: the first byte picks
// the type, the rest is the document. Whatever reads without error must also survive
// being written out (as the facade prints it) and read back unchanged.

#include <cstddef>
#include <cstdint>

#include "fuzz/wire_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::ReadAnyWireType<fuzzing::Format::JSON>(data, size);
  return 0;
}
