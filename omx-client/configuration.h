#pragma once

#include <map>
#include <memory>
#include <string>

#include "omx-client/transport.h"

namespace omx {

// Settings of the REST client; one per process, shared by the client that uses it.
struct Configuration {
  // Prefix to which every endpoint path is appended, used exactly as given.
  std::string BasePath;
  // When non-empty, replaces the host (and port) of every request URL.
  std::string Host;
  // When non-empty, replaces the scheme of every request URL.
  std::string Scheme;
  // Headers added to every request, as further values.
  std::map<std::string, std::string> DefaultHeader;
  std::string UserAgent;
  // Kept for callers that set it; requests and responses are never dumped.
  bool Debug = false;
  // Sends the requests; NewAPIClient installs DefaultTransport() when absent.
  std::shared_ptr<Transport> HTTPClient;
};

// The defaults: the development API endpoint and the generator's user agent.
std::shared_ptr<Configuration> NewConfiguration();

}  // namespace omx
