/*
 * Implements each REST endpoint of DefaultApiService as a call to two shared helpers. Expand
 * builds the request path from the client's configured base path and the endpoint template,
 * putting in escaped path values. Call adds the headers, has the client prepare the request, sends
 * it with callAPI and turns the response into an ApiResult. Each public method only chooses the
 * result type, HTTP method, path values, optional body, query and the status codes whose body is
 * read as the service's Error record. Every method dereferences client, so it must be set before
 * any call.
 */
#include "omx-client/api_default.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "omx-client/client.h"

namespace omx {
namespace {

// Marker type for endpoints that send no body. Call tests the Body type at compile time, so
// passing kNoBody, a null pointer of this type, picks the branch with no Content-Type and a null
// body.
struct NoBody {};
constexpr const NoBody* kNoBody = nullptr;

// The path template with each "{name}" replaced by its value, escaped as a query
// component, after the configured base path.
std::string Expand(const APIClient& c, std::string_view templ,
                   std::initializer_list<std::pair<std::string_view, const std::string&>> values) {
  // The base path is joined before replacing, so a "{name}" text inside BasePath would be replaced
  // too.
  std::string path = c.cfg->BasePath;
  path += templ;
  for (const auto& [name, value] : values) {
    std::string placeholder = "{" + std::string(name) + "}";
    // The value is converted and escaped once per name, before any occurrence is replaced.
    std::string escaped = QueryEscape(parameterToString(value));
    // The search resumes just past the inserted text, so every occurrence is replaced and the
    // inserted value is not searched again for this placeholder. Names later in the list are still
    // searched across the whole path, including values inserted for earlier names. For example,
    // cluster is put in before environment in the cluster endpoints.
    for (auto at = path.find(placeholder); at != std::string::npos;
         at = path.find(placeholder, at + escaped.size())) {
      path.replace(at, placeholder.size(), escaped);
    }
  }
  return path;
}

// The steps every endpoint shares: headers, request, exchange, status check, decoding.
template <class Result, class Body, class Opts>
ApiResult<Result> Call(const APIClient& c, const context::Context& ctx, const std::string& method,
                       const std::string& path, const Body* body, const std::string& authorization,
                       const Opts* opts, std::initializer_list<int> errorCodes,
                       const QueryParams& query = {}) {
  // Starts with a zero result, no response and an empty error. Each early return below keeps
  // whatever it has not yet filled.
  ApiResult<Result> out;

  HeaderParams headers;
  std::vector<std::string> contentTypes;
  // Only endpoints with a body offer a content type. The Content-Type header is set only when the
  // selection comes back non-empty.
  if constexpr (!std::is_same_v<Body, NoBody>) contentTypes = {"application/json"};
  if (std::string ct = selectHeaderContentType(contentTypes); !ct.empty()) headers["Content-Type"] = ct;
  if (std::string accept = selectHeaderAccept({"application/json"}); !accept.empty())
    headers["Accept"] = accept;
  if (opts != nullptr && opts->OrvClientId) headers["Orv-Client-Id"] = parameterToString(*opts->OrvClientId);
  headers["Authorization"] = parameterToString(authorization);

  PreparedRequest prepared;
  // The bodiless branch passes nullptr instead of the NoBody pointer, so prepareRequest is never
  // given a NoBody.
  if constexpr (std::is_same_v<Body, NoBody>) {
    prepared = c.prepareRequest(ctx, path, method, nullptr, headers, query);
  } else {
    prepared = c.prepareRequest(ctx, path, method, body, headers, query);
  }
  // A preparation failure returns before anything is sent, so response stays absent.
  if (prepared.err) {
    out.err = prepared.err;
    return out;
  }

  HTTPResult sent = c.callAPI(*prepared.request);
  // The response is moved into the result before the error check, so a response that came with a
  // transport error is still given to the caller.
  out.response = std::move(sent.response);
  if (sent.err || !out.response) {
    out.err = sent.err;
    return out;
  }

  // The transport has read the whole body; a body cut short is a transport failure.
  const HTTPResponse& resp = *out.response;
  // Read once and used to decode both error bodies and success bodies.
  const std::string contentType = HeaderGet(resp.Header, "Content-Type");
  // Any status of 300 or more fails, including 3xx. The message starts as the status line.
  if (resp.StatusCode >= 300) {
    std::optional<omx::Error> model;
    std::string message = resp.Status;
    // The body is read as Error only when the status is listed for this endpoint. For example, a
    // 404 from V1DefaultsGet (list 401, 403, 500) keeps the status line as the message and no
    // model. If a listed code's body fails to decode, the decode message replaces the status line
    // and the model stays empty.
    for (int code : errorCodes) {
      if (code != resp.StatusCode) continue;
      omx::Error v;
      if (errors::Error err = c.decode(v, resp.Body, contentType)) {
        message = err.Message();
      } else {
        model = std::move(v);
      }
      break;
    }
    // The raw body is kept in the error whether or not a model was decoded.
    out.err = NewGenericOpenAPIError(resp.Body, std::move(message), std::move(model));
    return out;
  }

  // Decoding goes straight into out.result, so a failed decode can leave it partly filled. The
  // response is kept and the error carries the decode message.
  if (errors::Error err = c.decode(out.result, resp.Body, contentType)) {
    out.err = NewGenericOpenAPIError(resp.Body, err.Message());
  }
  return out;
}

}  // namespace

// Endpoints without path values pass an empty list, so the path is just the base path plus the
// template.
ApiResult<V1DefaultsResponse> DefaultApiService::V1DefaultsGet(const context::Context& ctx,
                                                               const std::string& authorization,
                                                               const V1DefaultsGetOpts* opts) {
  return Call<V1DefaultsResponse>(*client, ctx, "GET", Expand(*client, "/v1/defaults", {}), kNoBody,
                                  authorization, opts, {401, 403, 500});
}

// For list results the zero value is an absent optional, which is what a caller sees on failure.
ApiResult<std::optional<std::vector<V1EnvironmentResponse>>> DefaultApiService::V1EnvironmentsGet(
    const context::Context& ctx, const std::string& authorization, const V1EnvironmentsGetOpts* opts) {
  return Call<std::optional<std::vector<V1EnvironmentResponse>>>(
      *client, ctx, "GET", Expand(*client, "/v1/environments", {}), kNoBody, authorization, opts,
      {401, 403, 500});
}

ApiResult<V1EnvironmentCreate201> DefaultApiService::V1EnvironmentsPost(
    const context::Context& ctx, const std::string& authorization, V1EnvironmentCreate v1EnvironmentCreate,
    const V1EnvironmentsPostOpts* opts) {
  // The body is taken by value and its address is passed. The copy lives until Call returns, which
  // covers preparing and sending the request.
  return Call<V1EnvironmentCreate201>(*client, ctx, "POST", Expand(*client, "/v1/environments", {}),
                                      &v1EnvironmentCreate, authorization, opts, {400, 401, 403, 409, 500});
}

ApiResult<V1InitResponse> DefaultApiService::V1EnvironmentsInitGet(const context::Context& ctx,
                                                                   const std::string& authorization,
                                                                   const V1EnvironmentsInitGetOpts* opts) {
  return Call<V1InitResponse>(*client, ctx, "GET", Expand(*client, "/v1/environments/init", {}), kNoBody,
                              authorization, opts, {500});
}

ApiResult<V1EnvironmentResponse> DefaultApiService::V1EnvironmentsEnvironmentGet(
    const context::Context& ctx, const std::string& environment, const std::string& authorization,
    const V1EnvironmentsEnvironmentGetOpts* opts) {
  return Call<V1EnvironmentResponse>(
      *client, ctx, "GET", Expand(*client, "/v1/environments/{environment}", {{"environment", environment}}),
      kNoBody, authorization, opts, {400, 401, 403, 404, 500});
}

ApiResult<FreeFormObject> DefaultApiService::V1EnvironmentsEnvironmentDelete(
    const context::Context& ctx, const std::string& environment, const std::string& authorization,
    const V1EnvironmentsEnvironmentDeleteOpts* opts) {
  return Call<FreeFormObject>(
      *client, ctx, "DELETE",
      Expand(*client, "/v1/environments/{environment}", {{"environment", environment}}), kNoBody,
      authorization, opts, {400, 401, 403, 404, 500});
}

ApiResult<V1EnvironmentTokenPut200> DefaultApiService::V1EnvironmentsEnvironmentTokenPut(
    const context::Context& ctx, const std::string& environment, const std::string& authorization,
    const V1EnvironmentsEnvironmentTokenPutOpts* opts) {
  return Call<V1EnvironmentTokenPut200>(
      *client, ctx, "PUT",
      Expand(*client, "/v1/environments/{environment}/token", {{"environment", environment}}), kNoBody,
      authorization, opts, {400, 401, 403, 404, 500});
}

// Only this endpoint builds a query. Every other endpoint uses Call's empty default.
ApiResult<std::optional<std::vector<V1ClusterResponse>>>
DefaultApiService::V1EnvironmentsEnvironmentClustersGet(
    const context::Context& ctx, const std::string& environment, const std::string& authorization,
    const V1EnvironmentsEnvironmentClustersGetOpts* opts) {
  QueryParams query;
  // The parameter is added only when both the options record and OnlyShowActive are present. Its
  // value is converted with parameterToString.
  if (opts != nullptr && opts->OnlyShowActive) {
    query["only_show_active"].push_back(parameterToString(*opts->OnlyShowActive));
  }
  return Call<std::optional<std::vector<V1ClusterResponse>>>(
      *client, ctx, "GET",
      Expand(*client, "/v1/environments/{environment}/clusters", {{"environment", environment}}), kNoBody,
      authorization, opts, {401, 403, 500}, query);
}

ApiResult<V1ClusterResponse> DefaultApiService::V1EnvironmentsEnvironmentClustersPost(
    const context::Context& ctx, const std::string& environment, const std::string& authorization,
    V1ClusterCreate v1ClusterCreate, const V1EnvironmentsEnvironmentClustersPostOpts* opts) {
  return Call<V1ClusterResponse>(
      *client, ctx, "POST",
      Expand(*client, "/v1/environments/{environment}/clusters", {{"environment", environment}}),
      &v1ClusterCreate, authorization, opts, {400, 401, 403, 409, 500});
}

ApiResult<V1ClusterResponse> DefaultApiService::V1EnvironmentsEnvironmentClustersClusterGet(
    const context::Context& ctx, const std::string& cluster, const std::string& environment,
    const std::string& authorization, const V1EnvironmentsEnvironmentClustersClusterGetOpts* opts) {
  // Both names are replaced in the order listed, cluster first. Each occurrence in the template is
  // filled by Expand, not by position.
  return Call<V1ClusterResponse>(*client, ctx, "GET",
                                 Expand(*client, "/v1/environments/{environment}/clusters/{cluster}",
                                        {{"cluster", cluster}, {"environment", environment}}),
                                 kNoBody, authorization, opts, {401, 403, 500});
}

ApiResult<V1ClusterResponse> DefaultApiService::V1EnvironmentsEnvironmentClustersClusterPatch(
    const context::Context& ctx, const std::string& cluster, const std::string& environment,
    const std::string& authorization, V1ClusterUpdate v1ClusterUpdate,
    const V1EnvironmentsEnvironmentClustersClusterPatchOpts* opts) {
  return Call<V1ClusterResponse>(*client, ctx, "PATCH",
                                 Expand(*client, "/v1/environments/{environment}/clusters/{cluster}",
                                        {{"cluster", cluster}, {"environment", environment}}),
                                 &v1ClusterUpdate, authorization, opts, {400, 401, 403, 404, 500});
}

ApiResult<FreeFormObject> DefaultApiService::V1EnvironmentsEnvironmentClustersClusterDelete(
    const context::Context& ctx, const std::string& cluster, const std::string& environment,
    const std::string& authorization, const V1EnvironmentsEnvironmentClustersClusterDeleteOpts* opts) {
  return Call<FreeFormObject>(*client, ctx, "DELETE",
                              Expand(*client, "/v1/environments/{environment}/clusters/{cluster}",
                                     {{"cluster", cluster}, {"environment", environment}}),
                              kNoBody, authorization, opts, {400, 401, 403, 404, 500});
}

ApiResult<V1ExecuteCommandResponse> DefaultApiService::V1EnvironmentsEnvironmentClustersClusterCommandPost(
    const context::Context& ctx, const std::string& cluster, const std::string& environment,
    const std::string& authorization, V1RunSql v1RunSql,
    const V1EnvironmentsEnvironmentClustersClusterCommandPostOpts* opts) {
  return Call<V1ExecuteCommandResponse>(
      *client, ctx, "POST",
      Expand(*client, "/v1/environments/{environment}/clusters/{cluster}/command",
             {{"cluster", cluster}, {"environment", environment}}),
      &v1RunSql, authorization, opts, {400, 401, 403, 409, 500});
}

ApiResult<V1CheckCommandResponse>
DefaultApiService::V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(
    const context::Context& ctx, const std::string& cluster, const std::string& environment,
    const std::string& command, const std::string& authorization,
    const V1EnvironmentsEnvironmentClustersClusterCommandCommandGetOpts* opts) {
  // Three path values. Command is the last one replaced, after cluster and environment.
  return Call<V1CheckCommandResponse>(
      *client, ctx, "GET",
      Expand(*client, "/v1/environments/{environment}/clusters/{cluster}/command/{command}",
             {{"cluster", cluster}, {"environment", environment}, {"command", command}}),
      kNoBody, authorization, opts, {400, 401, 403, 409, 500});
}

ApiResult<std::optional<std::vector<V1LicenseResponse>>> DefaultApiService::V1LicensesGet(
    const context::Context& ctx, const std::string& authorization, const V1LicensesGetOpts* opts) {
  return Call<std::optional<std::vector<V1LicenseResponse>>>(*client, ctx, "GET",
                                                             Expand(*client, "/v1/licenses", {}), kNoBody,
                                                             authorization, opts, {401, 403, 500});
}

ApiResult<V1LicenseResponse> DefaultApiService::V1LicensesPost(const context::Context& ctx,
                                                               const std::string& authorization,
                                                               V1LicenseCreate v1LicenseCreate,
                                                               const V1LicensesPostOpts* opts) {
  // Same shape as the other POST endpoints: a JSON body and the error codes 400, 401, 403, 409 and
  // 500.
  return Call<V1LicenseResponse>(*client, ctx, "POST", Expand(*client, "/v1/licenses", {}), &v1LicenseCreate,
                                 authorization, opts, {400, 401, 403, 409, 500});
}

ApiResult<V1LicenseResponse> DefaultApiService::V1LicensesLicenseGet(const context::Context& ctx,
                                                                     const std::string& license,
                                                                     const std::string& authorization,
                                                                     const V1LicensesLicenseGetOpts* opts) {
  return Call<V1LicenseResponse>(*client, ctx, "GET",
                                 Expand(*client, "/v1/licenses/{license}", {{"license", license}}), kNoBody,
                                 authorization, opts, {400, 401, 403, 404, 500});
}

ApiResult<FreeFormObject> DefaultApiService::V1LicensesLicenseDelete(
    const context::Context& ctx, const std::string& license, const std::string& authorization,
    const V1LicensesLicenseDeleteOpts* opts) {
  // The DELETE endpoints decode the success body as a FreeFormObject.
  return Call<FreeFormObject>(*client, ctx, "DELETE",
                              Expand(*client, "/v1/licenses/{license}", {{"license", license}}), kNoBody,
                              authorization, opts, {400, 401, 403, 404, 500});
}

}  // namespace omx
