#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cmd/omx-emulator/state.h"
#include "omx-client/models.h"

// The service-wide defaults: Vertica versions, instance types, the two gated
// catalogues, and the set-up material for new environments. Nothing here
// runs anything: each catalogue entry answers with canned output.
namespace emulator {

inline constexpr std::string_view kAdminAction = "admin";
inline constexpr std::string_view kSqlAction = "sql";

// Versions, instance types, tool commands and SQL templates, in the order the
// service lists them.
omx::V1DefaultsResponse Defaults();

// Whether version and instance type are among the offered ones.
bool IsOfferedVersion(std::string_view version);
bool IsOfferedInstanceType(std::string_view instanceType);

// The output of the catalogue entry key of action ("admin" or "sql") run on
// cluster, or nothing when the action has no such entry.
std::optional<std::string> CannedOutput(std::string_view action, std::string_view key,
                                        const Cluster& cluster);

// The instructions address and the CloudFormation template for a new environment.
omx::V1InitResponse InitMaterial();

}  // namespace emulator
