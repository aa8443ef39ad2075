// license create, delete and describe, run as a user runs them against a
// scripted service.

#include <gtest/gtest.h>

#include "tests/pkg/commands/resource_e2e.h"

namespace {

using resourcetest::CaseName;
using resourcetest::Failed;
using resourcetest::Help;
using resourcetest::kGlobalFlags;
using resourcetest::Line;
using resourcetest::Rejected;
using resourcetest::Served;
using testsupport::Json;

// clang-format off
const std::string kCreateHelp =
    "USAGE\n"
    "  orv license create [flags]\n"
    "\n"
    "  This command creates a named managed service license that can be used to\n"
    "  create data warehouse clusters.\n"
    "\n"
    "  Access to a Master Token is needed.\n"
    "\n"
    "EXAMPLES\n"
    "  orv license create -name <name_of_license> -license-file <path_to_license_file>\n"
    "\n"
    "FLAGS\n"
    "  -license-file   The content of the license.              \n"
    "  -name           The name of the license being created.   \n"
    "\n" + kGlobalFlags;

// Expected delete help, compared byte for byte: the FLAGS rows carry trailing spaces from column
// padding, and like every help constant here it ends at the global block, without the line feed
// that printing adds.
const std::string kDeleteHelp =
    "USAGE\n"
    "  orv license delete [flags]\n"
    "\n"
    "  This command deletes an existing managed service license that is not\n"
    "  associated to a running cluster.\n"
    "\n"
    "  Access to a Master Token is needed.\n"
    "\n"
    "EXAMPLES\n"
    "  orv license delete -id <license_id>\n"
    "\n"
    "FLAGS\n"
    "  -id   The ID of the license.   \n"
    "\n" + kGlobalFlags;

// Describe's help has no Master Token paragraph and shows two examples, the bare command and the
// one with -id, separated by a blank line; its -id row is padded the same way as delete's.
const std::string kDescribeHelp =
    "USAGE\n"
    "  orv license describe [flags]\n"
    "\n"
    "  This command shows the details of all the licenses that the token has access\n"
    "  to. If -id is set, it only shows the details of that license.\n"
    "\n"
    "EXAMPLES\n"
    "  orv license describe\n"
    "\n"
    "  orv license describe -id <license>\n"
    "\n"
    "FLAGS\n"
    "  -id   The ID of the license.   \n"
    "\n" + kGlobalFlags;

// The group alone lists its leaves in the order they are attached.
const std::string kGroupHelp =
    "USAGE\n"
    "  orv license <subcommand> [flags]\n"
    "\n"
    "  This command is used to manage the managed service licenses. i.e. actual \n"
    "  data warehouse cluster license.\n"
    "\n"
    "SUBCOMMANDS\n"
    "  create    Creates a new license\n"
    "  delete    Deletes a license\n"
    "  describe  Describes the licenses, if -id is set then it will only describe said license\n"
    "\n" + kGlobalFlags;
// clang-format on

class LicenseHelp : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Help> {};

// Check(Help) runs orv with the case's arguments and expects the text plus one line feed on the
// stream the case names, nothing on the other, exit status 2 and no request reaching the scripted
// server.
TEST_P(LicenseHelp, IsPrintedOnTheFlagSetsStream) { Check(GetParam()); }

// Only describe keeps standard output for its JSON and sends help to standard error.
INSTANTIATE_TEST_SUITE_P(Leaves, LicenseHelp,
                         testing::Values(Help{"Create", {"license", "create", "-h"}, kCreateHelp, false},
                                         Help{"Delete", {"license", "delete", "--help"}, kDeleteHelp, false},
                                         Help{
                                             "Describe", {"license", "describe", "-h"}, kDescribeHelp, true}),
                         CaseName<Help>);

// Each Rejected case pairs the arguments with the validation report and the help text the command
// prints before refusing.
class LicenseRejects : public resourcetest::OrvAgainstService,
                       public testing::WithParamInterface<Rejected> {};

// Check(Rejected) expects standard output to hold "Missing parameters: " and the report when there
// is one, then the help; standard error holds only "flag: help requested", the exit status is 1
// and the server sees no request.
TEST_P(LicenseRejects, WithReportAndHelpAndSendsNothing) { Check(GetParam()); }

// Group cases carry an empty report, so an unknown word such as list gives the same output as no
// word at all. The two-line create report is what Report would build from the Name and LicenseFile
// lines, in that order; the comparison is exact, so the order matters. -id= sets an empty value,
// which the required check rejects like an absent flag.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LicenseRejects,
    testing::Values(
        Rejected{"GroupAlone", {"license"}, "", kGroupHelp},
        Rejected{"GroupUnknownWord", {"license", "list"}, "", kGroupHelp},
        Rejected{
            "CreateWithoutFlags",
            {"license", "create"},
            "Key: 'CreateValidator.Name' Error:Field validation for 'Name' failed on the 'required' tag\n"
            "Key: 'CreateValidator.LicenseFile' Error:Field validation for 'LicenseFile' failed on the "
            "'required' tag",
            kCreateHelp},
        Rejected{"CreateWithoutFile",
                 {"license", "create", "-name", "prod-lic"},
                 Line("CreateValidator", "LicenseFile", "required"),
                 kCreateHelp},
        // The path is checked, not the file: a missing name stops before any reading.
        Rejected{"CreateWithoutName",
                 {"license", "create", "-license-file", "{dir}/missing.lic"},
                 Line("CreateValidator", "Name", "required"),
                 kCreateHelp},
        Rejected{
            "DeleteWithoutId", {"license", "delete"}, Line("DeleteValidator", "Id", "required"), kDeleteHelp},
        Rejected{"DeleteWithEmptyId",
                 {"license", "delete", "-id="},
                 Line("DeleteValidator", "Id", "required"),
                 kDeleteHelp}),
    CaseName<Rejected>);

