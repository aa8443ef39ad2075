/*
 * Implements `cluster create`, which binds one flag per cluster property into a CreateConfig. Exec
 * copies those values into a CreateValidator and checks them. It then reads the two optional
 * configuration files and sends one CreateCluster request, printing the service's reply. Each step
 * returns on its first failure, so nothing is read before validation passes and nothing is sent
 * before both files are read.
 */
#include "pkg/commands/cluster/create.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/fs/read_file.h"
#include "pkg/omx/client_api.h"

namespace cluster {

validate::Record CreateValidator::Rules() const {
  validate::Record r{"CreateValidator"};
  // Each rule string is handed to the validator as written. For example, "required,min=1,max=100"
  // rejects a node count of 0 or 101, and the untagged texts and booleans are recorded without
  // constraint.
  r.Text("Name", Name, "required")
      .Int("NodeCount", NodeCount, "required,min=1,max=100")
      // The wire field is 32 bits wide: a larger size would arrive as another number.
      .Int("StorageSize", StorageSize, "required,min=100,max=2147483647")
      .Text("VerticaVersion", VerticaVersion, "required")
      .Bool("DisableBackups", DisableBackups)
      .Text("EnvironmentId", EnvironmentId, "required")
      .Text("AwsVpcId", AwsVpcId, "required")
      .Text("AwsSubnetId", AwsSubnetId, "required")
      .Text("AwsRegion", AwsRegion, "required")
      .Text("AwsInstanceType", AwsInstanceType, "required")
      .Bool("AwsSpotInstances", AwsSpotInstances)
      .Bool("EonMode", EonMode)
      .Text("DatabaseName", DatabaseName)
      .Text("DatabaseMasterPassword", DatabaseMasterPassword, "required")
      .Text("LicenseId", LicenseId)
      .Bool("ProtectedDelete", ProtectedDelete)
      .Text("SourceDatabaseConfigFile", SourceDatabaseConfigFile)
      .Text("AdditionalConfigurationFile", AdditionalConfigurationFile);
  return r;
}

namespace {

// The content of the file at path, or empty text when no path is given.
std::pair<std::string, errors::Error> readOptional(const std::string& path) {
  // An empty path means the flag was left out, so no file access happens and empty content is
  // sent.
  if (path.empty()) return {"", {}};
  return fs::ReadFile(path);
}

}  // namespace

errors::Error CreateConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // The validator sees the two file paths, not their contents. Its field order must match the
  // struct's declaration order, because aggregate initialisation is positional.
  const CreateValidator v{name,
                          nodeCount,
                          storageSize,
                          verticaVersion,
                          disableBackups,
                          environment,
                          awsVpcId,
                          awsSubnetId,
                          awsRegion,
                          awsInstanceType,
                          awsSpotInstances,
                          eonMode,
                          databaseName,
                          databaseMasterPassword,
                          licenseId,
                          protectedDelete,
                          sourceDatabaseConfigFile,
                          additionalConfigurationFile};
  // A failed check returns here, before either file is read or the service is contacted.
  if (errors::Error err = commands::CheckParameters(v.Rules(), out)) return err;

  // Both files travel as text, byte for byte; the second is not read when the
  // first fails.
  auto [sourceConfig, sourceErr] = readOptional(sourceDatabaseConfigFile);
  if (sourceErr) return sourceErr;
  auto [additionalConfig, additionalErr] = readOptional(additionalConfigurationFile);
  // The call below is positional and has many neighbouring strings and booleans, so two swapped
  // arguments would still compile. Backups are sent as enabled, the inverse of -disable-backups.
  if (additionalErr) return additionalErr;

