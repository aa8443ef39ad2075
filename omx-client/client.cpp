/*
 * Turns an endpoint path, an optional body and header and query maps into an HTTP request, and
 * sends built requests through the configured transport. buildRequest parses the path with
 * libcurl's URL API through the owning URL wrapper, then applies the configuration's Host and
 * Scheme overrides. It merges the path's own query with the given parameters, re-encodes them with
 * QueryEscape, and finally sets the method and headers. NewAPIClient creates the client and points
 * its endpoint service back at it.
 */
#include "omx-client/client.h"

#include <curl/curl.h>
#include <re2/re2.h>

#include <algorithm>

namespace omx {
namespace {

// The RFC 3986 unreserved set: QueryEscape keeps these bytes and percent-escapes every other byte
// except the space.
bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Gives the value of one hex digit in either case, or -1 when the character is not one, which
// QueryUnescape treats as a malformed escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses QueryEscape ("+" is a space); nothing on a malformed escape.
std::optional<std::string> QueryUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // A '%' needs two more characters, so "ab%4" gives nothing while "%41" decodes to 'A'.
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = HexValue(s[i + 1]);
      int lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The pairs of a URL's raw query, decoded. Pairs that cannot be decoded, and pairs
// holding a semicolon, are dropped as a standard query parser does.
void ParseQuery(std::string_view raw, QueryParams& out) {
  // Splitting on '&' turns "a=1&&b" into "a=1", an empty pair that is skipped, and "b", which
  // becomes key b with an empty value.
  while (!raw.empty()) {
    auto amp = raw.find('&');
    std::string_view pair = raw.substr(0, amp);
    raw = amp == std::string_view::npos ? std::string_view() : raw.substr(amp + 1);
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    auto eq = pair.find('=');
    auto key = QueryUnescape(pair.substr(0, eq));
    auto value = QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value) continue;
    // A repeated key appends, so "a=1&a=2" gives a: ["1","2"], and the map keeps names sorted.
    out[*key].push_back(*value);
  }
}

// Names come out in the map's sorted order, with each value as its own name=value pair. A name
// with no values writes nothing, and an empty map gives "", which buildRequest takes as no query.
std::string EncodeQuery(const QueryParams& query) {
  std::string out;
  for (const auto& [name, values] : query) {
    for (const auto& v : values) {
      if (!out.empty()) out += '&';
      out += QueryEscape(name);
      out += '=';
      out += QueryEscape(v);
    }
  }
  return out;
}

// Accepts only a non-empty run of HTTP token characters, so "GET" passes while "GET /" and ""
// fail.
bool ValidMethod(std::string_view m) {
  if (m.empty()) return false;
  return std::all_of(m.begin(), m.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
  });
}

// Folds ASCII letters only; every other byte, UTF-8 included, is kept as it is.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Owns a parsed URL of libcurl's URL API.
class URL {
 public:
  URL() : h_(curl_url()) {}
  // Copying is deleted because the destructor frees the handle, and two copies would free it
  // twice.
  URL(const URL&) = delete;
  URL& operator=(const URL&) = delete;
  ~URL() { curl_url_cleanup(h_); }

  // Parses text as an absolute URL, keeping its path exactly as written.
  CURLUcode Parse(const std::string& text) {
    // CURLU_NON_SUPPORT_SCHEME accepts schemes that libcurl cannot fetch, and CURLU_PATH_AS_IS
    // keeps "." and ".." segments instead of resolving them.
    return curl_url_set(h_, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
  }
  CURLUcode Set(CURLUPart part, const char* value) {
    // Allowing unsupported schemes here too lets a configured Scheme be any name, and a null value
    // clears the part.
    return curl_url_set(h_, part, value, CURLU_NON_SUPPORT_SCHEME);
  }
  std::optional<std::string> Get(CURLUPart part) const {
    char* out = nullptr;
    // A part the URL lacks, such as a query or a port, comes back as nothing. The libcurl string
    // is copied, then released with curl_free.
    if (curl_url_get(h_, part, &out, 0) != CURLUE_OK) return std::nullopt;
    std::string s(out);
    curl_free(out);
    return s;
  }

 private:
  CURLU* h_;
};

errors::Error ParseError(const std::string& text, CURLUcode rc) {
  return errors::New("parse \"" + text + "\": " + curl_url_strerror(rc));
}

}  // namespace

errors::Error NewGenericOpenAPIError(std::string body, std::string error, std::optional<omx::Error> model) {
  return errors::Error(
      std::make_shared<GenericOpenAPIError>(std::move(body), std::move(error), std::move(model)));
}

bool IsJSONContentType(std::string_view contentType) {
  // The pattern is static so it compiles once. PartialMatch tolerates parameters, so
  // "application/json; charset=utf-8" and "application/vnd.api+json" both count.
  static const RE2 json("(?i:(?:application|text)/(?:vnd\\.[^;]+\\+)?json)");
  return RE2::PartialMatch(contentType, json);
}

bool IsXMLContentType(std::string_view contentType) {
  static const RE2 xml("(?i:(?:application|text)/xml)");
  return RE2::PartialMatch(contentType, xml);
}