// Body the scripted service returns for a single license; its key order differs from the printed
// text below, so printing does not just echo the reply.
const char kLicenseReply[] = R"({"updated_at":"u1","created_at":"c1","name":"prod-lic","id":"L1"})";
// What the command prints for kLicenseReply: the fields re-encoded in the order id, name,
// created_at, updated_at, indented by four spaces and ended by a line feed.
const char kLicenseText[] =
    "{\n"
    "    \"id\": \"L1\",\n"
    "    \"name\": \"prod-lic\",\n"
    "    \"created_at\": \"c1\",\n"
    "    \"updated_at\": \"u1\"\n"
    "}\n";

// Each Served case scripts one route and reply, the files to create under {dir}, and the exact
// request and output expected.
class LicenseServed : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Served> {};

// Check(Served) registers the reply on the case's method and path, runs orv, and expects the
// output with {dir} expanded, empty standard error, exit 0 and exactly one request whose method,
// target and body match and whose Authorization header carries tok-1 from ORV_TOKEN.
TEST_P(LicenseServed, SendsTheRequestAndPrintsTheAnswer) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Calls, LicenseServed,
    testing::Values(
        // Line ends, the final line feed and markup travel unchanged (escaped only as JSON).
        Served{"CreateKeepsBytes",
               {"license", "create", "-name", "prod-lic", "-license-file", "{dir}/vertica.lic"},
               {{"vertica.lic", "Vertica License\r\nLimit: <1TB> & more\r\n"}},
               "POST",
               "/v1/licenses",
               Json(201, kLicenseReply),
               "/v1/licenses",
               "{\"name\":\"prod-lic\",\"content\":\"Vertica License\\r\\nLimit: \\u003c1TB\\u003e \\u0026 "
               "more\\r\\n\"}\n",
               kLicenseText},
        Served{"CreateEmptyFile",
               {"license", "create", "-name", "prod-lic", "-license-file", "{dir}/empty.lic"},
               {{"empty.lic", ""}},
               "POST",
               "/v1/licenses",
               Json(201, kLicenseReply),
               "/v1/licenses",
               "{\"name\":\"prod-lic\",\"content\":\"\"}\n",
               kLicenseText},
        Served{"CreateInvalidUtf8",
               {"license", "create", "-name", "n", "-license-file", "{dir}/bin.lic"},
               {{"bin.lic",
                 "a\xff"
                 "b"}},
               "POST",
               "/v1/licenses",
               Json(201, kLicenseReply),
               "/v1/licenses",
               "{\"name\":\"n\",\"content\":\"a\\ufffdb\"}\n",
               kLicenseText},
        Served{"Delete",
               {"license", "delete", "-id", "L1"},
               {},
               "DELETE",
               "/v1/licenses/L1",
               Json(200, "{}"),
               "/v1/licenses/L1",
               "",
               "license with ID L1 was succesfully deleted\n"},
        Served{"DeleteOtherSuccessStatusPrintsEmptyLine",
               {"license", "delete", "-id", "L1"},
               {},
               "DELETE",
               "/v1/licenses/L1",
               Json(202, "{}"),
               "/v1/licenses/L1",
               "",
               "\n"},
        Served{"DescribeAll",
               {"license", "describe"},
               {},
               "GET",
               "/v1/licenses",
               Json(200, std::string("[") + kLicenseReply + "]"),
               "/v1/licenses",
               "",
               "[\n"
               "    {\n"
               "        \"id\": \"L1\",\n"
               "        \"name\": \"prod-lic\",\n"
               "        \"created_at\": \"c1\",\n"
               "        \"updated_at\": \"u1\"\n"
               "    }\n"
               "]\n"},
        Served{"DescribeEmptyIdListsAll",
               {"license", "describe", "-id="},
               {},
               "GET",
               "/v1/licenses",
               Json(200, "null"),
               "/v1/licenses",
               "",
               "null\n"},
        Served{"DescribeOne",
               {"license", "describe", "-id", "L1"},
               {},
               "GET",
               "/v1/licenses/L1",
               Json(200, kLicenseReply),
               "/v1/licenses/L1",
               "",
               kLicenseText}),
    CaseName<Served>);

