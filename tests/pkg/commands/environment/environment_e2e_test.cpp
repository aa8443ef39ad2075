// environment init, create, delete, describe and reset-token, run as a user
// runs them against a scripted service.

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
const std::string kInitHelp =
    "USAGE\n"
    "  orv environment init [flags]\n"
    "\n"
    "  This command downloads an AWS CloudFormation stack template, in YAML, that\n"
    "  contains the role needed to manage resources in the target AWS account.\n"
    "\n"
    "  The output is the text of the template: copy it, or redirect it to a file.\n"
    "  Only CloudFormation is supported for now.\n"
    "\n"
    "  Instructions can be found in the online documentation of the command-line\n"
    "  tool.\n"
    "\n"
    "EXAMPLES\n"
    "  orv environment init -cloudformation > omx_init_template.yml\n"
    "\n"
    "FLAGS\n"
    "  -cloudformation   Downloads the CloudFormation YAML template. (Default: false)  \n"
    "\n" + kGlobalFlags;

// Each help text ends with the shared global flags. The trailing blanks after each flag
// description are part of the expected bytes.
const std::string kCreateHelp =
    "USAGE\n"
    "  orv environment create [flags]\n"
    "\n"
    "  This command creates a named managed service environment within which data\n"
    "  warehouse clusters can be created.\n"
    "\n"
    "  Access to a Master Token is needed.\n"
    "\n"
    "EXAMPLES\n"
    "  orv environment create -name <name_of_environment> -aws-iam-role-arn <your_aws_iam_role_arn>\n"
    "\n"
    "FLAGS\n"
    "  -aws-iam-role-arn   The IAM role ARN on the target AWS account.   \n"
    "  -name               The name of the environment being created.    \n"
    "\n" + kGlobalFlags;

// The example text is matched byte for byte as the command prints it.
const std::string kDeleteHelp =
    "USAGE\n"
    "  orv environment delete [flags]\n"
    "\n"
    "  This command deletes a named managed service environment.\n"
    "\n"
    "  Access to a Master Token is needed.\n"
    "\n"
    "EXAMPLES\n"
    "  orv environment delete -id <environmen_id>\n"
    "\n"
    "FLAGS\n"
    "  -id   The ID of the environment.   \n"
    "\n" + kGlobalFlags;

// describe is the only leaf with two examples, separated by a blank line.
const std::string kDescribeHelp =
    "USAGE\n"
    "  orv environment describe [flags]\n"
    "\n"
    "  This command shows the details of all the environments that the token has\n"
    "  access to. If -id is set, it only shows the details of that environment.\n"
    "\n"
    "EXAMPLES\n"
    "  orv environment describe\n"
    "\n"
    "  orv environment describe -id <environment_id>\n"
    "\n"
    "FLAGS\n"
    "  -id   The ID of the environment.   \n"
    "\n" + kGlobalFlags;

// Like delete, reset-token takes only -id.
const std::string kResetTokenHelp =
    "USAGE\n"
    "  orv environment reset-token [flags]\n"
    "\n"
    "  This command revokes the existing token of the environment and creates a new\n"
    "  one.\n"
    "\n"
    "EXAMPLES\n"
    "  orv environment reset-token -id <environment_id>\n"
    "\n"
    "FLAGS\n"
    "  -id   The ID of the environment.   \n"
    "\n" + kGlobalFlags;

// The group alone lists its leaves in the order they are attached.
const std::string kGroupHelp =
    "USAGE\n"
    "  orv environment <subcommand> [flags]\n"
    "\n"
    "  This command is used to manage the environments.\n"
    "\n"
    "  An Environment groups clusters together and provides a security scope tied to\n"
    "  an associated environment token.\n"
    "\n"
    "  Organizations can use environments to manage their clusters in a logical\n"
    "  fashion, such as one environment for Development and another for Production.\n"
    "\n"
    "  The environment command has subcommands. These subcommands are described below.\n"
    "\n"
    "SUBCOMMANDS\n"
    "  init         Downloads a template to be applied in the user's AWS account\n"
    "  create       Creates a new environment\n"
    "  delete       Deletes an environment\n"
    "  describe     Describes the environments, if -id is set then it will only describe said environment\n"
    "  reset-token  Revokes the existing token for the environment and creates a new one\n"
    "\n" + kGlobalFlags;
