#pragma once

#include <optional>
#include <string>
#include <vector>

#include "omx-client/models.h"
#include "omx-client/transport.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

// The service's endpoints: one method per operation of the REST API.
namespace omx {

class APIClient;

// Optional values of each endpoint. An OrvClientId that is set is sent as the
// "Orv-Client-Id" header, also when it is empty; a missing options record (null
// pointer) means nothing is set.
struct V1DefaultsGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsPostOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsInitGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentDeleteOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentTokenPutOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersGetOpts {
  std::optional<std::string> OrvClientId;
  // Sent as the query parameter "only_show_active" when set.
  std::optional<std::string> OnlyShowActive;
};

struct V1EnvironmentsEnvironmentClustersPostOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersClusterGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersClusterPatchOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersClusterDeleteOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersClusterCommandPostOpts {
  std::optional<std::string> OrvClientId;
};

struct V1EnvironmentsEnvironmentClustersClusterCommandCommandGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1LicensesGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1LicensesPostOpts {
  std::optional<std::string> OrvClientId;
};

struct V1LicensesLicenseGetOpts {
  std::optional<std::string> OrvClientId;
};

struct V1LicensesLicenseDeleteOpts {
  std::optional<std::string> OrvClientId;
};

// What an endpoint method gives back. `result` holds the decoded body (zero value on
// failure, partly filled when a success body failed to decode); `response` is absent
// when no response arrived (request building or transport failed); `err` is empty on
// success, a GenericOpenAPIError for a status of 300 or more or an undecodable
// success body, and otherwise the builder's or transport's error.
template <class T>
struct ApiResult {
  T result{};
  std::optional<HTTPResponse> response;
  errors::Error err;
};

// Each method sends one request: "Authorization" carries the token unchanged (also
// when empty), "Accept" and, with a body, "Content-Type" are "application/json".
// Path values are escaped as query components. A status of 300 or more fails; for
// the codes each method lists, the body is read as the service's Error record.
class DefaultApiService {
 public:
  // GET /v1/defaults
  ApiResult<V1DefaultsResponse> V1DefaultsGet(const context::Context& ctx, const std::string& authorization,
                                              const V1DefaultsGetOpts* opts);
  // GET /v1/environments
  ApiResult<std::optional<std::vector<V1EnvironmentResponse>>> V1EnvironmentsGet(
      const context::Context& ctx, const std::string& authorization, const V1EnvironmentsGetOpts* opts);
  // POST /v1/environments
  ApiResult<V1EnvironmentCreate201> V1EnvironmentsPost(const context::Context& ctx,
                                                       const std::string& authorization,
                                                       V1EnvironmentCreate v1EnvironmentCreate,
                                                       const V1EnvironmentsPostOpts* opts);
  // GET /v1/environments/init
  ApiResult<V1InitResponse> V1EnvironmentsInitGet(const context::Context& ctx,
                                                  const std::string& authorization,
                                                  const V1EnvironmentsInitGetOpts* opts);
  // GET /v1/environments/{environment}
  ApiResult<V1EnvironmentResponse> V1EnvironmentsEnvironmentGet(const context::Context& ctx,
                                                                const std::string& environment,
                                                                const std::string& authorization,
                                                                const V1EnvironmentsEnvironmentGetOpts* opts);
  // DELETE /v1/environments/{environment}
  ApiResult<FreeFormObject> V1EnvironmentsEnvironmentDelete(const context::Context& ctx,
                                                            const std::string& environment,
                                                            const std::string& authorization,
                                                            const V1EnvironmentsEnvironmentDeleteOpts* opts);
  // PUT /v1/environments/{environment}/token
  ApiResult<V1EnvironmentTokenPut200> V1EnvironmentsEnvironmentTokenPut(
      const context::Context& ctx, const std::string& environment, const std::string& authorization,
      const V1EnvironmentsEnvironmentTokenPutOpts* opts);
  // GET /v1/environments/{environment}/clusters
  ApiResult<std::optional<std::vector<V1ClusterResponse>>> V1EnvironmentsEnvironmentClustersGet(
      const context::Context& ctx, const std::string& environment, const std::string& authorization,
      const V1EnvironmentsEnvironmentClustersGetOpts* opts);
  // POST /v1/environments/{environment}/clusters
  ApiResult<V1ClusterResponse> V1EnvironmentsEnvironmentClustersPost(
      const context::Context& ctx, const std::string& environment, const std::string& authorization,
      V1ClusterCreate v1ClusterCreate, const V1EnvironmentsEnvironmentClustersPostOpts* opts);
  // GET /v1/environments/{environment}/clusters/{cluster}
  ApiResult<V1ClusterResponse> V1EnvironmentsEnvironmentClustersClusterGet(
      const context::Context& ctx, const std::string& cluster, const std::string& environment,
      const std::string& authorization, const V1EnvironmentsEnvironmentClustersClusterGetOpts* opts);
  // PATCH /v1/environments/{environment}/clusters/{cluster}
  ApiResult<V1ClusterResponse> V1EnvironmentsEnvironmentClustersClusterPatch(
      const context::Context& ctx, const std::string& cluster, const std::string& environment,
      const std::string& authorization, V1ClusterUpdate v1ClusterUpdate,
      const V1EnvironmentsEnvironmentClustersClusterPatchOpts* opts);
  // DELETE /v1/environments/{environment}/clusters/{cluster}
  ApiResult<FreeFormObject> V1EnvironmentsEnvironmentClustersClusterDelete(
      const context::Context& ctx, const std::string& cluster, const std::string& environment,
      const std::string& authorization, const V1EnvironmentsEnvironmentClustersClusterDeleteOpts* opts);
  // POST /v1/environments/{environment}/clusters/{cluster}/command
  ApiResult<V1ExecuteCommandResponse> V1EnvironmentsEnvironmentClustersClusterCommandPost(
      const context::Context& ctx, const std::string& cluster, const std::string& environment,
      const std::string& authorization, V1RunSql v1RunSql,
      const V1EnvironmentsEnvironmentClustersClusterCommandPostOpts* opts);
  // GET /v1/environments/{environment}/clusters/{cluster}/command/{command}
  ApiResult<V1CheckCommandResponse> V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(
      const context::Context& ctx, const std::string& cluster, const std::string& environment,
      const std::string& command, const std::string& authorization,
      const V1EnvironmentsEnvironmentClustersClusterCommandCommandGetOpts* opts);
  // GET /v1/licenses
  ApiResult<std::optional<std::vector<V1LicenseResponse>>> V1LicensesGet(const context::Context& ctx,
                                                                         const std::string& authorization,
                                                                         const V1LicensesGetOpts* opts);
  // POST /v1/licenses
  ApiResult<V1LicenseResponse> V1LicensesPost(const context::Context& ctx, const std::string& authorization,
                                              V1LicenseCreate v1LicenseCreate,
                                              const V1LicensesPostOpts* opts);
  // GET /v1/licenses/{license}
  ApiResult<V1LicenseResponse> V1LicensesLicenseGet(const context::Context& ctx, const std::string& license,
                                                    const std::string& authorization,
                                                    const V1LicensesLicenseGetOpts* opts);
  // DELETE /v1/licenses/{license}
  ApiResult<FreeFormObject> V1LicensesLicenseDelete(const context::Context& ctx, const std::string& license,
                                                    const std::string& authorization,
                                                    const V1LicensesLicenseDeleteOpts* opts);

  APIClient* client = nullptr;
};

}  // namespace omx