// Each Failed case gives the files, the route to script (an empty method scripts none) and the
// exact standard error.
class LicenseFails : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Failed> {};

// Check(Failed) expects empty standard output, the error with {dir} expanded, exit status 1, and
// either no request at all or exactly one with the case's method; the request body is not
// compared.
TEST_P(LicenseFails, WithTheErrorOnStandardError) { Check(GetParam()); }

// The two file failures script no route, so the file is read before anything is sent, and the
// error names the path and what went wrong. When the service refuses, standard error is the
// message field of the reply plus a line feed whatever the status: a 500 with an empty message
// prints only the line feed.
INSTANTIATE_TEST_SUITE_P(
    Calls, LicenseFails,
    testing::Values(Failed{"CreateMissingFile",
                           {"license", "create", "-name", "n", "-license-file", "{dir}/missing.lic"},
                           {},
                           "",
                           "",
                           {},
                           "open {dir}/missing.lic: no such file or directory\n"},
                    Failed{"CreateFileIsDirectory",
                           {"license", "create", "-name", "n", "-license-file", "{dir}"},
                           {},
                           "",
                           "",
                           {},
                           "read {dir}: is a directory\n"},
                    Failed{"Create",
                           {"license", "create", "-name", "n", "-license-file", "{dir}/ok.lic"},
                           {{"ok.lic", "text"}},
                           "POST",
                           "/v1/licenses",
                           Json(400, R"({"message":"license is not valid"})"),
                           "license is not valid\n"},
                    Failed{"Delete",
                           {"license", "delete", "-id", "L1"},
                           {},
                           "DELETE",
                           "/v1/licenses/L1",
                           Json(400, R"({"message":"license L1 is in use"})"),
                           "license L1 is in use\n"},
                    Failed{"DescribeOne",
                           {"license", "describe", "-id", "L9"},
                           {},
                           "GET",
                           "/v1/licenses/L9",
                           Json(404, R"({"message":"license L9 not found"})"),
                           "license L9 not found\n"},
                    Failed{"DescribeAll",
                           {"license", "describe"},
                           {},
                           "GET",
                           "/v1/licenses",
                           Json(500, R"({"message":""})"),
                           "\n"}),
    CaseName<Failed>);

}  // namespace
