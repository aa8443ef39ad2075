/*
 * Holds the request body for creating a cluster, with its keys in member order. Members without
 * the omit mark are written even when empty, 0 or false. The five marked members (enable_eon_mode,
 * license_id, source_database_config, protected_delete and additional_configuration) drop out when
 * empty. For example, a default-constructed value writes "node_count":0 and
 * "use_aws_spot_instances":false but has no enable_eon_mode key.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body of a cluster creation.
struct V1ClusterCreate {
  std::string Name;
  std::int32_t NodeCount = 0;
  std::int32_t StorageSize = 0;
  std::string AwsInstanceType;
  std::string VerticaVersion;
  bool UseAwsSpotInstances = false;
  bool EnableBackups = false;
  std::string AwsVpcId;
  std::string AwsSubnetId;
  std::string AwsRegion;
  // When this is false the key is omitted, so the body cannot send an explicit false for it.
  bool EnableEonMode = false;
  std::string DatabaseName;
  std::string DatabaseMasterPassword;
  std::string LicenseId;
  std::string SourceDatabaseConfig;
  // This follows the same rule as EnableEonMode: false means the key is omitted.
  bool ProtectedDelete = false;
  // This is written as a quoted, escaped JSON string. Any JSON text it holds is not nested as an
  // object.
  std::string AdditionalConfiguration;

  bool operator==(const V1ClusterCreate&) const = default;
};

template <>
struct RecordFields<V1ClusterCreate> {
  static constexpr std::string_view name = "V1ClusterCreate";
  static constexpr auto fields = std::tuple{
      JSONField("name", &V1ClusterCreate::Name),
      JSONField("node_count", &V1ClusterCreate::NodeCount),
      JSONField("storage_size", &V1ClusterCreate::StorageSize),
      JSONField("aws_instance_type", &V1ClusterCreate::AwsInstanceType),
      JSONField("vertica_version", &V1ClusterCreate::VerticaVersion),
      JSONField("use_aws_spot_instances", &V1ClusterCreate::UseAwsSpotInstances),
      JSONField("enable_backups", &V1ClusterCreate::EnableBackups),
      JSONField("aws_vpc_id", &V1ClusterCreate::AwsVpcId),
      JSONField("aws_subnet_id", &V1ClusterCreate::AwsSubnetId),
      JSONField("aws_region", &V1ClusterCreate::AwsRegion),
      JSONField("enable_eon_mode", &V1ClusterCreate::EnableEonMode, kOmitEmpty),
      JSONField("database_name", &V1ClusterCreate::DatabaseName),
      JSONField("database_master_password", &V1ClusterCreate::DatabaseMasterPassword),
      JSONField("license_id", &V1ClusterCreate::LicenseId, kOmitEmpty),
      JSONField("source_database_config", &V1ClusterCreate::SourceDatabaseConfig, kOmitEmpty),
      JSONField("protected_delete", &V1ClusterCreate::ProtectedDelete, kOmitEmpty),
      JSONField("additional_configuration", &V1ClusterCreate::AdditionalConfiguration, kOmitEmpty),
  };
};

}  // namespace omx