std::string QueryEscape(std::string_view s) {
  // Each escaped byte becomes two upper-case hex digits, high nibble first, so "a b/" gives
  // "a+b%2F".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string parameterToString(const std::string& value) { return value; }

// Both sides go through Lower, so "Application/JSON" in the list matches.
bool contains(const std::vector<std::string>& haystack, std::string_view needle) {
  std::string want = Lower(needle);
  return std::any_of(haystack.begin(), haystack.end(),
                     [&](const std::string& s) { return Lower(s) == want; });
}

// For example, {"text/plain","application/xml"} gives "text/plain,application/xml", while adding
// "application/json" anywhere in the list gives just that value.
std::string selectHeaderAccept(const std::vector<std::string>& accepts) {
  if (accepts.empty()) return {};
  if (contains(accepts, "application/json")) return "application/json";
  std::string out;
  for (const auto& a : accepts) {
    if (!out.empty()) out += ',';
    out += a;
  }
  return out;
}

std::string selectHeaderContentType(const std::vector<std::string>& contentTypes) {
  if (contentTypes.empty()) return {};
  if (contains(contentTypes, "application/json")) return "application/json";
  return contentTypes.front();
}

PreparedRequest APIClient::buildRequest(const context::Context& ctx, const std::string& path,
                                        const std::string& method, std::optional<std::string> body,
                                        const HeaderParams& headerParams,
                                        const QueryParams& queryParams) const {
  URL url;
  // The path must parse as an absolute URL; whatever libcurl rejects becomes the parse error.
  if (CURLUcode rc = url.Parse(path); rc != CURLUE_OK) return {std::nullopt, ParseError(path, rc)};

  if (!cfg->Host.empty()) {
    // Host may carry a port; let the URL parser split the two.
    URL hostOnly;
    // With Host "example.com:8080" the probe yields host "example.com" and port "8080". When there
    // is no port, Get returns nothing and the null Set clears any port the path carried.
    std::string probe = "http://" + cfg->Host + "/";
    if (CURLUcode rc = hostOnly.Parse(probe); rc != CURLUE_OK) return {std::nullopt, ParseError(probe, rc)};
    std::optional<std::string> host = hostOnly.Get(CURLUPART_HOST);
    std::optional<std::string> port = hostOnly.Get(CURLUPART_PORT);
    url.Set(CURLUPART_HOST, host ? host->c_str() : nullptr);
    url.Set(CURLUPART_PORT, port ? port->c_str() : nullptr);
  }
  if (!cfg->Scheme.empty()) {
    if (CURLUcode rc = url.Set(CURLUPART_SCHEME, cfg->Scheme.c_str()); rc != CURLUE_OK) {
      return {std::nullopt, ParseError(cfg->Scheme, rc)};
    }
  }

  QueryParams query;
  // The path's own query comes first and the given values are appended per name. So path
  // "?b=1&a=2" with {a:["3"]} encodes as a=2&a=3&b=1.
  if (std::optional<std::string> raw = url.Get(CURLUPART_QUERY)) ParseQuery(*raw, query);
  for (const auto& [name, values] : queryParams) {
    auto& into = query[name];
    into.insert(into.end(), values.begin(), values.end());
  }
  // The URL parser would normalise the escapes of a query it is given, so the
  // encoded query is put in place by hand, before any fragment.
  std::optional<std::string> fragment = url.Get(CURLUPART_FRAGMENT);
  // Clearing both parts makes the URL text end at the path, so the encoded query and then the
  // fragment can be appended in that order.
  url.Set(CURLUPART_QUERY, nullptr);
  url.Set(CURLUPART_FRAGMENT, nullptr);
  std::optional<std::string> text = url.Get(CURLUPART_URL);
  if (!text) return {std::nullopt, errors::New("parse \"" + path + "\": cannot form the URL")};
  if (std::string encoded = EncodeQuery(query); !encoded.empty()) *text += "?" + encoded;
  if (fragment) *text += "#" + *fragment;

  // The method is checked only after the URL is built, so a bad path is reported before a bad
  // method.
  if (!ValidMethod(method)) return {std::nullopt, errors::New("net/http: invalid method \"" + method + "\"")};
  HTTPRequest req;
  req.Method = method;
  req.URL = std::move(*text);
  req.Body = std::move(body);

  // Endpoint headers are set under their canonical name with one value each, before User-Agent and
  // the default headers are added through HeaderAdd.
  for (const auto& [name, value] : headerParams) req.Header[CanonicalHeaderKey(name)] = {value};
  HeaderAdd(req.Header, "User-Agent", cfg->UserAgent);
  req.Context = ctx;
  for (const auto& [name, value] : cfg->DefaultHeader) HeaderAdd(req.Header, name, value);
  return {std::move(req), errors::Error()};
}

HTTPResult APIClient::callAPI(const HTTPRequest& request) const {
  // Falls back to DefaultTransport when the configuration's client was cleared after NewAPIClient
  // installed one.
  std::shared_ptr<Transport> transport = cfg->HTTPClient ? cfg->HTTPClient : DefaultTransport();
  return transport->Do(request);
}

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg) {
  // A null cfg gets the defaults from NewConfiguration.
  if (!cfg) cfg = NewConfiguration();
  if (!cfg->HTTPClient) cfg->HTTPClient = DefaultTransport();
  auto client = std::make_shared<APIClient>();
  client->cfg = std::move(cfg);
  // The service points back at the client that holds it. This pointer stays valid because the
  // client lives behind a shared_ptr and cannot be copied.
  client->common.client = client.get();
  client->DefaultApi = &client->common;
  return client;
}

}  // namespace omx
