/*
 * Declares the abstract interface between commands and the service, plus the result types it
 * returns. Every operation is pure virtual, so callers hold a ClientAPI by pointer or reference
 * and any implementation can stand behind it. Each result pairs a value with an error, and the
 * value is meaningful only when the error is empty, so callers test the error first.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "omx-client/models.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

// The single door through which commands reach the service. Operations take plain
// values and give back text ready to print (indented JSON or a confirmation) or a
// small record, together with an error whose text is ready to show the user.
namespace omx {

// Printable text and the error; the text is empty when the error is set.
using TextResult = std::pair<std::string, errors::Error>;

// A record result; the record is absent when the error is set.
template <class T>
using RecordResult = std::pair<std::optional<T>, errors::Error>;

// The two texts that environment initialisation returns.
struct InitResult {
  // Empty whenever err is set, as is Template.
  std::string InstructionsUrl;
  // Passed on as the service returned it, with no formatting.
  std::string Template;
  errors::Error err;
};

class ClientAPI {
 public:
  // Virtual so that destroying an implementation through a ClientAPI pointer runs its own
  // destructor.
  virtual ~ClientAPI() = default;

  // Every argument except environmentId goes into the new cluster's request; environmentId selects
  // where it is created, and the reply comes back as indented JSON.
  virtual TextResult CreateCluster(const context::Context& ctx, const std::string& name, std::int32_t nodeCount,
                                   std::int32_t storageSize, const std::string& awsInstanceType,
                                   const std::string& verticaVersion, bool useAwsSpotInstances,
                                   bool enableBackups, const std::string& awsVpcId,
                                   const std::string& awsSubnetId, const std::string& awsRegion,
                                   bool enableEonMode, const std::string& environmentId,
                                   const std::string& databaseName, const std::string& databaseMasterPassword,
                                   const std::string& licenseId, bool protectedDelete,
                                   const std::string& sourceDatabaseConfig,
                                   const std::string& additionalConfiguration) = 0;
  virtual TextResult CreateEnvironment(const context::Context& ctx, const std::string& name,
                                       const std::string& awsIamRoleArn) = 0;
  virtual TextResult CreateLicense(const context::Context& ctx, const std::string& name,
                                   const std::string& content) = 0;
  // A record rather than text, so callers read single defaults instead of printing them.
  virtual RecordResult<V1DefaultsResponse> Defaults(const context::Context& ctx) = 0;
  // Deletions and UpdateCluster answer with a confirmation sentence, not JSON, once the service
  // replies with status 200.
  virtual TextResult DeleteCluster(const context::Context& ctx, const std::string& clusterId,
                                   const std::string& environmentId) = 0;
  virtual TextResult DeleteEnvironment(const context::Context& ctx, const std::string& environmentId) = 0;
  virtual TextResult DeleteLicense(const context::Context& ctx, const std::string& licenseId) = 0;
  // Takes environmentId before clusterId, unlike DeleteCluster and UpdateCluster; both are
  // strings, so a swapped call still compiles.
  virtual TextResult DescribeCluster(const context::Context& ctx, const std::string& environmentId,
                                     const std::string& clusterId) = 0;
  // The active filter is always sent, whether true or false.
  virtual TextResult DescribeClusters(const context::Context& ctx, const std::string& environmentId,
                                      bool onlyActive) = 0;
  virtual TextResult DescribeEnvironment(const context::Context& ctx, const std::string& environmentId) = 0;
  virtual TextResult DescribeEnvironments(const context::Context& ctx) = 0;
  virtual TextResult DescribeLicense(const context::Context& ctx, const std::string& licenseId) = 0;
  virtual TextResult DescribeLicenses(const context::Context& ctx) = 0;
  // Takes no id and yields two texts rather than JSON.
  virtual InitResult InitEnvironment(const context::Context& ctx) = 0;
  virtual TextResult ResetEnvironmentToken(const context::Context& ctx, const std::string& environmentId) = 0;
  // Its record describes the started command; RunClusterCommandStatus then takes a commandId for
  // the same environment and cluster.
  virtual RecordResult<V1ExecuteCommandResponse> RunClusterCommand(const context::Context& ctx,
                                                                   const std::string& environmentId,
                                                                   const std::string& clusterId,
                                                                   const V1RunSql& command) = 0;
  virtual RecordResult<V1CheckCommandResponse> RunClusterCommandStatus(const context::Context& ctx,
                                                                       const std::string& environmentId,
                                                                       const std::string& clusterId,
                                                                       const std::string& commandId) = 0;
  // nodeCount and protectedDelete are both sent on every call.
  virtual TextResult UpdateCluster(const context::Context& ctx, const std::string& clusterId,
                                   const std::string& environmentId, std::int32_t nodeCount,
                                   bool protectedDelete) = 0;
};

}  // namespace omx
