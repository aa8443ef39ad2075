/*
 * Holds the fixed catalogues the emulated service offers and renders canned text for their
 * entries. Each list is a function-local static built on first use and returned by reference, and
 * both Defaults and the offer checks read these same lists. CannedOutput first checks that the key
 * belongs to the action's catalogue and only then calls Render. Render builds table-like text from
 * the cluster's node count, database name and version; nothing is executed.
 */
#include "cmd/omx-emulator/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace emulator {
namespace {

// IsOfferedVersion accepts only exact matches, so a request must use the full string, such as
// v11.1.1.
const std::vector<std::string>& Versions() {
  static const std::vector<std::string> v = {"v12.0.4", "v11.1.1", "v10.1.1"};
  return v;
}

const std::vector<std::string>& InstanceTypes() {
  static const std::vector<std::string> v = {"m4.large", "m5.large", "m5.xlarge", "r5.xlarge", "r5.2xlarge"};
  return v;
}

// The first member of each entry is the key that HasKey and Render match against, and that
// StartCommand receives as its command.
const std::vector<omx::V1DefaultsOperation>& ToolCommands() {
  static const std::vector<omx::V1DefaultsOperation> v = {
      {"list_allnodes", "List all nodes of the cluster and their state", "admintools -t list_allnodes"},
      {"view_cluster", "Show the state of the database on the cluster", "admintools -t view_cluster"},
      {"list_db", "Show the database's settings", "admintools -t list_db -d $DATABASE"},
  };
  return v;
}

const std::vector<omx::V1DefaultsOperation>& SqlTemplates() {
  static const std::vector<omx::V1DefaultsOperation> v = {
      {"version", "Show the Vertica version", "SELECT version();"},
      {"node_states", "Show the state of every node", "SELECT node_name, node_state FROM nodes ORDER BY 1;"},
      {"active_sessions", "List the active sessions",
       "SELECT node_name, user_name, client_hostname FROM sessions;"},
      {"disk_usage", "Show the disk space used per node",
       "SELECT node_name, disk_space_used_mb FROM disk_storage;"},
  };
  return v;
}

// Node numbers are zero-padded to four digits, so node 7 of database sales is v_sales_node0007. An
// empty database name falls back to db.
std::string NodeName(const Cluster& c, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", i);
  return "v_" + (c.DatabaseName.empty() ? std::string("db") : c.DatabaseName) + "_node" + buf;
}

std::string NodeHost(int i) { return "10.0." + std::to_string(i / 250) + "." + std::to_string(10 + i % 250); }

// Pads with spaces but never truncates, so a value longer than width pushes the following columns
// to the right.
std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Any key outside the catalogues leaves out empty; CannedOutput prevents that by calling HasKey
// first.
std::string Render(std::string_view action, std::string_view key, const Cluster& c) {
  const std::string db = c.DatabaseName.empty() ? "db" : c.DatabaseName;
  std::string out;
  if (action == kAdminAction) {
    if (key == "list_allnodes") {
      out = " Node                 | Host         | State | Version\n";
      // Writes one row per node from 1 to NodeCount; a count of zero or less gives only the
      // header.
      for (int i = 1; i <= c.NodeCount; ++i) {
        out += " " + PadRight(NodeName(c, i), 20) + " | " + PadRight(NodeHost(i), 12) + " | UP    | " +
               c.VerticaVersion + "\n";
      }
    } else if (key == "view_cluster") {
      // Padding to 4 lines the db column up with its header only for names of up to four
      // characters.
      out = " DB   | Host | State\n " + PadRight(db, 4) + " | ALL  | UP\n";
    } else if (key == "list_db") {
      out = "Database: " + db + "\n\tEon Mode: " + (c.EnableEonMode ? "yes" : "no") +
            "\n\tNodes: " + std::to_string(c.NodeCount) + "\n\tVersion: " + c.VerticaVersion + "\n";
    }
  } else if (action == kSqlAction) {
    if (key == "version") {
      out = "                version\n------------------------------------\n Vertica Analytic Database " +
            c.VerticaVersion + "\n(1 row)\n";
    } else if (key == "node_states") {
      out = "      node_name       | node_state\n----------------------+------------\n";
      for (int i = 1; i <= c.NodeCount; ++i) out += " " + PadRight(NodeName(c, i), 20) + " | UP\n";
      // The footer says row for exactly one node and rows otherwise, so three nodes end with (3
      // rows).
      out += "(" + std::to_string(c.NodeCount) + (c.NodeCount == 1 ? " row)\n" : " rows)\n");
    } else if (key == "active_sessions") {
      out =
          "      node_name       | user_name | client_hostname\n"
          "----------------------+-----------+-----------------\n " +
          PadRight(NodeName(c, 1), 20) + " | dbadmin   | " + NodeHost(1) + ":5433\n(1 row)\n";
    } else if (key == "disk_usage") {
      out = "      node_name       | disk_space_used_mb\n----------------------+--------------------\n";
      for (int i = 1; i <= c.NodeCount; ++i) {
        // The disk figures are 512 plus 37 per node number: node 1 shows 549 and node 2 shows 586.
        out += " " + PadRight(NodeName(c, i), 20) + " | " + std::to_string(512 + 37 * i) + "\n";
      }
      out += "(" + std::to_string(c.NodeCount) + (c.NodeCount == 1 ? " row)\n" : " rows)\n");
    }
  }
  return out;
}

// Keys are compared exactly, including case.
bool HasKey(const std::vector<omx::V1DefaultsOperation>& list, std::string_view key) {
  return std::any_of(list.begin(), list.end(), [&](const auto& op) { return op.Key == key; });
}

}  // namespace