  // Validation keeps both counts inside 32 bits, so narrowing keeps their values.
  auto [text, err] = rootCfg->Client->CreateCluster(
      ctx, name, static_cast<std::int32_t>(nodeCount), static_cast<std::int32_t>(storageSize),
      awsInstanceType, verticaVersion, awsSpotInstances, !disableBackups, awsVpcId, awsSubnetId, awsRegion,
      eonMode, environment, databaseName, databaseMasterPassword, licenseId, protectedDelete, sourceConfig,
      additionalConfig);
  // On failure nothing is printed. On success the reply text goes out unchanged, followed by a
  // newline.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // The config is shared with the Exec closure at the end, which keeps the bound flag variables
  // alive as long as the command.
  auto cfg = std::shared_ptr<CreateConfig>(new CreateConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "create";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster create",
                                              cli::ErrorHandling::ExitOnError, &out);
  cli::FlagSet& f = *cmd->Flags;
  f.StringVar(&cfg->name, "name", "", "The name of the cluster");
  // With the defaults, node count 1 and storage 150 GB fall inside the ranges 1 to 100 and 100
  // upward. A bare run therefore fails only on the required texts that default to empty, such as
  // -name and -aws-region.
  f.Int64Var(&cfg->nodeCount, "node-count", 1, "The number of compute nodes in the cluster");
  f.Int64Var(&cfg->storageSize, "storage-size", 150, "The amount of the storage in GB for the root volume");
  f.BoolVar(&cfg->disableBackups, "disable-backups", false, "Disable backups to S3");
  f.StringVar(&cfg->environment, "environment-id", "", "The environment ID that this cluster belongs to");
  f.StringVar(&cfg->awsVpcId, "aws-vpc-id", "", "The AWS VPC ID that the cluster will be created in");
  f.StringVar(&cfg->awsSubnetId, "aws-subnet-id", "",
              "The AWS Subnet ID that the cluster will be created in");
  f.StringVar(&cfg->awsRegion, "aws-region", "", "The AWS Region that the cluster will be created in");
  f.StringVar(&cfg->awsInstanceType, "aws-instance-type", "m4.large",
              "The instance type to be provisioned for the cluster");
  f.BoolVar(&cfg->awsSpotInstances, "use-aws-spot-instances", false,
            "Use spot instances for the nodes. Not recommended for production environments");
  f.StringVar(&cfg->verticaVersion, "vertica-version", "", "The Vertica version to use");
  f.BoolVar(&cfg->eonMode, "enable-eon-mode", false, "Set the Vertica database to use Eon mode");
  f.StringVar(&cfg->databaseName, "database-name", "dev", "The custom name for the database itself");
  f.StringVar(&cfg->databaseMasterPassword, "database-master-password", "",
              "The custom password for accessing the database");
  f.StringVar(&cfg->licenseId, "license-id", "", "The license id that the cluster will use");
  // This is the only boolean here that defaults to true. A boolean flag written without "=value"
  // means true, so turning it off needs -protected-delete=false.
  f.BoolVar(&cfg->protectedDelete, "protected-delete", true, "Set the protected delete flag");
  // These two flags take file paths. Exec reads each file and sends its bytes, and an unreadable
  // file stops the command before the request.
  f.StringVar(&cfg->sourceDatabaseConfigFile, "database-config-file", "",
              "The content of the database config file");
  f.StringVar(&cfg->additionalConfigurationFile, "additional-config-file", "",
              "The content of the additional config file");
  rootCfg->RegisterFlags(f);
  cmd->ShortUsage = rootCfg->CmdName + " cluster create [flags]";
  cmd->ShortHelp = "Creates a cluster within the chosen environment";
  cmd->LongHelp =
      "  This command creates a named data warehouse cluster within the chosen\n"
      "  environment.\n"
      "\n"
      "  With the default values it creates a single node cluster in Enterprise mode,\n"
      "  that is, not in Eon mode.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " cluster create \\\n"
      "    -name <your_cluster_name> \\\n"
      "    -environment-id <environment_id> \\\n"
      "    -aws-region <region> \\\n"
      "    -aws-subnet-id <subnet_id> \\\n"
      "    -aws-vpc-id <vpc_id> \\\n"
      "    -database-name <database_name> \\\n"
      "    -database-master-password <database_master_password> \\\n"
      "    -aws-instance-type <aws_instance_type> \\\n"
      "    -storage-size <size_of_local_storage> \\\n"
      "    -license-id <license_id> \\\n"
      "    -vertica-version <vertica_version>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
