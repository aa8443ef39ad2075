#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "omx-client/api_default.h"
#include "omx-client/codec.h"
#include "omx-client/configuration.h"
#include "omx-client/models.h"
#include "omx-client/transport.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

// The core of the REST client: the client object, request building, sending,
// decoding and the error value of a failed response.
namespace omx {

// The error value of a failed response (status 300 or more), or of a response whose
// body did not decode. Recognise it with errors::As<omx::GenericOpenAPIError>(err).
class GenericOpenAPIError : public errors::Detail {
 public:
  GenericOpenAPIError(std::string body, std::string error, std::optional<omx::Error> model = std::nullopt)
      : body(std::move(body)), error(std::move(error)), model(std::move(model)) {}

  std::string Message() const override { return error; }

  // The message: the status text ("404 Not Found") or the decoder's message.
  const std::string& Error() const { return error; }
  // The complete response body, possibly empty.
  const std::string& Body() const { return body; }
  // The service's Error record when the body held one for a listed status code.
  const std::optional<omx::Error>& Model() const { return model; }

  std::string body;
  std::string error;
  std::optional<omx::Error> model;
};

// A GenericOpenAPIError as an error value.
errors::Error NewGenericOpenAPIError(std::string body, std::string error,
                                     std::optional<omx::Error> model = std::nullopt);

// Header name -> the one value an endpoint sends.
using HeaderParams = std::map<std::string, std::string>;
// Query name -> its values, in the order added.
using QueryParams = std::map<std::string, std::vector<std::string>>;

// A built request, or the error that stopped building it.
struct PreparedRequest {
  std::optional<HTTPRequest> request;
  errors::Error err;
};

// Whether a content type names JSON (application/json, text/json, or a vnd.*+json
// subtype) or XML (application/xml, text/xml), anywhere in the text, any letter case.
bool IsJSONContentType(std::string_view contentType);
bool IsXMLContentType(std::string_view contentType);

// Escapes text for a query component and for path values: letters, digits and
// "-_.~" stay, a space becomes "+", every other byte "%XX" (upper-case hex).
std::string QueryEscape(std::string_view s);

// Every parameter of this API is a string and is its own text form.
std::string parameterToString(const std::string& value);

// "Accept" for an endpoint's media types: "" for none, "application/json" when listed
// (any letter case), otherwise all of them joined with ",".
std::string selectHeaderAccept(const std::vector<std::string>& accepts);
// "Content-Type" for an endpoint's media types: "" for none, "application/json" when
// listed (any letter case), otherwise the first.
std::string selectHeaderContentType(const std::vector<std::string>& contentTypes);
// Whether needle is in haystack, without regard to letter case.
bool contains(const std::vector<std::string>& haystack, std::string_view needle);

// The serialised request body: JSON followed by one newline when contentType is
// JSON; any other content type gives "Invalid body type <contentType>\n".
template <class T>
std::pair<std::string, errors::Error> setBody(const T& body, const std::string& contentType) {
  std::string buf;
  if (IsJSONContentType(contentType)) {
    buf = MarshalJSON(body);
    buf += '\n';
  }
  if (buf.empty()) return {std::string(), errors::New("Invalid body type " + contentType + "\n")};
  return {std::move(buf), errors::Error()};
}

// The root of the REST client: one per process, over one shared configuration.
// It refers to itself through `common`, so it is neither copied nor moved.
class APIClient {
 public:
  APIClient() = default;
  APIClient(const APIClient&) = delete;
  APIClient& operator=(const APIClient&) = delete;

  std::shared_ptr<Configuration> GetConfig() const { return cfg; }

  // Builds one request: body (serialised under the header map's "Content-Type"),
  // URL (Host and Scheme overrides, query merged and re-encoded sorted by name),
  // headers (canonical names), "User-Agent", the call context, default headers.
  template <class B>
  PreparedRequest prepareRequest(const context::Context& ctx, const std::string& path,
                                 const std::string& method, const B* postBody,
                                 const HeaderParams& headerParams, const QueryParams& queryParams) const {
    std::optional<std::string> body;
    if (postBody != nullptr) {
      auto ct = headerParams.find("Content-Type");
      auto [buf, err] = setBody(*postBody, ct == headerParams.end() ? std::string() : ct->second);
      if (err) return {std::nullopt, err};
      body = std::move(buf);
    }
    return buildRequest(ctx, path, method, std::move(body), headerParams, queryParams);
  }
  // The same without a body.
  PreparedRequest prepareRequest(const context::Context& ctx, const std::string& path,
                                 const std::string& method, std::nullptr_t, const HeaderParams& headerParams,
                                 const QueryParams& queryParams) const {
    return buildRequest(ctx, path, method, std::nullopt, headerParams, queryParams);
  }

  // Sends the request through the configuration's HTTP client. The response is
  // absent after a transport failure, except at the redirect limit.
  HTTPResult callAPI(const HTTPRequest& request) const;

  // Fills v from a response body by its content type: an empty body leaves v
  // untouched; XML is tried before JSON; anything else is "undefined response type".
  template <class T>
  errors::Error decode(T& v, std::string_view body, std::string_view contentType) const {
    if (body.empty()) return errors::Error();
    if (IsXMLContentType(contentType)) return UnmarshalXML(body, v);
    if (IsJSONContentType(contentType)) return UnmarshalJSON(body, v);
    return errors::New("undefined response type");
  }

  std::shared_ptr<Configuration> cfg;
  // The one endpoint service; its `client` points back here.
  DefaultApiService common;
  // The endpoint service, which is `common` itself.
  DefaultApiService* DefaultApi = nullptr;

 private:
  PreparedRequest buildRequest(const context::Context& ctx, const std::string& path,
                               const std::string& method, std::optional<std::string> body,
                               const HeaderParams& headerParams, const QueryParams& queryParams) const;
};

// A client over cfg. Installs DefaultTransport() as cfg->HTTPClient when it has none.
std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg);

}  // namespace omx