// clang-format on

class EnvironmentHelp : public resourcetest::OrvAgainstService, public testing::WithParamInterface<Help> {};

// Check runs the command with the given help flag. The Help case's last field chooses whether the
// text is expected on standard error or on standard output.
TEST_P(EnvironmentHelp, IsPrintedOnTheFlagSetsStream) { Check(GetParam()); }

// Only describe keeps standard output for its JSON and sends help to standard error.
INSTANTIATE_TEST_SUITE_P(
    Leaves, EnvironmentHelp,
    testing::Values(Help{"Init", {"environment", "init", "-h"}, kInitHelp, false},
                    Help{"Create", {"environment", "create", "-help"}, kCreateHelp, false},
                    Help{"Delete", {"environment", "delete", "--h"}, kDeleteHelp, false},
                    Help{"Describe", {"environment", "describe", "-h"}, kDescribeHelp, true},
                    Help{"ResetToken", {"environment", "reset-token", "-h"}, kResetTokenHelp, false}),
    CaseName<Help>);

class EnvironmentDescribe : public resourcetest::OrvAgainstService {};

// An unknown flag puts the flag package's message and the describe help, followed by an extra line
// feed, on standard error. Standard output stays empty and the exit status is 2.
TEST_F(EnvironmentDescribe, FlagErrorGoesToStandardError) {
  auto r = Run({"environment", "describe", "-x"});
  EXPECT_EQ(r.Stdout, "");
  EXPECT_EQ(r.Stderr, "flag provided but not defined: -x\n" + kDescribeHelp + "\n");
  EXPECT_EQ(r.ExitStatus, 2);
}

// A rejected command fails locally. Each case gives the report and the help that follow it, and
// the scripted service must see no request.
class EnvironmentRejects : public resourcetest::OrvAgainstService,
                           public testing::WithParamInterface<Rejected> {};

TEST_P(EnvironmentRejects, WithReportAndHelpAndSendsNothing) { Check(GetParam()); }

// An empty report means only help is printed: init without -cloudformation, or with it set to
// false, and the group without a known subcommand. Validation reports name the validator, the
// field and the tag. Create without flags gives two lines joined by a line feed; Line builds the
// single-line form. A positional word does not supply the -id of reset-token.
INSTANTIATE_TEST_SUITE_P(
    Inputs, EnvironmentRejects,
    testing::Values(
        Rejected{"InitWithoutCloudformation", {"environment", "init"}, "", kInitHelp},
        Rejected{"GroupAlone", {"environment"}, "", kGroupHelp},
        Rejected{"GroupUnknownWord", {"environment", "list"}, "", kGroupHelp},
        Rejected{
            "InitWithCloudformationFalse", {"environment", "init", "-cloudformation=false"}, "", kInitHelp},
        Rejected{
            "CreateWithoutFlags",
            {"environment", "create"},
            "Key: 'CreateValidator.Name' Error:Field validation for 'Name' failed on the 'required' tag\n"
            "Key: 'CreateValidator.IamRole' Error:Field validation for 'IamRole' failed on the 'required' "
            "tag",
            kCreateHelp},
        Rejected{"CreateWithoutRole",
                 {"environment", "create", "-name", "prod"},
                 Line("CreateValidator", "IamRole", "required"),
                 kCreateHelp},
        Rejected{"CreateWithoutName",
                 {"environment", "create", "-aws-iam-role-arn", "arn:aws:iam::1:role/omx"},
                 Line("CreateValidator", "Name", "required"),
                 kCreateHelp},
        // An empty id fails "required" first, so "min=1" is never the one named.
        Rejected{"DeleteWithoutId",
                 {"environment", "delete"},
                 Line("DeleteValidator", "Id", "required"),
                 kDeleteHelp},
        Rejected{"DeleteWithEmptyId",
                 {"environment", "delete", "-id="},
                 Line("DeleteValidator", "Id", "required"),
                 kDeleteHelp},
        Rejected{"ResetTokenWithoutId",
                 {"environment", "reset-token", "positional"},
                 Line("ResetEnvironmentValidator", "Id", "required"),
                 kResetTokenHelp}),
    CaseName<Rejected>);

