// Arbitrary bytes through the XML reader, for every wire type: the first byte picks
// the type, the rest is the document. A record read from XML is printed as JSON by the
// facade, so it must also survive being written out and read back.

#include <cstddef>
#include <cstdint>

#include "fuzz/wire_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::ReadAnyWireType<fuzzing::Format::XML>(data, size);
  return 0;
}