// The static lists are copied into the response, so a caller may change it without touching the
// catalogues.
omx::V1DefaultsResponse Defaults() {
  omx::V1DefaultsResponse d;
  d.Vertica.Versions = Versions();
  d.Vertica.ToolCommands = ToolCommands();
  d.Vertica.SqlTemplates = SqlTemplates();
  d.Aws.InstanceTypes = InstanceTypes();
  return d;
}

bool IsOfferedVersion(std::string_view version) {
  return std::find(Versions().begin(), Versions().end(), version) != Versions().end();
}

bool IsOfferedInstanceType(std::string_view instanceType) {
  return std::find(InstanceTypes().begin(), InstanceTypes().end(), instanceType) != InstanceTypes().end();
}

// Any action other than admin or sql, or a key outside that action's catalogue, yields nullopt,
// which StartCommand turns into a 400.
std::optional<std::string> CannedOutput(std::string_view action, std::string_view key,
                                        const Cluster& cluster) {
  if (action == kAdminAction) {
    if (!HasKey(ToolCommands(), key)) return std::nullopt;
  } else if (action == kSqlAction) {
    if (!HasKey(SqlTemplates(), key)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  std::string out = Render(action, key, cluster);
  // orv prints a line feed after the output itself.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

omx::V1InitResponse InitMaterial() {
  omx::V1InitResponse r;
  r.InstructionsUrl = "https://docs.omx-emulator.invalid/environments/aws-role";
  r.Template =
      "AWSTemplateFormatVersion: \"2010-09-09\"\n"
      "Description: Role through which the managed service creates and runs clusters in this account.\n"
      "Parameters:\n"
      "  ExternalId:\n"
      "    Type: String\n"
      "    Description: The external id the service presents when it assumes the role.\n"
      "Resources:\n"
      "  ManagedServiceRole:\n"
      "    Type: AWS::IAM::Role\n"
      "    Properties:\n"
      "      RoleName: omx-managed-service\n"
      "      AssumeRolePolicyDocument:\n"
      "        Version: \"2012-10-17\"\n"
      "        Statement:\n"
      "          - Effect: Allow\n"
      "            Principal:\n"
      "              AWS: arn:aws:iam::000000000000:root\n"
      "            Action: sts:AssumeRole\n"
      "            Condition:\n"
      "              StringEquals:\n"
      "                sts:ExternalId: !Ref ExternalId\n"
      "      ManagedPolicyArns:\n"
      "        - arn:aws:iam::aws:policy/AmazonEC2FullAccess\n"
      "        - arn:aws:iam::aws:policy/AmazonS3FullAccess\n"
      "Outputs:\n"
      "  RoleArn:\n"
      "    Value: !GetAtt ManagedServiceRole.Arn\n";
  return r;
}

}  // namespace emulator
