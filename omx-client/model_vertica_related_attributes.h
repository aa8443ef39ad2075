/*
 * Defines the record holding version strings, tool commands and SQL templates. It registers its
 * three fields with the field table under their JSON keys, each flagged kOmitEmpty.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "omx-client/model_fields.h"
#include "omx-client/model_v1_defaults_operation.h"

namespace omx {

// Vertica-related choices of the service.
struct VerticaRelatedAttributes {
  // Each list is optional, so an absent list stays distinct from a present but empty one.
  std::optional<std::vector<std::string>> Versions;
  std::optional<std::vector<V1DefaultsOperation>> ToolCommands;
  std::optional<std::vector<V1DefaultsOperation>> SqlTemplates;

  // Defaulted equality compares all three fields, including whether each optional is set.
  bool operator==(const VerticaRelatedAttributes&) const = default;
};

template <>
struct RecordFields<VerticaRelatedAttributes> {
  static constexpr std::string_view name = "VerticaRelatedAttributes";
  // Readers match child keys against these strings, not against member names.
  static constexpr auto fields = std::tuple{
      JSONField("versions", &VerticaRelatedAttributes::Versions, kOmitEmpty),
      JSONField("tool_commands", &VerticaRelatedAttributes::ToolCommands, kOmitEmpty),
      JSONField("sql_templates", &VerticaRelatedAttributes::SqlTemplates, kOmitEmpty),
  };
};

}  // namespace omx
