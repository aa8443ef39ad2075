#include "omx-client/transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace omx {
namespace {

constexpr int kMaxRedirects = 10;
constexpr long kConnectTimeoutMs = 30000;
// Body memory reserved up front from Content-Length; more grows as it arrives, so
// a lying header cannot make us allocate a huge buffer at once.
constexpr curl_off_t kMaxReserve = 64 << 20;

bool IsTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool ValidHeaderName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); });
}

// Control characters other than tab would let a value end the header line early.
bool ValidHeaderValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// "GET" -> "Get": the form in which failures name the method.
std::string MethodWord(std::string_view method) {
  if (method.empty()) return {};
  return std::string(1, method[0]) + AsciiLower(method.substr(1));
}

errors::Error URLError(std::string_view method, std::string_view url, std::string_view cause) {
  return errors::New(MethodWord(method) + " \"" + std::string(url) + "\": " + std::string(cause));
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::optional<std::string> Getenv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// Owns a parsed URL of libcurl's URL API.
struct URLHandle {
  CURLU* h = curl_url();
  URLHandle() = default;
  URLHandle(const URLHandle&) = delete;
  URLHandle& operator=(const URLHandle&) = delete;
  ~URLHandle() { curl_url_cleanup(h); }

  std::string Get(CURLUPart part, unsigned flags = 0) const {
    char* out = nullptr;
    if (curl_url_get(h, part, &out, flags) != CURLUE_OK) return {};
    std::string s(out);
    curl_free(out);
    return s;
  }
};

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> OriginOf(const std::string& url) {
  URLHandle u;
  if (curl_url_set(u.h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  return Origin{AsciiLower(u.Get(CURLUPART_SCHEME)), AsciiLower(u.Get(CURLUPART_HOST)),
                u.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

// The absolute URL a Location value points to, relative to the URL that answered.
std::pair<std::string, std::string> ResolveLocation(const std::string& base, const std::string& location) {
  URLHandle u;
  CURLUcode rc = curl_url_set(u.h, CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc == CURLUE_OK) {
    rc = curl_url_set(u.h, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
  }
  if (rc != CURLUE_OK) {
    return {"", "failed to parse Location header " + Quote(location) + ": " + curl_url_strerror(rc)};
  }
  return {u.Get(CURLUPART_URL), ""};
}

bool IsRedirect(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// State filled by libcurl's callbacks during one exchange.
struct Capture {
  HTTPResponse response;
  std::string reason;
  std::string lastName;   // for folded continuation lines
  bool headDone = false;  // the blank line after the final response's headers came
};

size_t OnHeader(char* data, size_t size, size_t count, void* userdata) {
  auto* cap = static_cast<Capture*>(userdata);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (1xx) response before it is forgotten.
    cap->response.Header.clear();
    cap->response.Body.clear();
    cap->lastName.clear();
    cap->headDone = false;
    auto sp = line.find(' ');
    cap->response.Proto = std::string(line.substr(0, sp));
    cap->reason.clear();
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      auto sp2 = rest.find(' ');
      if (sp2 != std::string_view::npos) cap->reason = std::string(TrimSpace(rest.substr(sp2 + 1)));
    }
    return n;
  }
  if (line.empty()) {
    cap->headDone = true;
    return n;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !cap->lastName.empty()) {
    auto& values = cap->response.Header[cap->lastName];
    if (!values.empty()) {
      values.back() += ' ';
      values.back() += TrimSpace(line);
    }
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string name = CanonicalHeaderKey(TrimSpace(line.substr(0, colon)));
  std::string value(TrimSpace(line.substr(colon + 1)));
  if (name == "Content-Length") {
    char* end = nullptr;
    long long len = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && len > 0) {
      cap->response.Body.reserve(static_cast<size_t>(std::min<curl_off_t>(len, kMaxReserve)));
    }
  }
  cap->response.Header[name].push_back(std::move(value));
  cap->lastName = std::move(name);
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
  auto* cap = static_cast<Capture*>(userdata);
  cap->response.Body.append(data, size * count);
  return size * count;
}

// Frees a curl header list on every path.
struct HeaderList {
  curl_slist* list = nullptr;
  HeaderList() = default;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  ~HeaderList() { curl_slist_free_all(list); }
  void Append(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// One request of a redirect chain. The body stays the caller's; it is not copied.
struct Hop {
  std::string method;
  std::string url;
  HeaderMap header;
  const std::string* body;  // null: no body
};

class CurlTransport : public Transport {
 public:
  HTTPResult Do(const HTTPRequest& request) override {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [name, values] : request.Header) {
      if (!ValidHeaderName(name)) {
        return {std::nullopt,
                URLError(request.Method, request.URL, "invalid header field name " + Quote(name))};
      }
      for (const auto& v : values) {
        if (!ValidHeaderValue(v)) {
          return {std::nullopt,
                  URLError(request.Method, request.URL, "invalid header field value for " + Quote(name))};
        }
      }
    }
    if (!Init()) return {std::nullopt, URLError(request.Method, request.URL, "cannot initialise libcurl")};

    const std::optional<Origin> firstOrigin = OriginOf(request.URL);
    Hop hop{request.Method, request.URL, request.Header, request.Body ? &*request.Body : nullptr};
    for (int followed = 0;; ++followed) {
      auto [response, cause] = Perform(hop, request.Context);
      if (!response) return {std::nullopt, URLError(request.Method, hop.url, cause)};
      if (!IsRedirect(response->StatusCode)) return {std::move(response), {}};
      std::string location = HeaderGet(response->Header, "Location");
      if (location.empty()) return {std::move(response), {}};
      auto [next, parseErr] = ResolveLocation(hop.url, location);
      if (!parseErr.empty()) return {std::move(response), URLError(request.Method, hop.url, parseErr)};
      if (followed == kMaxRedirects) {
        return {std::move(response), URLError(request.Method, next, "stopped after 10 redirects")};
      }
      // 301, 302 and 303 turn anything but GET and HEAD into a GET without body;
      // 307 and 308 repeat the request as it was.
      int code = response->StatusCode;
      if ((code == 301 || code == 302 || code == 303) && hop.method != "GET" && hop.method != "HEAD") {
        hop.method = "GET";
        hop.body = nullptr;
        hop.header.erase("Content-Type");
        hop.header.erase("Content-Length");
      }
      // The credentials belong to the origin they were given for.
      if (!firstOrigin || OriginOf(next) != firstOrigin) hop.header.erase("Authorization");
      hop.url = std::move(next);
    }
  }

 private:
  bool Init() {
    if (share_ != nullptr) return true;
    static std::once_flag globalInit;
    static CURLcode globalRc = CURLE_OK;
    std::call_once(globalInit, [] { globalRc = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (globalRc != CURLE_OK) return false;
    CURLSH* share = curl_share_init();
    if (share == nullptr) return false;
    for (curl_lock_data what : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
      if (curl_share_setopt(share, CURLSHOPT_SHARE, what) != CURLSHE_OK) {
        curl_share_cleanup(share);
        return false;
      }
    }
    share_ = share;
    return true;
  }

  // Owns the easy handle of one exchange.
  struct EasyHandle {
    CURL* h = curl_easy_init();
    EasyHandle() = default;
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    ~EasyHandle() { curl_easy_cleanup(h); }
  };

  // Sends one request without following redirects. Returns the response, or no
  // response and the cause of the failure.
  std::pair<std::optional<HTTPResponse>, std::string> Perform(const Hop& hop, const context::Context& ctx) {
    // A fresh handle for every exchange: libcurl 7.88 carries a pointer to the previous
    // reply's last header over to the next transfer on the same handle, and a reply that
    // opens with a folded line then writes through it after it was freed. The shared
    // connection cache still lets consecutive calls reuse the connection.
    char errbuf[CURL_ERROR_SIZE] = {};
    Capture cap;
    EasyHandle easy;
    CURL* h = easy.h;
    if (h == nullptr) return {std::nullopt, "cannot initialise libcurl"};
    curl_easy_setopt(h, CURLOPT_SHARE, share_);

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &cap);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &cap);

    // libcurl itself reads no SSL_CERT_* variables; other tools on this platform do.
    std::optional<std::string> caFile = Getenv("SSL_CERT_FILE");
    std::optional<std::string> caDir = Getenv("SSL_CERT_DIR");
    if (caFile && !caFile->empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile->c_str());
    if (caDir && !caDir->empty()) curl_easy_setopt(h, CURLOPT_CAPATH, caDir->c_str());

    // Set the proxy explicitly, also when there is none, so that libcurl does not
    // apply its own (different) reading of the environment.
    URLHandle parsed;
    std::string scheme;
    if (curl_url_set(parsed.h, CURLUPART_URL, hop.url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
      scheme = AsciiLower(parsed.Get(CURLUPART_SCHEME));
    }
    ProxySetting proxy = ProxyFromEnvironment(scheme, Getenv);
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.Proxy.c_str());
    curl_easy_setopt(h, CURLOPT_NOPROXY, proxy.NoProxy.c_str());

    if (ctx.deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*ctx.deadline -
                                                                        std::chrono::steady_clock::now());
      if (left.count() <= 0) return {std::nullopt, "context deadline exceeded"};
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }

    const bool emptyBodyWithLength = hop.method == "POST" || hop.method == "PUT" || hop.method == "PATCH";
    if (hop.method == "GET") {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (hop.method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
      if (hop.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
      } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
      }
      // A body goes out with its Content-Length; methods that normally carry one say
      // "Content-Length: 0" when they have none, as servers expect.
      if (hop.body != nullptr || emptyBodyWithLength) {
        const std::string& body = hop.body != nullptr ? *hop.body : kEmpty;
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
      }
    }

    HeaderList headers;
    for (const auto& [name, values] : hop.header) {
      // "Name;" is libcurl's way to send a header with an empty value.
      for (const auto& v : values) headers.Append(v.empty() ? name + ";" : name + ": " + v);
    }
    // Keep libcurl's own defaults off the wire: only what the caller set is sent.
    if (!hop.header.contains("Accept")) headers.Append("Accept:");
    if (!hop.header.contains("Content-Type")) headers.Append("Content-Type:");
    if (!hop.header.contains("Expect")) headers.Append("Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);

    CURLcode rc = curl_easy_perform(h);
    // The list and the buffer go before the handle does.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
      if (rc == CURLE_OPERATION_TIMEDOUT && ctx.deadline &&
          std::chrono::steady_clock::now() >= *ctx.deadline) {
        return {std::nullopt, "context deadline exceeded"};
      }
      std::string cause(TrimSpace(errbuf));
      // libcurl words two faults of a reply's header section as faults of its own (no
      // memory, a bad argument), which would send the user looking in the wrong place.
      if (rc == CURLE_OUT_OF_MEMORY && cause.empty() && !cap.headDone) {
        cause = "server response header line exceeded " + std::to_string(CURL_MAX_HTTP_HEADER) +
                " bytes; aborted";
      }
      if (rc == CURLE_BAD_FUNCTION_ARGUMENT && cause.empty() && !cap.headDone) {
        cause = "malformed server response header line";
      }
      if (cause.empty()) cause = curl_easy_strerror(rc);
      return {std::nullopt, cause};
    }

    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    HTTPResponse& r = cap.response;
    r.StatusCode = static_cast<int>(code);
    std::string reason = cap.reason.empty() ? StatusText(r.StatusCode) : cap.reason;
    r.Status = std::to_string(r.StatusCode) + (reason.empty() ? "" : " " + reason);
    return {std::move(r), ""};
  }

  static inline const std::string kEmpty;
  std::mutex mu_;
  // Connections, name lookups and TLS sessions kept between exchanges.
  CURLSH* share_ = nullptr;
};

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  if (!ValidHeaderName(name)) return std::string(name);
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

std::string HeaderGet(const HeaderMap& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  if (it == header.end() || it->second.empty()) return {};
  return it->second.front();
}

void HeaderAdd(HeaderMap& header, std::string_view name, std::string value) {
  header[CanonicalHeaderKey(name)].push_back(std::move(value));
}

std::string StatusText(int code) {
  static const std::map<int, std::string_view> texts = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  auto it = texts.find(code);
  return it == texts.end() ? std::string() : std::string(it->second);
}

ProxySetting ProxyFromEnvironment(std::string_view scheme, const EnvLookup& env) {
  auto first = [&](const char* upper, const char* lower) -> std::string {
    for (const char* name : {upper, lower}) {
      std::optional<std::string> v = env(name);
      if (v && !v->empty()) return *v;
    }
    return {};
  };
  ProxySetting s;
  if (scheme == "https") {
    s.Proxy = first("HTTPS_PROXY", "https_proxy");
  } else if (scheme == "http") {
    s.Proxy = first("HTTP_PROXY", "http_proxy");
  }
  s.NoProxy = first("NO_PROXY", "no_proxy");
  return s;
}

std::shared_ptr<Transport> DefaultTransport() {
  // Never destroyed: the handle and its connections last until the process ends,
  // and tearing them down after the TLS library's own exit handlers would be unsafe.
  static auto* instance = new std::shared_ptr<Transport>(std::make_shared<CurlTransport>());
  return *instance;
}

}  // namespace omx
