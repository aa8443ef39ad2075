#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "omx-client/client.h"
#include "omx-client/configuration.h"
#include "pkg/omx/client_api.h"

namespace omx {

// The REST client configuration for this program: the generator's defaults with the
// base URL replaced and a user agent of the form "<program>/cli/<version>/<default>".
std::shared_ptr<Configuration> NewConfig(const std::string& program, const std::string& version,
                                         const std::string& url);

// The facade over the REST client. It carries the token and the optional client id so
// that no command handles them.
class Client : public ClientAPI {
 public:
  // The REST client whose DefaultApi provides the endpoint methods.
  std::shared_ptr<APIClient> Client;
  // Sent unchanged as "Authorization" on every call, also when empty.
  std::string token;
  // Sent as "Orv-Client-Id" on every call exactly when set.
  std::optional<std::string> clientID;
  // The verbose setting; kept, but no operation reads it.
  bool debug = false;

  // A non-empty id becomes the client id; an empty one clears it.
  void SetClientID(const std::string& id);

  // The error to show the user: the service's message when a failed response carried
  // an Error record, otherwise err unchanged (also when there is no error).
  errors::Error extractAPIError(const errors::Error& err) const;

  TextResult CreateCluster(const context::Context& ctx, const std::string& name, std::int32_t nodeCount,
                           std::int32_t storageSize, const std::string& awsInstanceType,
                           const std::string& verticaVersion, bool useAwsSpotInstances, bool enableBackups,
                           const std::string& awsVpcId, const std::string& awsSubnetId,
                           const std::string& awsRegion, bool enableEonMode, const std::string& environmentId,
                           const std::string& databaseName, const std::string& databaseMasterPassword,
                           const std::string& licenseId, bool protectedDelete,
                           const std::string& sourceDatabaseConfig,
                           const std::string& additionalConfiguration) override;
  TextResult CreateEnvironment(const context::Context& ctx, const std::string& name,
                               const std::string& awsIamRoleArn) override;
  TextResult CreateLicense(const context::Context& ctx, const std::string& name,
                           const std::string& content) override;
  RecordResult<V1DefaultsResponse> Defaults(const context::Context& ctx) override;
  TextResult DeleteCluster(const context::Context& ctx, const std::string& clusterId,
                           const std::string& environmentId) override;
  TextResult DeleteEnvironment(const context::Context& ctx, const std::string& environmentId) override;
  TextResult DeleteLicense(const context::Context& ctx, const std::string& licenseId) override;
  TextResult DescribeCluster(const context::Context& ctx, const std::string& environmentId,
                             const std::string& clusterId) override;
  TextResult DescribeClusters(const context::Context& ctx, const std::string& environmentId,
                              bool onlyActive) override;
  TextResult DescribeEnvironment(const context::Context& ctx, const std::string& environmentId) override;
  TextResult DescribeEnvironments(const context::Context& ctx) override;
  TextResult DescribeLicense(const context::Context& ctx, const std::string& licenseId) override;
  TextResult DescribeLicenses(const context::Context& ctx) override;
  InitResult InitEnvironment(const context::Context& ctx) override;
  TextResult ResetEnvironmentToken(const context::Context& ctx, const std::string& environmentId) override;
  RecordResult<V1ExecuteCommandResponse> RunClusterCommand(const context::Context& ctx,
                                                           const std::string& environmentId,
                                                           const std::string& clusterId,
                                                           const V1RunSql& command) override;
  RecordResult<V1CheckCommandResponse> RunClusterCommandStatus(const context::Context& ctx,
                                                               const std::string& environmentId,
                                                               const std::string& clusterId,
                                                               const std::string& commandId) override;
  TextResult UpdateCluster(const context::Context& ctx, const std::string& clusterId,
                           const std::string& environmentId, std::int32_t nodeCount,
                           bool protectedDelete) override;
};

// A facade over a new REST client built on config (which gets the default HTTP client
// when it names none). The client id starts unset.
std::shared_ptr<Client> NewClient(std::shared_ptr<Configuration> config, const std::string& token,
                                  bool debug);

}  // namespace omx
