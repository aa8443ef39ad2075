/*
 * Holds one cluster as a response record. Its members are written in table order, and only
 * use_aws_spot_instances carries the omit mark. Every other member is always written, including
 * false booleans, 0 counts and empty strings. The latest event is a nested record, so it always
 * appears as an object.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"
#include "omx-client/model_v1_event_response.h"

namespace omx {

// One cluster. Member order and omit marks differ from V1ClusterCreate on purpose.
struct V1ClusterResponse {
  std::string Id;
  std::string Name;
  // This is not omit-marked, so 0 is written as "node_count":0.
  std::int32_t NodeCount = 0;
  std::int32_t StorageSize = 0;
  std::string AwsRegion;
  // Timestamps are kept and written as plain strings, with no date parsing here.
  std::string CreatedAt;
  std::string UpdatedAt;
  bool EnableBackups = false;
  std::string AwsVpcId;
  std::string AwsSubnetId;
  std::string AwsInstanceType;
  std::string VerticaVersion;
  // This is the only omit-marked member, so false drops the key entirely.
  bool UseAwsSpotInstances = false;
  std::string DatabaseName;
  std::string DatabaseEndpoint;
  // Unlike in the create body, false is written here as "enable_eon_mode":false.
  bool EnableEonMode = false;
  bool Available = false;
  std::string LastAvailabilityCheck;
  // A nested record never counts as empty, so this is written as an object with time, cluster and
  // detail, even when all of them are default values.
  V1EventResponse LatestEvent;
  std::string LicenseId;
  bool ProtectedDelete = false;

  bool operator==(const V1ClusterResponse&) const = default;
};

template <>
struct RecordFields<V1ClusterResponse> {
  static constexpr std::string_view name = "V1ClusterResponse";
  static constexpr auto fields = std::tuple{
      JSONField("id", &V1ClusterResponse::Id),
      JSONField("name", &V1ClusterResponse::Name),
      JSONField("node_count", &V1ClusterResponse::NodeCount),
      JSONField("storage_size", &V1ClusterResponse::StorageSize),
      JSONField("aws_region", &V1ClusterResponse::AwsRegion),
      JSONField("created_at", &V1ClusterResponse::CreatedAt),
      JSONField("updated_at", &V1ClusterResponse::UpdatedAt),
      JSONField("enable_backups", &V1ClusterResponse::EnableBackups),
      JSONField("aws_vpc_id", &V1ClusterResponse::AwsVpcId),
      JSONField("aws_subnet_id", &V1ClusterResponse::AwsSubnetId),
      JSONField("aws_instance_type", &V1ClusterResponse::AwsInstanceType),
      JSONField("vertica_version", &V1ClusterResponse::VerticaVersion),
      JSONField("use_aws_spot_instances", &V1ClusterResponse::UseAwsSpotInstances, kOmitEmpty),
      JSONField("database_name", &V1ClusterResponse::DatabaseName),
      JSONField("database_endpoint", &V1ClusterResponse::DatabaseEndpoint),
      JSONField("enable_eon_mode", &V1ClusterResponse::EnableEonMode),
      JSONField("available", &V1ClusterResponse::Available),
      JSONField("last_availability_check", &V1ClusterResponse::LastAvailabilityCheck),
      JSONField("latest_event", &V1ClusterResponse::LatestEvent),
      JSONField("license_id", &V1ClusterResponse::LicenseId),
      JSONField("protected_delete", &V1ClusterResponse::ProtectedDelete),
  };
};

}  // namespace omx
