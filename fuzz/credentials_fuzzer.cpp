// Arbitrary bytes as the credentials file, read by the root's settings sources exactly
// as at every start of the program. Whatever the file holds, the parse ends either
// with the settings applied or with one of the settings-source messages, never in
// any other way.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/credentials_home.h"
#include "pkg/commands/root/root.h"

namespace {

const fuzzing::CredentialsHome* home = nullptr;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home = new fuzzing::CredentialsHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  home->Write(std::string_view(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  auto [rootCmd, rootCfg] = root::New("orv", "orv", home->locator, out);
  const errors::Error err = rootCmd->Parse({});
  if (!err) return 0;
  const std::string message = err.Message();
  if (!StartsWith(message, "error parsing YAML config: ") && !StartsWith(message, "config file flag \"") &&
      !StartsWith(message, "error setting flag \"")) {
    std::fprintf(stderr, "unexpected failure of the settings sources: %s\n", message.c_str());
    std::abort();
  }
  return 0;
}
