// cluster create, delete, update and describe, run as a user runs them against
// a scripted service.

#include <gtest/gtest.h>

#include "tests/pkg/commands/resource_e2e.h"

namespace {

using resourcetest::CaseName;
using resourcetest::Failed;
using resourcetest::Help;
using resourcetest::kGlobalFlags;
using resourcetest::Line;
using resourcetest::Rejected;
using resourcetest::Report;
using resourcetest::Served;
using testsupport::Json;

// clang-format off
const std::string kCreateHelp =
    "USAGE\n"
    "  orv cluster create [flags]\n"
    "\n"
    "  This command creates a named data warehouse cluster within the chosen\n"
    "  environment.\n"
    "\n"
    "  With the default values it creates a single node cluster in Enterprise mode,\n"
    "  that is, not in Eon mode.\n"
    "\n"
    "EXAMPLES\n"
    "  orv cluster create \\\n"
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
    "    -vertica-version <vertica_version>\n"
    "\n"
    "FLAGS\n"
    "  -additional-config-file     The content of the additional config file.                                                       \n"
    "  -aws-instance-type          The instance type to be provisioned for the cluster. (Default: m4.large)                         \n"
    "  -aws-region                 The AWS Region that the cluster will be created in.                                              \n"
    "  -aws-subnet-id              The AWS Subnet ID that the cluster will be created in.                                           \n"
    "  -aws-vpc-id                 The AWS VPC ID that the cluster will be created in.                                              \n"
    "  -database-config-file       The content of the database config file.                                                         \n"
    "  -database-master-password   The custom password for accessing the database.                                                  \n"
    "  -database-name              The custom name for the database itself. (Default: dev)                                          \n"
    "  -disable-backups            Disable backups to S3. (Default: false)                                                          \n"
    "  -enable-eon-mode            Set the Vertica database to use Eon mode. (Default: false)                                       \n"
    "  -environment-id             The environment ID that this cluster belongs to.                                                 \n"
    "  -license-id                 The license id that the cluster will use.                                                        \n"
    "  -name                       The name of the cluster.                                                                         \n"
    "  -node-count                 The number of compute nodes in the cluster. (Default: 1)                                         \n"
    "  -protected-delete           Set the protected delete flag. (Default: true)                                                   \n"
    "  -storage-size               The amount of the storage in GB for the root volume. (Default: 150)                              \n"
    "  -use-aws-spot-instances     Use spot instances for the nodes. Not recommended for production environments. (Default: false)  \n"
    "  -vertica-version            The Vertica version to use.                                                                      \n"
    "\n" + kGlobalFlags;

// Help is compared byte for byte, so the FLAGS spacing matters: the help column is padded to one
// width on every row, which is why "executed." carries four trailing spaces and "belongs to."
// three. kGlobalFlags closes every leaf help and the group help alike.
const std::string kDeleteHelp =
    "USAGE\n"
    "  orv cluster delete [flags]\n"
    "\n"
    "  This command deletes an existing cluster in the environment, terminating all\n"
    "  of its nodes and removing the resources associated with it.\n"
    "\n"
    "  It does not delete the backups that were created while the cluster was\n"
    "  running.\n"
    "\n"
    "EXAMPLES\n"
    "  orv cluster delete \\\n"
    "    -cluster-id <cluster_id> \\\n"
    "    -environment-id <cluster_environment_id>\n"
    "\n"
    "FLAGS\n"
    "  -cluster-id       The cluster ID where commands will be executed.    \n"
    "  -environment-id   The environment ID that this cluster belongs to.   \n"
    "\n" + kGlobalFlags;

// The last two example lines begin with two tab characters, not spaces, and they are part of the
// expected output. The boolean example uses "=" because a bare boolean flag such as -only-active
// already means true, so turning protection off takes -protected-delete=false.
const std::string kUpdateHelp =
    "USAGE\n"
    "  orv cluster update [flags]\n"
    "\n"
    "  This command updates a cluster in the environment. For now only one property,\n"
    "  the number of nodes, can be changed through this interface; the set will grow\n"
    "  in coming releases. More options may be available on the web Console.\n"
    "\n"
    "  Its main use is to increase or decrease the number of nodes of the cluster.\n"
    "\n"
    "EXAMPLES\n"
    "  orv cluster update \\\n"
    "    -cluster-id <cluster_id> \\\n"
    "    -environment-id <cluster_environment_id> \\\n"
    "\t\t-node-count <updated_number_of_nodes> \\\n"
    "\t\t-protected-delete=<updated-deletion-protection-flag>\n"
    "\n"
    "FLAGS\n"
    "  -cluster-id         The cluster ID where commands will be executed.           \n"
    "  -environment-id     The environment ID that this cluster belongs to.          \n"
    "  -node-count         The number of compute nodes in the cluster. (Default: 1)  \n"
    "  -protected-delete   Set the protected delete flag. (Default: true)            \n"
    "\n" + kGlobalFlags;

// Two continuation lines end in a backslash and a space.
const std::string kDescribeHelp =
    "USAGE\n"
    "  orv cluster describe [flags]\n"
    "\n"
    "  This command gives details about the properties and the state of the\n"
    "  cluster. Without a cluster ID it returns an array of all the clusters that\n"
    "  match, either in the environment or only the active ones, depending on the\n"
    "  flags.\n"
    "\n"
    "EXAMPLES\n"
    "  orv cluster describe \\\n"
    "    -cluster-id <cluster_id> \\ \n"
    "    -environment-id <cluster_environment_id>\n"
    "\n"
    "  orv cluster describe \\\n"
    "    -environment-id <cluster_environment_id>\n"
    "\n"
    "  orv cluster describe \\\n"
    "    -only-active \\ \n"
    "    -environment-id <cluster_environment_id>\n"
    "\n"
    "FLAGS\n"
    "  -cluster-id       The cluster ID where commands will be executed.                  \n"
    "  -environment-id   The environment ID that this cluster belongs to.                 \n"
    "  -only-active      Shows all active clusters in that environment. (Default: false)  \n"
    "\n" + kGlobalFlags;

// The group alone lists its leaves in the order they are attached.
const std::string kGroupHelp =
    "USAGE\n"
    "  orv cluster <subcommand> [flags]\n"
    "\n"
    "  This command is used to manage the managed service clusters, i.e. actual data\n"
    "  warehouse clusters.\n"
    "\n"
    "SUBCOMMANDS\n"
    "  create    Creates a cluster within the chosen environment\n"
    "  delete    Deletes a cluster within the chosen environment\n"
    "  update    Updates a cluster within the chosen environment\n"
    "  describe  Describes a cluster within the chosen environment\n"
    "  admin     Interface to interact with administration tools provided by the data warehouse\n"
    "  sql       Interface to interact with the managed service SQL utilities\n"
    "\n" + kGlobalFlags;
// clang-format on

// cluster create with every required flag, followed by extra.
std::vector<std::string> Create(const std::vector<std::string>& extra = {}) {
  // Sets the seven flags the create validator requires. The node count of 1, the storage size of
  // 150, the default instance type and the database name "dev" stay in force unless extra
  // overrides them, as the Defaults body shows.
  std::vector<std::string> args{"cluster",
                                "create",
                                "-name",
                                "c1",
                                "-environment-id",
                                "E1",
                                "-aws-vpc-id",
                                "vpc-1",
                                "-aws-subnet-id",
                                "sn-1",
                                "-aws-region",
                                "us-east-1",
                                "-vertica-version",
                                "10.0",
                                "-database-master-password",
                                "pw"};
  // The extras go last, so each case lists only the flags it adds or changes.
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Each Help case gives a test name, the arguments, and the exact text expected on standard output.
class ClusterHelp : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Help> {};

TEST_P(ClusterHelp, IsPrintedOnStandardOutput) { Check(GetParam()); }

// All three spellings ask for help: -h, -help and --help, with the double dash accepted like the
// single one.
INSTANTIATE_TEST_SUITE_P(
    Leaves, ClusterHelp,
    testing::Values(Help{"Create", {"cluster", "create", "-h"}, kCreateHelp, false},
                    Help{"Delete", {"cluster", "delete", "-h"}, kDeleteHelp, false},
                    Help{"Update", {"cluster", "update", "-help"}, kUpdateHelp, false},
                    Help{"Describe", {"cluster", "describe", "--help"}, kDescribeHelp, false}),
    CaseName<Help>);

// Each Rejected case gives a name, the arguments, the expected validation report and the help
// printed with it; as the test name states, nothing is sent. Line gives the report line for one
// validator, field and rule, and Report joins several lines. DeleteWithoutIds writes such a report
// out in full.
class ClusterRejects : public resourcetest::OrvAgainstService,
                       public testing::WithParamInterface<Rejected> {};

TEST_P(ClusterRejects, WithReportAndHelpAndSendsNothing) { Check(GetParam()); }

// Reports come in one fixed field order, whichever flags are given: the password line comes last
// even when the node count, storage and instance type fail. Zero counts as missing ("required").
// The node count must be 1 to 100, and storage at least 100 but at most 2147483647, since
// 0x80000000 is 2147483648, one more than the size EverythingSet sends. The wrapping cases show
// the bounds are checked before any narrowing.
INSTANTIATE_TEST_SUITE_P(
    Create, ClusterRejects,
    testing::Values(
        // Node count, storage size and instance type have passing defaults.
        Rejected{"WithoutFlags",
                 {"cluster", "create"},
                 Report({Line("CreateValidator", "Name", "required"),
                         Line("CreateValidator", "VerticaVersion", "required"),
                         Line("CreateValidator", "EnvironmentId", "required"),
                         Line("CreateValidator", "AwsVpcId", "required"),
                         Line("CreateValidator", "AwsSubnetId", "required"),
                         Line("CreateValidator", "AwsRegion", "required"),
                         Line("CreateValidator", "DatabaseMasterPassword", "required")}),
                 kCreateHelp},
        // Validation comes before any file is read.
        Rejected{"BeforeReadingFiles",
                 {"cluster", "create", "-name", "c1", "-environment-id", "E1", "-aws-vpc-id", "v",
                  "-aws-subnet-id", "s", "-aws-region", "r", "-vertica-version", "10",
                  "-database-config-file", "{dir}/missing.conf"},
                 Line("CreateValidator", "DatabaseMasterPassword", "required"),
                 kCreateHelp},
        Rejected{"NodeCountZero", Create({"-node-count", "0"}),
                 Line("CreateValidator", "NodeCount", "required"), kCreateHelp},
        Rejected{"NodeCountAbove100", Create({"-node-count=101"}),
                 Line("CreateValidator", "NodeCount", "max"), kCreateHelp},
        Rejected{"NodeCountNegative", Create({"-node-count", "-3"}),
                 Line("CreateValidator", "NodeCount", "min"), kCreateHelp},
        // 2^32 + 1 would wrap to 1 in 32 bits.
        Rejected{"NodeCountWrapping", Create({"-node-count", "4294967297"}),
                 Line("CreateValidator", "NodeCount", "max"), kCreateHelp},
        Rejected{"StorageZero", Create({"-storage-size", "0"}),
                 Line("CreateValidator", "StorageSize", "required"), kCreateHelp},
        Rejected{"StorageBelow100", Create({"-storage-size", "99"}),
                 Line("CreateValidator", "StorageSize", "min"), kCreateHelp},
        // Would arrive as 100 in the 32-bit wire field.
        Rejected{"StorageWrapping", Create({"-storage-size", "4294967396"}),
                 Line("CreateValidator", "StorageSize", "max"), kCreateHelp},
        Rejected{"StorageAbove32Bits", Create({"-storage-size", "0x80000000"}),
                 Line("CreateValidator", "StorageSize", "max"), kCreateHelp},
        Rejected{"EmptyInstanceType", Create({"-aws-instance-type="}),
                 Line("CreateValidator", "AwsInstanceType", "required"), kCreateHelp},
        Rejected{"SeveralInFieldOrder",
                 {"cluster", "create", "-node-count", "200", "-storage-size", "0",
                  "-aws-instance-type=", "-name", "c1", "-vertica-version", "10", "-environment-id", "E1",
                  "-aws-vpc-id", "v", "-aws-subnet-id", "s", "-aws-region", "r"},
                 Report({Line("CreateValidator", "NodeCount", "max"),
                         Line("CreateValidator", "StorageSize", "required"),
                         Line("CreateValidator", "AwsInstanceType", "required"),
                         Line("CreateValidator", "DatabaseMasterPassword", "required")}),
                 kCreateHelp}),
    CaseName<Rejected>);

// The group with no subcommand prints its own help with an empty report. In update, zero is
// "required" and -2147483649 fails "min", yet -2 and -2147483648 are sent in the served cases,
// while create rejects any negative count. Describe needs the environment even when a cluster ID
// is given.
INSTANTIATE_TEST_SUITE_P(
    DeleteUpdateDescribe, ClusterRejects,
    testing::Values(
        Rejected{"GroupAlone", {"cluster"}, "", kGroupHelp},
        Rejected{"DeleteWithoutIds",
                 {"cluster", "delete"},
                 "Key: 'DeleteValidator.Cluster' Error:Field validation for 'Cluster' failed on the "
                 "'required' tag\n"
                 "Key: 'DeleteValidator.Environment' Error:Field validation for 'Environment' failed on the "
                 "'required' tag",
                 kDeleteHelp},
        Rejected{"DeleteWithoutCluster",
                 {"cluster", "delete", "-environment-id", "E1"},
                 Line("DeleteValidator", "Cluster", "required"),
                 kDeleteHelp},
        Rejected{"DeleteWithoutEnvironment",
                 {"cluster", "delete", "-cluster-id", "C1"},
                 Line("DeleteValidator", "Environment", "required"),
                 kDeleteHelp},
        Rejected{"DescribeWithoutFlags",
                 {"cluster", "describe"},
                 Line("DescribeValidator", "Environment", "required"),
                 kDescribeHelp},
        Rejected{"DescribeClusterWithoutEnvironment",
                 {"cluster", "describe", "-cluster-id", "C1", "-only-active"},
                 Line("DescribeValidator", "Environment", "required"),
                 kDescribeHelp},
        Rejected{"UpdateWithoutIds",
                 {"cluster", "update"},
                 Report({Line("UpdateValidator", "Cluster", "required"),
                         Line("UpdateValidator", "Environment", "required")}),
                 kUpdateHelp},
        // Deletion protection has no rule: only the node count is reported.
        Rejected{"UpdateNodeCountZero",
                 {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "0",
                  "-protected-delete=false"},
                 Line("UpdateValidator", "NodeCount", "required"),
                 kUpdateHelp},
        // 2^32 + 1 would wrap to 1 node.
        Rejected{
            "UpdateNodeCountAbove32Bits",
            {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "4294967297"},
            Line("UpdateValidator", "NodeCount", "max"),
            kUpdateHelp},
        Rejected{
            "UpdateNodeCountBelow32Bits",
            {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "-2147483649"},
            Line("UpdateValidator", "NodeCount", "min"),
            kUpdateHelp}),
    CaseName<Rejected>);

// A cluster as the service sends it (members in another order, one unknown)
// and as the command prints it.
const char kClusterReply[] =
    R"({"protected_delete":true,"license_id":"L1","id":"C1","name":"c1","node_count":3,"storage_size":150,)"
    R"("aws_region":"us-east-1","created_at":"c","updated_at":"u","enable_backups":true,"aws_vpc_id":"vpc-1",)"
    R"("aws_subnet_id":"sn-1","aws_instance_type":"m4.large","vertica_version":"10.0",)"
    R"("use_aws_spot_instances":false,"database_name":"dev","database_endpoint":"db.example:5433",)"
    R"("enable_eon_mode":false,"available":false,"last_availability_check":"t","unknown":[1],)"
    R"("latest_event":{"time":"t2","cluster":{"state":4},"detail":{"message":"m","description":"d"}}})";
// The printed form has its own fixed member order, a four-space indent and a final line feed, so
// it does not follow the reply's order, and the reply's "unknown" member is dropped.
// DescribeListOnlyActive shows that members missing from a reply are still printed, as empty text,
// zero or false.
const char kClusterText[] =
    "{\n"
    "    \"id\": \"C1\",\n"
    "    \"name\": \"c1\",\n"
    "    \"node_count\": 3,\n"
    "    \"storage_size\": 150,\n"
    "    \"aws_region\": \"us-east-1\",\n"
    "    \"created_at\": \"c\",\n"
    "    \"updated_at\": \"u\",\n"
    "    \"enable_backups\": true,\n"
    "    \"aws_vpc_id\": \"vpc-1\",\n"
    "    \"aws_subnet_id\": \"sn-1\",\n"
    "    \"aws_instance_type\": \"m4.large\",\n"
    "    \"vertica_version\": \"10.0\",\n"
    "    \"database_name\": \"dev\",\n"
    "    \"database_endpoint\": \"db.example:5433\",\n"
    "    \"enable_eon_mode\": false,\n"
    "    \"available\": false,\n"
    "    \"last_availability_check\": \"t\",\n"
    "    \"latest_event\": {\n"
    "        \"time\": \"t2\",\n"
    "        \"cluster\": {\n"
    "            \"state\": 4\n"
    "        },\n"
    "        \"detail\": {\n"
    "            \"message\": \"m\",\n"
    "            \"description\": \"d\"\n"
    "        }\n"
    "    },\n"
    "    \"license_id\": \"L1\",\n"
    "    \"protected_delete\": true\n"
    "}\n";

// Each Served case gives a name, the arguments, the files to create as name and content pairs, and
// the method and route the scripted service answers with its reply. It then gives the target and
// body the request must carry and the expected standard output. The target repeats the route and
// adds any query string. Arguments reach the files through {dir}, as in "{dir}/db.conf" beside a
// file named db.conf.
class ClusterServed : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Served> {};

TEST_P(ClusterServed, SendsTheRequestAndPrintsTheAnswer) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Create, ClusterServed,
    testing::Values(
        Served{
            "Defaults",
            Create(),
            {},
            "POST",
            "/v1/environments/E1/clusters",
            Json(201, kClusterReply),
            "/v1/environments/E1/clusters",
            R"({"name":"c1","node_count":1,"storage_size":150,"aws_instance_type":"m4.large",)"
            R"("vertica_version":"10.0","use_aws_spot_instances":false,"enable_backups":true,)"
            R"("aws_vpc_id":"vpc-1","aws_subnet_id":"sn-1","aws_region":"us-east-1","database_name":"dev",)"
            R"("database_master_password":"pw","protected_delete":true})"
            "\n",
            kClusterText},
        // Both files travel byte for byte: CR LF, tabs and the final line feed.
        Served{
            "EverythingSet",
            Create({"-node-count", "100", "-storage-size", "2147483647", "-aws-instance-type", "r5.xlarge",
                    "-use-aws-spot-instances", "-enable-eon-mode", "-database-name", "analytics",
                    "-license-id", "L1", "-disable-backups", "-database-config-file", "{dir}/db.conf",
                    "-additional-config-file", "{dir}/extra.conf"}),
            {{"db.conf", "a = 1\r\nb = <2>\r\n"}, {"extra.conf", "x\ty\n"}},
            "POST",
            "/v1/environments/E1/clusters",
            Json(201, kClusterReply),
            "/v1/environments/E1/clusters",
            R"({"name":"c1","node_count":100,"storage_size":2147483647,"aws_instance_type":"r5.xlarge",)"
            R"("vertica_version":"10.0","use_aws_spot_instances":true,"enable_backups":false,)"
            R"("aws_vpc_id":"vpc-1","aws_subnet_id":"sn-1","aws_region":"us-east-1","enable_eon_mode":true,)"
            R"("database_name":"analytics","database_master_password":"pw","license_id":"L1",)"
            R"("source_database_config":"a = 1\r\nb = \u003c2\u003e\r\n","protected_delete":true,)"
            R"("additional_configuration":"x\ty\n"})"
            "\n",
            kClusterText},
        // An empty database name is sent as such; protection off and empty
        // files leave their members out of the body.
        Served{"EmptyNameProtectionOffEmptyFiles",
               Create({"-database-name=", "-protected-delete=false", "-storage-size", "100", "-node-count",
                       "1", "-database-config-file", "{dir}/empty.conf", "-additional-config-file",
                       "{dir}/empty.conf"}),
               {{"empty.conf", ""}},
               "POST",
               "/v1/environments/E1/clusters",
               Json(201, kClusterReply),
               "/v1/environments/E1/clusters",
               R"({"name":"c1","node_count":1,"storage_size":100,"aws_instance_type":"m4.large",)"
               R"("vertica_version":"10.0","use_aws_spot_instances":false,"enable_backups":true,)"
               R"("aws_vpc_id":"vpc-1","aws_subnet_id":"sn-1","aws_region":"us-east-1","database_name":"",)"
               R"("database_master_password":"pw"})"
               "\n",
               kClusterText}),
    CaseName<Served>);

// Only status 200 prints the delete message; 202 prints a bare line feed. Ids go into the path
// form-escaped, "/" as %2F and a space as "+", while the message shows them as given. A listing
// always sends only_show_active, false by default; describing one cluster uses the id path and
// sends no query. Update sends node_count and protected_delete every time, and negative counts
// down to -2147483648 reach the service.
INSTANTIATE_TEST_SUITE_P(
    DeleteUpdateDescribe, ClusterServed,
    testing::Values(
        Served{"Delete",
               {"cluster", "delete", "-cluster-id", "C1", "-environment-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1/clusters/C1",
               Json(200, "{}"),
               "/v1/environments/E1/clusters/C1",
               "",
               "cluster with ID C1 was successfully deleted\n"},
        Served{"DeleteOtherSuccessStatusPrintsEmptyLine",
               {"cluster", "delete", "-cluster-id", "C1", "-environment-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1/clusters/C1",
               Json(202, "{}"),
               "/v1/environments/E1/clusters/C1",
               "",
               "\n"},
        // The message shows the id as given; the path carries it escaped.
        Served{"DeleteOddId",
               {"cluster", "delete", "-cluster-id", "a/b c", "-environment-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1/clusters/a%2Fb+c",
               Json(200, "{}"),
               "/v1/environments/E1/clusters/a%2Fb+c",
               "",
               "cluster with ID a/b c was successfully deleted\n"},
        Served{"DescribeListPassesOnlyActiveFalse",
               {"cluster", "describe", "-environment-id", "E1"},
               {},
               "GET",
               "/v1/environments/E1/clusters",
               Json(200, "[]"),
               "/v1/environments/E1/clusters?only_show_active=false",
               "",
               "[]\n"},
        Served{"DescribeListOnlyActive",
               {"cluster", "describe", "-only-active", "-environment-id", "E1"},
               {},
               "GET",
               "/v1/environments/E1/clusters",
               Json(200, R"([{"id":"C1","latest_event":{}}])"),
               "/v1/environments/E1/clusters?only_show_active=true",
               "",
               "[\n"
               "    {\n"
               "        \"id\": \"C1\",\n"
               "        \"name\": \"\",\n"
               "        \"node_count\": 0,\n"
               "        \"storage_size\": 0,\n"
               "        \"aws_region\": \"\",\n"
               "        \"created_at\": \"\",\n"
               "        \"updated_at\": \"\",\n"
               "        \"enable_backups\": false,\n"
               "        \"aws_vpc_id\": \"\",\n"
               "        \"aws_subnet_id\": \"\",\n"
               "        \"aws_instance_type\": \"\",\n"
               "        \"vertica_version\": \"\",\n"
               "        \"database_name\": \"\",\n"
               "        \"database_endpoint\": \"\",\n"
               "        \"enable_eon_mode\": false,\n"
               "        \"available\": false,\n"
               "        \"last_availability_check\": \"\",\n"
               "        \"latest_event\": {\n"
               "            \"time\": \"\",\n"
               "            \"cluster\": {\n"
               "                \"state\": 0\n"
               "            },\n"
               "            \"detail\": {\n"
               "                \"message\": \"\",\n"
               "                \"description\": \"\"\n"
               "            }\n"
               "        },\n"
               "        \"license_id\": \"\",\n"
               "        \"protected_delete\": false\n"
               "    }\n"
               "]\n"},
        // One cluster: the environment fills the first path slot, and
        // -only-active plays no part.
        Served{"DescribeOneIgnoresOnlyActive",
               {"cluster", "describe", "-cluster-id", "C1", "-environment-id", "E1", "-only-active"},
               {},
               "GET",
               "/v1/environments/E1/clusters/C1",
               Json(200, kClusterReply),
               "/v1/environments/E1/clusters/C1",
               "",
               kClusterText},
        // Both values are always sent, the defaults included.
        Served{"UpdateDefaults",
               {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1"},
               {},
               "PATCH",
               "/v1/environments/E1/clusters/C1",
               Json(200, kClusterReply),
               "/v1/environments/E1/clusters/C1",
               "{\"node_count\":1,\"protected_delete\":true}\n",
               "cluster with ID C1 was succesfully updated\n"},
        Served{"UpdateProtectionOff",
               {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "5",
                "-protected-delete=false"},
               {},
               "PATCH",
               "/v1/environments/E1/clusters/C1",
               Json(200, kClusterReply),
               "/v1/environments/E1/clusters/C1",
               "{\"node_count\":5,\"protected_delete\":false}\n",
               "cluster with ID C1 was succesfully updated\n"},
        Served{"UpdateNegativeNodeCount",
               {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "-2"},
               {},
               "PATCH",
               "/v1/environments/E1/clusters/C1",
               Json(200, kClusterReply),
               "/v1/environments/E1/clusters/C1",
               "{\"node_count\":-2,\"protected_delete\":true}\n",
               "cluster with ID C1 was succesfully updated\n"},
        Served{
            "UpdateNodeCountLimits",
            {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "-2147483648"},
            {},
            "PATCH",
            "/v1/environments/E1/clusters/C1",
            Json(200, kClusterReply),
            "/v1/environments/E1/clusters/C1",
            "{\"node_count\":-2147483648,\"protected_delete\":true}\n",
            "cluster with ID C1 was succesfully updated\n"}),
    CaseName<Served>);

// Each Failed case gives a name, the arguments, the files, the method, route and reply of the
// scripted service, and the text expected on standard error. Method and route are empty where the
// command fails before sending anything.
class ClusterFails : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Failed> {};

TEST_P(ClusterFails, WithTheErrorOnStandardError) { Check(GetParam()); }

// Config files are read after validation and before any request, and the database config comes
// first even when its flag comes later on the command line. A directory opens but fails on read,
// so it gives "read {dir}: is a directory". For a service error only the reply's "message" member
// is printed, with a line feed, whatever the status from 400 to 500.
INSTANTIATE_TEST_SUITE_P(
    Calls, ClusterFails,
    testing::Values(
        Failed{"CreateMissingDatabaseConfig",
               Create({"-database-config-file", "{dir}/missing.conf"}),
               {},
               "",
               "",
               {},
               "open {dir}/missing.conf: no such file or directory\n"},
        // The first file fails first; the second is not reached.
        Failed{"CreateBothFilesMissing",
               Create({"-additional-config-file", "{dir}/second.conf", "-database-config-file",
                       "{dir}/first.conf"}),
               {},
               "",
               "",
               {},
               "open {dir}/first.conf: no such file or directory\n"},
        Failed{"CreateAdditionalConfigIsDirectory",
               Create({"-database-config-file", "{dir}/db.conf", "-additional-config-file", "{dir}"}),
               {{"db.conf", "a = 1\n"}},
               "",
               "",
               {},
               "read {dir}: is a directory\n"},
        Failed{"Create",
               Create(),
               {},
               "POST",
               "/v1/environments/E1/clusters",
               Json(409, R"({"message":"cluster c1 exists"})"),
               "cluster c1 exists\n"},
        Failed{"Delete",
               {"cluster", "delete", "-cluster-id", "C1", "-environment-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1/clusters/C1",
               Json(400, R"({"message":"cluster C1 is protected"})"),
               "cluster C1 is protected\n"},
        Failed{"Update",
               {"cluster", "update", "-cluster-id", "C1", "-environment-id", "E1", "-node-count", "3"},
               {},
               "PATCH",
               "/v1/environments/E1/clusters/C1",
               Json(404, R"({"message":"cluster C1 not found"})"),
               "cluster C1 not found\n"},
        Failed{"DescribeOne",
               {"cluster", "describe", "-cluster-id", "C1", "-environment-id", "E1"},
               {},
               "GET",
               "/v1/environments/E1/clusters/C1",
               Json(500, R"({"message":"internal error"})"),
               "internal error\n"},
        Failed{"DescribeList",
               {"cluster", "describe", "-environment-id", "E1"},
               {},
               "GET",
               "/v1/environments/E1/clusters",
               Json(403, R"({"message":"no access to E1"})"),
               "no access to E1\n"}),
    CaseName<Failed>);

}  // namespace
