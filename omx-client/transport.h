#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

// The HTTP exchange under the REST client: plain request and response records and
// the interface that sends one, with the process-wide libcurl client as the default.
namespace omx {

// Header fields by canonical name ("Content-Type"), each with its values in the
// order they were added.
using HeaderMap = std::map<std::string, std::vector<std::string>>;

// First letter and every letter after a hyphen upper case, the rest lower case
// ("orv-client-id" -> "Orv-Client-Id"). A name that is not a valid header token
// (for example one holding a space) comes back unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// The first value of the named field, matched in any letter case; empty when absent.
std::string HeaderGet(const HeaderMap& header, std::string_view name);

// Adds value as a further value of the named field (name put into canonical form).
void HeaderAdd(HeaderMap& header, std::string_view name, std::string value);

// The standard reason phrase of an HTTP status code ("Not Found"); empty if unknown.
std::string StatusText(int code);

struct HTTPRequest {
  std::string Method;  // upper-case method name, "GET"
  std::string URL;     // absolute http or https URL
  HeaderMap Header;
  // Sent with a Content-Length of its size; absent means no body.
  std::optional<std::string> Body;
  context::Context Context;
};

struct HTTPResponse {
  int StatusCode = 0;
  // Code, a space and the reason phrase ("404 Not Found"); the standard phrase when
  // the server gave none (always so over HTTP/2).
  std::string Status;
  std::string Proto;  // "HTTP/1.1", "HTTP/2"
  HeaderMap Header;   // names in canonical form
  std::string Body;   // the complete body
};

// The response, the error, or at the redirect limit both: the last redirect
// response together with the error.
struct HTTPResult {
  std::optional<HTTPResponse> response;
  errors::Error err;
};

// Sends one request and reads the whole response.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual HTTPResult Do(const HTTPRequest& request) = 0;
};

// The platform's HTTP client: one libcurl connection cache for the whole process, so
// that consecutive calls reuse the connection. Creating it touches nothing; libcurl, the
// TLS library and the CA store are set up by the first request.
//
// Behaviour: HTTP/2 over TLS when the server offers it, HTTP/1.1 otherwise;
// certificates verified against the system trust store, or SSL_CERT_FILE /
// SSL_CERT_DIR when set; proxies from HTTPS_PROXY / HTTP_PROXY / NO_PROXY (upper case
// first, then lower case); at most 10 redirects; connect time-out 30 s, no overall
// time-out (but the call context's deadline is honoured). Failures read
// `Get "https://host/v1/defaults": <cause>`. A body shorter than its announced length
// is such a failure, with no response.
std::shared_ptr<Transport> DefaultTransport();

// Where the proxy settings come from; tests pass their own lookup.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

struct ProxySetting {
  std::string Proxy;    // empty: connect directly
  std::string NoProxy;  // hosts that bypass the proxy, as NO_PROXY lists them
};

// The proxy for a URL scheme ("http" or "https") from the standard variables. The
// upper-case name wins over the lower-case one; an empty value counts as unset.
ProxySetting ProxyFromEnvironment(std::string_view scheme, const EnvLookup& env);

}  // namespace omx
