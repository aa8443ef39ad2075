/*
 * Turns an HTTP method and request target into a Route: the target is cut at the first '?', the
 * path after its leading '/' is split on '/', and the segments are compared against a fixed table
 * of patterns whose "*" segments capture decoded path values. The first pattern with the same
 * method and segment count whose fixed segments all agree wins. Only then is the query split and
 * decoded into the route. Changes tells the service which endpoints alter its state.
 */
#include "cmd/omx-emulator/router.h"

namespace emulator {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "+" as a space and "%XX" as the byte with those two hex digits, so "a%2Fb+c" becomes
// "a/b c"; a '%' without two hex digits after it makes the whole value invalid.
std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = HexDigit(s[i + 1]);
      const int lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Every separator ends a part, so empty parts are kept: "a//b" gives "a", "", "b", and an empty
// input gives one empty part. A trailing '/' therefore adds a segment and matches no pattern.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

struct Pattern {
  std::string_view method;
  std::vector<std::string_view> segments;  // "*" takes a path value
  Endpoint endpoint;
};

// The table is built once, on first use, and searched in order.
const std::vector<Pattern>& Patterns() {
  // Fixed segments win over path values: "init" is listed before "*".
  static const std::vector<Pattern> p = {
      {"GET", {"v1", "defaults"}, Endpoint::DefaultsGet},
      {"GET", {"v1", "environments"}, Endpoint::EnvironmentsGet},
      {"POST", {"v1", "environments"}, Endpoint::EnvironmentsPost},
      {"GET", {"v1", "environments", "init"}, Endpoint::EnvironmentsInitGet},
      {"GET", {"v1", "environments", "*"}, Endpoint::EnvironmentGet},
      {"DELETE", {"v1", "environments", "*"}, Endpoint::EnvironmentDelete},
      {"PUT", {"v1", "environments", "*", "token"}, Endpoint::EnvironmentTokenPut},
      {"GET", {"v1", "environments", "*", "clusters"}, Endpoint::ClustersGet},
      {"POST", {"v1", "environments", "*", "clusters"}, Endpoint::ClustersPost},
      {"GET", {"v1", "environments", "*", "clusters", "*"}, Endpoint::ClusterGet},
      {"PATCH", {"v1", "environments", "*", "clusters", "*"}, Endpoint::ClusterPatch},
      {"DELETE", {"v1", "environments", "*", "clusters", "*"}, Endpoint::ClusterDelete},
      {"POST", {"v1", "environments", "*", "clusters", "*", "command"}, Endpoint::CommandPost},
      {"GET", {"v1", "environments", "*", "clusters", "*", "command", "*"}, Endpoint::CommandGet},
      {"GET", {"v1", "licenses"}, Endpoint::LicensesGet},
      {"POST", {"v1", "licenses"}, Endpoint::LicensesPost},
      {"GET", {"v1", "licenses", "*"}, Endpoint::LicenseGet},
      {"DELETE", {"v1", "licenses", "*"}, Endpoint::LicenseDelete},
  };
  return p;
}

}  // namespace

std::optional<Route> Match(std::string_view method, std::string_view target) {
  const std::size_t q = target.find('?');
  const std::string_view path = target.substr(0, q);
  const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  // A target without a leading '/', such as an absolute URL or "*", matches nothing.
  if (path.empty() || path[0] != '/') return std::nullopt;
  const std::vector<std::string_view> segments = Split(path.substr(1), '/');

  for (const Pattern& p : Patterns()) {
    if (p.method != method || p.segments.size() != segments.size()) continue;
    Route route{p.endpoint, {}, {}};
    bool ok = true;
    for (std::size_t i = 0; i < segments.size() && ok; ++i) {
      if (p.segments[i] == "*") {
        std::optional<std::string> value = Unescape(segments[i]);
        // An empty path value, as in "/v1/environments//clusters", fails this pattern rather than
        // capturing an empty string.
        ok = value.has_value() && !value->empty();
        if (ok) route.params.push_back(std::move(*value));
      } else {
        ok = segments[i] == p.segments[i];
      }
    }
    if (!ok) continue;
    if (!query.empty()) {
      for (std::string_view pair : Split(query, '&')) {
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        std::optional<std::string> name = Unescape(pair.substr(0, eq));
        std::optional<std::string> value =
            Unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        // A bad escape anywhere in the query rejects the whole request, not just that pair. A pair
        // without '=' gets an empty value, and emplace leaves the earlier value of a repeated name
        // in place.
        if (!name || !value) return std::nullopt;
        route.query.emplace(std::move(*name), std::move(*value));
      }
    }
    return route;
  }
  return std::nullopt;
}

// Service runs these endpoints' handlers on a copy of the state and saves the result; every other
// endpoint is handled as a read.
bool Changes(Endpoint endpoint) {
  switch (endpoint) {
    case Endpoint::EnvironmentsPost:
    case Endpoint::EnvironmentDelete:
    case Endpoint::EnvironmentTokenPut:
    case Endpoint::ClustersPost:
    case Endpoint::ClusterPatch:
    case Endpoint::ClusterDelete:
    case Endpoint::CommandPost:
    case Endpoint::LicensesPost:
    case Endpoint::LicenseDelete:
      return true;
    default:
      return false;
  }
}

}  // namespace emulator
