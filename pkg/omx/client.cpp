/*
 * Implements the service facade over the generated REST client. Each operation builds a default
 * options record holding the stored client id, calls one endpoint with the stored token, and hands
 * the reply to a helper that fixes the result's shape: indented JSON text, a decoded record, or a
 * fixed confirmation on status 200. Errors pass through extractAPIError, so the user sees the
 * service's own message when its Error record decoded. The id and token are read at each call, so
 * SetClientID affects only later calls.
 */
#include "pkg/omx/client.h"

#include <utility>

#include "omx-client/codec.h"

namespace omx {
namespace {

// An options record that carries the client id exactly when one is set.
template <class Opts>
Opts optionsWith(const std::optional<std::string>& clientID) {
  // Default-constructed, so every other option keeps the generator's default; callers add their
  // own fields afterwards, as DescribeClusters does with OnlyShowActive.
  Opts opts;
  // The optional is copied as is, so a cleared id leaves the option absent instead of sending an
  // empty string.
  opts.OrvClientId = clientID;
  return opts;
}

}  // namespace

std::shared_ptr<Configuration> NewConfig(const std::string& program, const std::string& version,
                                         const std::string& url) {
  std::shared_ptr<Configuration> cfg = NewConfiguration();
  // The right side is read before the assignment, so the generator's own agent survives as the
  // final segment after the program and version.
  cfg->UserAgent = program + "/cli/" + version + "/" + cfg->UserAgent;
  cfg->BasePath = url;
  return cfg;
}

std::shared_ptr<Client> NewClient(std::shared_ptr<Configuration> config, const std::string& token,
                                  bool debug) {
  auto c = std::make_shared<Client>();
  c->Client = NewAPIClient(std::move(config));
  // The token is copied once; each operation reads this copy, so a new token needs a write to
  // token or a new client.
  c->token = token;
  c->debug = debug;
  return c;
}

void Client::SetClientID(const std::string& id) {
  // An empty id clears instead of being stored, so optionsWith never puts an empty string into the
  // options.
  if (id.empty()) {
    clientID.reset();
  } else {
    clientID = id;
  }
}

errors::Error Client::extractAPIError(const errors::Error& err) const {
  // Both checks are needed: As yields null unless err holds a GenericOpenAPIError, and Model() is
  // empty when the failure's body did not decode as an Error record.
  if (const auto* apiErr = errors::As<GenericOpenAPIError>(err); apiErr != nullptr && apiErr->Model()) {
    // The user wants the service's own words, not the status line or the raw body.
    return errors::New(apiErr->Model()->Message);
  }
  return err;
}

namespace {

// Operations that succeed when the endpoint reports no error print the returned value.
template <class T>
TextResult indentedOrError(const Client& c, const ApiResult<T>& r) {
  // An error wins even if a value was decoded; the text is then empty, so callers need test only
  // the error.
  if (r.err) return {std::string(), c.extractAPIError(r.err)};
  return {MarshalIndentJSON(r.result), errors::Error()};
}

template <class Record, class T>
RecordResult<Record> recordOrError(const Client& c, ApiResult<T>& r) {
  if (r.err) return {std::nullopt, c.extractAPIError(r.err)};
  // The record is moved out of r, which is why r is taken by non-const reference; r's result is
  // left moved-from.
  return {std::move(r.result), errors::Error()};
}

// Deletions and the update succeed on status 200 alone: their bodies carry nothing the
// user needs, so a body that fails to decode does not spoil the confirmation.
template <class T>
TextResult confirmationOnOK(const Client& c, const ApiResult<T>& r, std::string message) {
  // With no response there is no status to test and no service message to find, so the error goes
  // back untranslated.
  if (!r.response) return {std::string(), r.err};
  // Only exactly 200 counts; any other status, including other 2xx codes, takes the error branch,
  // and the decoding error in r.err is ignored on 200.
  if (r.response->StatusCode == 200) return {std::move(message), errors::Error()};
  return {std::string(), c.extractAPIError(r.err)};
}

}  // namespace

TextResult Client::CreateCluster(const context::Context& ctx, const std::string& name, std::int32_t nodeCount,
                                 std::int32_t storageSize, const std::string& awsInstanceType,
                                 const std::string& verticaVersion, bool useAwsSpotInstances,
                                 bool enableBackups, const std::string& awsVpcId,
                                 const std::string& awsSubnetId, const std::string& awsRegion,
                                 bool enableEonMode, const std::string& environmentId,
                                 const std::string& databaseName, const std::string& databaseMasterPassword,
                                 const std::string& licenseId, bool protectedDelete,
                                 const std::string& sourceDatabaseConfig,
                                 const std::string& additionalConfiguration) {
  // Each argument is copied as given, with no defaults or checks here, so an empty string or a
  // zero count reaches the service unchanged; environmentId goes to the endpoint separately, not
  // in the body.
  V1ClusterCreate body;
  body.Name = name;
  body.NodeCount = nodeCount;
  body.StorageSize = storageSize;
  body.AwsInstanceType = awsInstanceType;
  body.VerticaVersion = verticaVersion;
  body.UseAwsSpotInstances = useAwsSpotInstances;
  body.EnableBackups = enableBackups;
  body.AwsVpcId = awsVpcId;
  body.AwsSubnetId = awsSubnetId;
  body.AwsRegion = awsRegion;
  body.EnableEonMode = enableEonMode;
  body.DatabaseName = databaseName;
  body.DatabaseMasterPassword = databaseMasterPassword;
  body.LicenseId = licenseId;
  body.ProtectedDelete = protectedDelete;
  body.SourceDatabaseConfig = sourceDatabaseConfig;
  body.AdditionalConfiguration = additionalConfiguration;
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersPostOpts>(clientID);
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersPost(ctx, environmentId, token,
                                                                     std::move(body), &opts);
  return indentedOrError(*this, r);
}

TextResult Client::CreateEnvironment(const context::Context& ctx, const std::string& name,
                                     const std::string& awsIamRoleArn) {
  auto opts = optionsWith<V1EnvironmentsPostOpts>(clientID);
  // The braced values fill V1EnvironmentCreate in order; both are strings, so swapping name and
  // awsIamRoleArn would still compile and send each in the other's field.
  auto r =
      Client->DefaultApi->V1EnvironmentsPost(ctx, token, V1EnvironmentCreate{name, awsIamRoleArn}, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::CreateLicense(const context::Context& ctx, const std::string& name,
                                 const std::string& content) {
  auto opts = optionsWith<V1LicensesPostOpts>(clientID);
  // The same positional rule holds for V1LicenseCreate: name, then content.
  auto r = Client->DefaultApi->V1LicensesPost(ctx, token, V1LicenseCreate{name, content}, &opts);
  return indentedOrError(*this, r);
}

RecordResult<V1DefaultsResponse> Client::Defaults(const context::Context& ctx) {
  auto opts = optionsWith<V1DefaultsGetOpts>(clientID);
  auto r = Client->DefaultApi->V1DefaultsGet(ctx, token, &opts);
  return recordOrError<V1DefaultsResponse>(*this, r);
}

TextResult Client::DeleteCluster(const context::Context& ctx, const std::string& clusterId,
                                 const std::string& environmentId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersClusterDeleteOpts>(clientID);
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersClusterDelete(ctx, clusterId, environmentId,
                                                                              token, &opts);
  // The confirmation names the id the caller passed, since the 200 reply's body is not read.
  return confirmationOnOK(*this, r, "cluster with ID " + clusterId + " was successfully deleted");
}

TextResult Client::DeleteEnvironment(const context::Context& ctx, const std::string& environmentId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentDeleteOpts>(clientID);
  // Same rule as DeleteCluster: the text is built from environmentId and returned only on status
  // 200.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentDelete(ctx, environmentId, token, &opts);
  return confirmationOnOK(*this, r, "environment with ID " + environmentId + " was succesfully deleted");
}

TextResult Client::DeleteLicense(const context::Context& ctx, const std::string& licenseId) {
  auto opts = optionsWith<V1LicensesLicenseDeleteOpts>(clientID);
  auto r = Client->DefaultApi->V1LicensesLicenseDelete(ctx, licenseId, token, &opts);
  return confirmationOnOK(*this, r, "license with ID " + licenseId + " was succesfully deleted");
}

TextResult Client::DescribeCluster(const context::Context& ctx, const std::string& environmentId,
                                   const std::string& clusterId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersClusterGetOpts>(clientID);
  // The generated method takes clusterId before environmentId, the reverse of this method's own
  // parameters; both are strings, so a swap would compile.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersClusterGet(ctx, clusterId, environmentId,
                                                                           token, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::DescribeClusters(const context::Context& ctx, const std::string& environmentId,
                                    bool onlyActive) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersGetOpts>(clientID);
  // Always sent, so the service never falls back to a default of its own.
  opts.OnlyShowActive = onlyActive ? "true" : "false";
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersGet(ctx, environmentId, token, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::DescribeEnvironment(const context::Context& ctx, const std::string& environmentId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentGetOpts>(clientID);
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentGet(ctx, environmentId, token, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::DescribeEnvironments(const context::Context& ctx) {
  auto opts = optionsWith<V1EnvironmentsGetOpts>(clientID);
  auto r = Client->DefaultApi->V1EnvironmentsGet(ctx, token, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::DescribeLicense(const context::Context& ctx, const std::string& licenseId) {
  auto opts = optionsWith<V1LicensesLicenseGetOpts>(clientID);
  auto r = Client->DefaultApi->V1LicensesLicenseGet(ctx, licenseId, token, &opts);
  return indentedOrError(*this, r);
}

TextResult Client::DescribeLicenses(const context::Context& ctx) {
  auto opts = optionsWith<V1LicensesGetOpts>(clientID);
  auto r = Client->DefaultApi->V1LicensesGet(ctx, token, &opts);
  return indentedOrError(*this, r);
}

InitResult Client::InitEnvironment(const context::Context& ctx) {
  auto opts = optionsWith<V1EnvironmentsInitGetOpts>(clientID);
  auto r = Client->DefaultApi->V1EnvironmentsInitGet(ctx, token, &opts);
  // Unlike the deletions, the texts are the whole point of this call: a reply whose
  // body cannot be read is a failure (not an empty success), and any success status
  // whose body reads yields its texts.
  if (r.err) return {std::string(), std::string(), extractAPIError(r.err)};
  // The two texts are moved out of the decoded result; on error both strings are empty.
  return {std::move(r.result.InstructionsUrl), std::move(r.result.Template), errors::Error()};
}

TextResult Client::ResetEnvironmentToken(const context::Context& ctx, const std::string& environmentId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentTokenPutOpts>(clientID);
  // The reply is only printed; the token field of this client is not changed by it.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentTokenPut(ctx, environmentId, token, &opts);
  return indentedOrError(*this, r);
}

RecordResult<V1ExecuteCommandResponse> Client::RunClusterCommand(const context::Context& ctx,
                                                                 const std::string& environmentId,
                                                                 const std::string& clusterId,
                                                                 const V1RunSql& command) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersClusterCommandPostOpts>(clientID);
  // A fresh V1RunSql is built from command's Command and Action, and clusterId again precedes
  // environmentId, the reverse of this method's parameters.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersClusterCommandPost(
      ctx, clusterId, environmentId, token, V1RunSql{command.Command, command.Action}, &opts);
  return recordOrError<V1ExecuteCommandResponse>(*this, r);
}

RecordResult<V1CheckCommandResponse> Client::RunClusterCommandStatus(const context::Context& ctx,
                                                                     const std::string& environmentId,
                                                                     const std::string& clusterId,
                                                                     const std::string& commandId) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersClusterCommandCommandGetOpts>(clientID);
  // The generated order is clusterId, environmentId, then commandId, while this method takes
  // environmentId first.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(
      ctx, clusterId, environmentId, commandId, token, &opts);
  return recordOrError<V1CheckCommandResponse>(*this, r);
}

TextResult Client::UpdateCluster(const context::Context& ctx, const std::string& clusterId,
                                 const std::string& environmentId, std::int32_t nodeCount,
                                 bool protectedDelete) {
  auto opts = optionsWith<V1EnvironmentsEnvironmentClustersClusterPatchOpts>(clientID);
  // Both fields are sent on every call; nothing here leaves one out to mean "unchanged", so
  // callers pass the protection setting they want kept.
  auto r = Client->DefaultApi->V1EnvironmentsEnvironmentClustersClusterPatch(
      ctx, clusterId, environmentId, token, V1ClusterUpdate{nodeCount, protectedDelete}, &opts);
  return confirmationOnOK(*this, r, "cluster with ID " + clusterId + " was succesfully updated");
}

}  // namespace omx
