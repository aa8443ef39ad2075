// Read-only material that every valid token may fetch.
#include "cmd/omx-emulator/catalogue.h"
#include "cmd/omx-emulator/endpoints.h"

namespace emulator {

Reply GetDefaults(State&, const Call&) { return JsonReply(200, Defaults()); }

Reply GetInitMaterial(State&, const Call&) { return JsonReply(200, InitMaterial()); }

}  // namespace emulator