// The reply lists its fields in another order than the printed text and adds "extra". The output
// keeps only the known fields, in their own fixed order.
const char kEnvironmentReply[] =
    R"({"name":"prod","id":"E1","aws_iam_role_arn":"arn:aws:iam::1:role/omx",)"
    R"("created_at":"2020-08-01T10:00:00Z","updated_at":"2020-08-02T10:00:00Z","extra":1})";
// Replies are printed as JSON indented by four spaces and ending with a line feed.
const char kEnvironmentText[] =
    "{\n"
    "    \"id\": \"E1\",\n"
    "    \"name\": \"prod\",\n"
    "    \"aws_iam_role_arn\": \"arn:aws:iam::1:role/omx\",\n"
    "    \"created_at\": \"2020-08-01T10:00:00Z\",\n"
    "    \"updated_at\": \"2020-08-02T10:00:00Z\"\n"
    "}\n";

// A template holding format directives, which must come out untouched.
const char kTemplate[] = "Resources:\n  Role: {Name: \"omx-%s-100%\"}  # %d %v %%\n";

// A served case scripts one reply and checks the method and path, the request body that was sent,
// and standard output.
class EnvironmentServed : public resourcetest::OrvAgainstService,
                          public testing::WithParamInterface<Served> {};

// Check runs the command against the scripted reply and compares every expected part of the
// exchange.
TEST_P(EnvironmentServed, SendsTheRequestAndPrintsTheAnswer) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Calls, EnvironmentServed,
    testing::Values(
        // The template is printed as received, with no line feed added.
        Served{"InitPrintsTemplateOnly",
               {"environment", "init", "-cloudformation"},
               {},
               "GET",
               "/v1/environments/init",
               Json(200, R"({"instructions_url":"https://docs.example/init","template":"Resources:\n  Role: )"
                         R"({Name: \"omx-%s-100%\"}  # %d %v %%\n"})"),
               "/v1/environments/init",
               "",
               kTemplate},
        Served{"InitEmptyAnswerPrintsNothing",
               {"environment", "init", "-cloudformation"},
               {},
               "GET",
               "/v1/environments/init",
               Json(202, "{}"),
               "/v1/environments/init",
               "",
               ""},
        Served{
            "Create",
            {"environment", "create", "-name", "prod", "-aws-iam-role-arn", "arn:aws:iam::1:role/omx"},
            {},
            "POST",
            "/v1/environments",
            Json(201, R"({"id":"E1","name":"prod","client_id":7,"api_token":"env-tok",)"
                      R"("aws_iam_role_arn":"arn:aws:iam::1:role/omx","created_at":"c","updated_at":"u"})"),
            "/v1/environments",
            "{\"name\":\"prod\",\"aws_iam_role_arn\":\"arn:aws:iam::1:role/omx\"}\n",
            "{\n"
            "    \"id\": \"E1\",\n"
            "    \"name\": \"prod\",\n"
            "    \"client_id\": 7,\n"
            "    \"api_token\": \"env-tok\",\n"
            "    \"aws_iam_role_arn\": \"arn:aws:iam::1:role/omx\",\n"
            "    \"created_at\": \"c\",\n"
            "    \"updated_at\": \"u\"\n"
            "}\n"},
        Served{"CreateEscapesMarkup",
               {"environment", "create", "-name=dev <1> & co", "-aws-iam-role-arn=r"},
               {},
               "POST",
               "/v1/environments",
               Json(201, R"({"name":"dev <1> & co"})"),
               "/v1/environments",
               "{\"name\":\"dev \\u003c1\\u003e \\u0026 co\",\"aws_iam_role_arn\":\"r\"}\n",
               "{\n"
               "    \"id\": \"\",\n"
               "    \"name\": \"dev \\u003c1\\u003e \\u0026 co\",\n"
               "    \"client_id\": 0,\n"
               "    \"api_token\": \"\",\n"
               "    \"aws_iam_role_arn\": \"\",\n"
               "    \"created_at\": \"\",\n"
               "    \"updated_at\": \"\"\n"
               "}\n"},
        Served{"Delete",
               {"environment", "delete", "-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1",
               Json(200, "{}"),
               "/v1/environments/E1",
               "",
               "environment with ID E1 was succesfully deleted\n"},
        Served{"DeleteOtherSuccessStatusPrintsEmptyLine",
               {"environment", "delete", "-id", "E1"},
               {},
               "DELETE",
               "/v1/environments/E1",
               Json(202, "{}"),
               "/v1/environments/E1",
               "",
               "\n"},
        Served{"DescribeAll",
               {"environment", "describe"},
               {},
               "GET",
               "/v1/environments",
               Json(200, std::string("[") + kEnvironmentReply + "]"),
               "/v1/environments",
               "",
               "[\n"
               "    {\n"
               "        \"id\": \"E1\",\n"
               "        \"name\": \"prod\",\n"
               "        \"aws_iam_role_arn\": \"arn:aws:iam::1:role/omx\",\n"
               "        \"created_at\": \"2020-08-01T10:00:00Z\",\n"
               "        \"updated_at\": \"2020-08-02T10:00:00Z\"\n"
               "    }\n"
               "]\n"},
        Served{"DescribeEmptyIdListsAll",
               {"environment", "describe", "-id="},
               {},
               "GET",
               "/v1/environments",
               Json(200, "[]"),
               "/v1/environments",
               "",
               "[]\n"},
        Served{"DescribeOne",
               {"environment", "describe", "-id", "E1"},
               {},
               "GET",
               "/v1/environments/E1",
               Json(200, kEnvironmentReply),
               "/v1/environments/E1",
               "",
               kEnvironmentText},
        Served{"ResetToken",
               {"environment", "reset-token", "-id", "E1"},
               {},
               "PUT",
               "/v1/environments/E1/token",
               Json(200, R"({"api_token":"new-tok"})"),
               "/v1/environments/E1/token",
               "",
               "{\n    \"api_token\": \"new-tok\"\n}\n"}),
    CaseName<Served>);

