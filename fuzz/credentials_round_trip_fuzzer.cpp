// Texts written by the credentials writer read back as the same texts. Two views: any
// keys and values through the entry reader, in order; and the three settings the
// configure command stores (token, client id, URL) through the credentials file and
// the root's settings sources into the root settings record.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/credentials_home.h"
#include "pkg/commands/root/root.h"
#include "pkg/yaml/reader.h"
#include "pkg/yaml/writer.h"

namespace {

const fuzzing::CredentialsHome* home = nullptr;

// YAML allows a key of at most 1024 characters before its colon; ours are short names.
constexpr std::size_t kMaxKey = 128;
constexpr std::size_t kMaxValue = 4096;

[[noreturn]] void Fail(const std::string& what, const std::string& file) {
  std::fprintf(stderr, "%s\nfile:\n%s\n", what.c_str(), file.c_str());
  std::abort();
}

void AnyEntries(FuzzedDataProvider& in) {
  std::vector<yaml::Entry> entries(in.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (yaml::Entry& e : entries) {
    e.key = in.ConsumeRandomLengthString(kMaxKey);
    e.value = in.ConsumeRandomLengthString(kMaxValue);
  }
  const std::string file = yaml::WriteEntries(entries);
  std::vector<yaml::Entry> back;
  std::istringstream stream(file);
  const errors::Error err =
      yaml::ParseEntries(stream, [&](const std::string& name, const std::string& value) {
        back.push_back({name, value});
        return errors::Error();
      });
  if (err) Fail("written entries do not read back: " + err.Message(), file);
  if (back.size() != entries.size()) Fail("written entries read back as a different number of entries", file);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (back[i].key != entries[i].key || back[i].value != entries[i].value) {
      Fail("entry " + std::to_string(i) + " changed: key \"" + back[i].key + "\" value \"" + back[i].value +
               "\"",
           file);
    }
  }
}

// As the configure command writes them: the token always, the others when not empty.
void StoredSettings(FuzzedDataProvider& in) {
  const std::string token = in.ConsumeRandomLengthString(kMaxValue);
  const std::string clientId = in.ConsumeRandomLengthString(kMaxValue);
  const std::string url = in.ConsumeRandomLengthString(kMaxValue);
  std::vector<yaml::Entry> entries{{"token", token}};
  if (!clientId.empty()) entries.push_back({"client-id", clientId});
  if (!url.empty()) entries.push_back({"url", url});
  const std::string file = yaml::WriteEntries(entries);
  home->Write(file);

  std::ostringstream out;
  auto [rootCmd, rootCfg] = root::New("orv", "orv", home->locator, out);
  if (errors::Error err = rootCmd->Parse({}))
    Fail("the stored settings do not read back: " + err.Message(), file);
  if (rootCfg->Token != token) Fail("the token changed: \"" + rootCfg->Token + "\"", file);
  if (rootCfg->ClientId != clientId) Fail("the client id changed: \"" + rootCfg->ClientId + "\"", file);
  if (rootCfg->Url != (url.empty() ? std::string(root::kDefaultUrl) : url)) {
    Fail("the URL changed: \"" + rootCfg->Url + "\"", file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home = new fuzzing::CredentialsHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    AnyEntries(in);
  } else {
    StoredSettings(in);
  }
  return 0;
}
