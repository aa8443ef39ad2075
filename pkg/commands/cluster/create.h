#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"
#include "pkg/validate/validate.h"

namespace cluster {

struct CreateConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string name{};                         // -name
  std::int64_t nodeCount = 0;                 // -node-count
  std::int64_t storageSize = 0;               // -storage-size, in GB
  std::string verticaVersion{};               // -vertica-version
  bool disableBackups = false;                // -disable-backups
  std::string environment{};                  // -environment-id
  std::string awsVpcId{};                     // -aws-vpc-id
  std::string awsSubnetId{};                  // -aws-subnet-id
  std::string awsRegion{};                    // -aws-region
  std::string awsInstanceType{};              // -aws-instance-type
  bool awsSpotInstances = false;              // -use-aws-spot-instances
  bool eonMode = false;                       // -enable-eon-mode
  std::string databaseName{};                 // -database-name
  std::string databaseMasterPassword{};       // -database-master-password
  std::string licenseId{};                    // -license-id
  bool protectedDelete = false;               // -protected-delete
  std::string sourceDatabaseConfigFile{};     // -database-config-file: a path
  std::string additionalConfigurationFile{};  // -additional-config-file: a path

  // Validates, reads the two optional configuration files, asks the service
  // for the cluster and prints it as JSON.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before any file is read or anything is sent. The two file
// fields hold the paths.
struct CreateValidator {
  std::string Name;
  std::int64_t NodeCount;
  std::int64_t StorageSize;
  std::string VerticaVersion;
  bool DisableBackups;
  std::string EnvironmentId;
  std::string AwsVpcId;
  std::string AwsSubnetId;
  std::string AwsRegion;
  std::string AwsInstanceType;
  bool AwsSpotInstances;
  bool EonMode;
  std::string DatabaseName;
  std::string DatabaseMasterPassword;
  std::string LicenseId;
  bool ProtectedDelete;
  std::string SourceDatabaseConfigFile;
  std::string AdditionalConfigurationFile;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace cluster