// A failing case expects the given text on standard error after the scripted reply.
class EnvironmentFails : public resourcetest::OrvAgainstService,
                         public testing::WithParamInterface<Failed> {};

// Check runs the command against the error reply and compares standard error.
TEST_P(EnvironmentFails, WithTheServicesMessageOnStandardError) { Check(GetParam()); }

// Most failures show the "message" field of the reply. Delete instead shows the status line, "409
// Conflict", and leaves the reply's message out.
INSTANTIATE_TEST_SUITE_P(
    Calls, EnvironmentFails,
    testing::Values(Failed{"Init",
                           {"environment", "init", "-cloudformation"},
                           {},
                           "GET",
                           "/v1/environments/init",
                           Json(500, R"({"message":"template store down"})"),
                           "template store down\n"},
                    Failed{"Create",
                           {"environment", "create", "-name", "prod", "-aws-iam-role-arn", "r"},
                           {},
                           "POST",
                           "/v1/environments",
                           Json(409, R"({"message":"environment prod exists"})"),
                           "environment prod exists\n"},
                    // 409 carries no error record for this endpoint: the status text is shown.
                    Failed{"DeleteConflict",
                           {"environment", "delete", "-id", "E1"},
                           {},
                           "DELETE",
                           "/v1/environments/E1",
                           Json(409, R"({"message":"not shown"})"),
                           "409 Conflict\n"},
                    Failed{"DescribeOne",
                           {"environment", "describe", "-id", "E9"},
                           {},
                           "GET",
                           "/v1/environments/E9",
                           Json(404, R"({"message":"environment E9 not found"})"),
                           "environment E9 not found\n"},
                    Failed{"DescribeAll",
                           {"environment", "describe"},
                           {},
                           "GET",
                           "/v1/environments",
                           Json(401, R"({"message":"invalid token"})"),
                           "invalid token\n"},
                    Failed{"ResetToken",
                           {"environment", "reset-token", "-id", "E1"},
                           {},
                           "PUT",
                           "/v1/environments/E1/token",
                           Json(403, R"({"message":"master token needed"})"),
                           "master token needed\n"}),
    CaseName<Failed>);

}  // namespace
