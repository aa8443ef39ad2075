/*
 * Checks the exact bytes that MarshalJSON, MarshalIndentJSON, AppendJSONString and
 * JSONWriter::Number produce for the client's request and response records, for lists and for
 * free-form objects. The table-driven suites pair a case name with the input and the expected
 * output. The name becomes the gtest test name, and PrintTo uses it to print the parameter. The
 * compact cases pin member order, which members are dropped when empty, HTML-safe escaping, and
 * null versus [] for absent versus empty lists. The escaping suite checks each literal both alone
 * and inside an Error record. The indented tests fix four-space nesting and one-line empty
 * containers.
 */
#include "omx-client/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "omx-client/codec.h"

namespace omx {
namespace {

// One row of the compact-writing table. write is a closure, so building the value and serializing
// it both happen inside the test body, and want is compared byte for byte.
struct WriteCase {
  std::string name;
  std::function<std::string()> write;
  std::string want;
};

// gtest finds PrintTo through argument-dependent lookup when it prints a parameter. Printing only
// the name keeps failure output readable instead of dumping the object's bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class CompactWriting : public testing::TestWithParam<WriteCase> {};

// The whole string is compared, so a missing, extra or reordered member fails the case just as a
// wrong value does.
TEST_P(CompactWriting, WritesExactBytes) { EXPECT_EQ(GetParam().write(), GetParam().want); }

// Sets every member that the minimal expected output shows as non-empty. The five members named by
// the create cases stay at their defaults, so their omission can be observed.
V1ClusterCreate MinimalClusterCreate() {
  V1ClusterCreate c;
  c.Name = "c1";
  c.NodeCount = 3;
  c.StorageSize = 50;
  c.AwsInstanceType = "r5.large";
  c.VerticaVersion = "12.0";
  c.AwsVpcId = "vpc-1";
  c.AwsSubnetId = "subnet-1";
  c.AwsRegion = "us-east-1";
  c.DatabaseName = "db";
  c.DatabaseMasterPassword = "pw";
  return c;
}

// Gives the response a nested event with its own nested records, so compact and indented tests
// both reach three levels of objects. The unset string members still appear as "" in the expected
// output.
V1ClusterResponse SampleCluster() {
  V1ClusterResponse c;
  c.Id = "c1";
  c.Name = "n";
  c.NodeCount = 3;
  c.StorageSize = 50;
  c.AwsRegion = "us-east-1";
  c.LatestEvent.Time = "t";
  c.LatestEvent.Cluster.State = 2;
  c.LatestEvent.Detail.Message = "m";
  c.LatestEvent.Detail.Description = "d";
  return c;
}

// Wraps a vector in a present optional. The optional-of-vector type is what separates a null list
// from an empty array in the writer's output.
template <class T>
std::optional<std::vector<T>> Some(std::vector<T> items) {
  return std::optional<std::vector<T>>(std::move(items));
}

// Captures the value by copy, so the closure stays usable after the temporaries passed to
// INSTANTIATE_TEST_SUITE_P are gone.
template <class T>
std::function<std::string()> Compact(T value) {
  return [value] { return MarshalJSON(value); };
}

// The last lambda turns each case name into the test name, so names must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, CompactWriting,
    testing::Values(
        WriteCase{"ClusterUpdateCarriesBothMembers", Compact(V1ClusterUpdate{3, false}),
                  R"({"node_count":3,"protected_delete":false})"},
        WriteCase{"ClusterUpdateNegativeCount", Compact(V1ClusterUpdate{-7, true}),
                  R"({"node_count":-7,"protected_delete":true})"},
        WriteCase{"ClusterCreateLeavesOutTheFiveEmptyMarkedMembers", Compact(MinimalClusterCreate()),
                  R"({"name":"c1","node_count":3,"storage_size":50,"aws_instance_type":"r5.large",)"
                  R"("vertica_version":"12.0","use_aws_spot_instances":false,"enable_backups":false,)"
                  R"("aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1","aws_region":"us-east-1",)"
                  R"("database_name":"db","database_master_password":"pw"})"},
        WriteCase{"ClusterCreateWithEveryMemberSet",
                  [] {
                    V1ClusterCreate c = MinimalClusterCreate();
                    // Setting the four booleans and the three strings below brings out every
                    // member the minimal case leaves out. The expected output shows them at fixed
                    // places between other members, for example enable_eon_mode after aws_region,
                    // rather than appended at the end.
                    c.UseAwsSpotInstances = c.EnableBackups = c.EnableEonMode = c.ProtectedDelete = true;
                    c.LicenseId = "L1";
                    c.SourceDatabaseConfig = "s";
                    c.AdditionalConfiguration = "a";
                    return MarshalJSON(c);
                  },
                  R"({"name":"c1","node_count":3,"storage_size":50,"aws_instance_type":"r5.large",)"
                  R"("vertica_version":"12.0","use_aws_spot_instances":true,"enable_backups":true,)"
                  R"("aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1","aws_region":"us-east-1",)"
                  R"("enable_eon_mode":true,"database_name":"db","database_master_password":"pw",)"
                  R"("license_id":"L1","source_database_config":"s","protected_delete":true,)"
                  R"("additional_configuration":"a"})"},
        WriteCase{
            "ClusterCreateWritesUnsetNonMarkedMembers", Compact(V1ClusterCreate{}),
            R"({"name":"","node_count":0,"storage_size":0,"aws_instance_type":"","vertica_version":"",)"
            R"("use_aws_spot_instances":false,"enable_backups":false,"aws_vpc_id":"","aws_subnet_id":"",)"
            R"("aws_region":"","database_name":"","database_master_password":""})"},
        WriteCase{"EnvironmentCreateWithoutArn", Compact(V1EnvironmentCreate{"prod", ""}),
                  R"({"name":"prod"})"},
        WriteCase{"EnvironmentCreateWithArn", Compact(V1EnvironmentCreate{"prod", "arn:aws:iam::1:role/r"}),
                  R"({"name":"prod","aws_iam_role_arn":"arn:aws:iam::1:role/r"})"},
        WriteCase{"EnvironmentResponseAlwaysWritesArn",
                  Compact(V1EnvironmentResponse{"e1", "prod", "", "", ""}),
                  R"({"id":"e1","name":"prod","aws_iam_role_arn":"","created_at":"","updated_at":""})"},
        WriteCase{
            "LicenceTextIsEscapedForHtmlAndKeepsLineBreaks",
            Compact(V1LicenseCreate{"lic", "<license a=\"1\">\r\n\tA & B\n</license>"}),
            R"({"name":"lic","content":"\u003clicense a=\"1\"\u003e\r\n\tA \u0026 B\n\u003c/license\u003e"})"},
        WriteCase{"RunSqlKeepsEmptyMembers", Compact(V1RunSql{}), R"({"command":"","action":""})"},
        WriteCase{"CheckCommandWithoutOutput", Compact(V1CheckCommandResponse{"RUNNING", ""}),
                  R"({"status":"RUNNING"})"},
        WriteCase{"CheckCommandWithOutput", Compact(V1CheckCommandResponse{"DONE", "ok"}),
                  R"({"status":"DONE","output":"ok"})"},
        WriteCase{
            "ClusterResponseDropsSpotWhenFalseButKeepsAvailable", Compact(SampleCluster()),
            R"({"id":"c1","name":"n","node_count":3,"storage_size":50,"aws_region":"us-east-1",)"
            R"("created_at":"","updated_at":"","enable_backups":false,"aws_vpc_id":"","aws_subnet_id":"",)"
            R"("aws_instance_type":"","vertica_version":"","database_name":"","database_endpoint":"",)"
            R"("enable_eon_mode":false,"available":false,"last_availability_check":"",)"
            R"("latest_event":{"time":"t","cluster":{"state":2},"detail":{"message":"m","description":"d"}},)"
            R"("license_id":"","protected_delete":false})"},
        WriteCase{"ClusterResponseWritesSpotWhenTrue",
                  [] {
                    // A default record with only spot instances set to true shows two rules.
                    // use_aws_spot_instances is written only when true, between vertica_version
                    // and database_name. enable_backups, enable_eon_mode and available are written
                    // even when false.
                    V1ClusterResponse c;
                    c.UseAwsSpotInstances = true;
                    return MarshalJSON(c);
                  },
                  R"({"id":"","name":"","node_count":0,"storage_size":0,"aws_region":"","created_at":"",)"
                  R"("updated_at":"","enable_backups":false,"aws_vpc_id":"","aws_subnet_id":"",)"
                  R"("aws_instance_type":"","vertica_version":"","use_aws_spot_instances":true,)"
                  R"("database_name":"","database_endpoint":"","enable_eon_mode":false,"available":false,)"
                  R"("last_availability_check":"","latest_event":{"time":"","cluster":{"state":0},)"
                  R"("detail":{"message":"","description":""}},"license_id":"","protected_delete":false})"},
        WriteCase{"DefaultsAlwaysWriteNestedRecords", Compact(V1DefaultsResponse{}),
                  R"({"vertica":{},"aws":{}})"},
        WriteCase{"DefaultsOmitPresentButEmptyLists",
                  [] {
                    // emplace() makes each optional list present but empty. The expected output is
                    // the same as for the default record, so inside these nested records a present
                    // empty list is dropped just like an absent one.
                    V1DefaultsResponse d;
                    d.Vertica.Versions.emplace();
                    d.Vertica.ToolCommands.emplace();
                    d.Aws.InstanceTypes.emplace();
                    return MarshalJSON(d);
                  },
                  R"({"vertica":{},"aws":{}})"},
        WriteCase{"DefaultsWithLists",
                  [] {
                    V1DefaultsResponse d;
                    d.Vertica.Versions = std::vector<std::string>{"11", "12"};
                    // SqlTemplates holds records, so this checks an array of objects nested inside
                    // a nested record, each with its members in key, description, operation order.
                    d.Vertica.SqlTemplates = std::vector<V1DefaultsOperation>{{"k", "d", "op"}};
                    d.Aws.InstanceTypes = std::vector<std::string>{"r5.large"};
                    return MarshalJSON(d);
                  },
                  R"({"vertica":{"versions":["11","12"],"sql_templates":[{"key":"k","description":"d",)"
                  R"("operation":"op"}]},"aws":{"instance_types":["r5.large"]}})"},
        WriteCase{"EnvironmentCreate201ClientIdIsANumber",
                  Compact(V1EnvironmentCreate201{"e1", "n", 42, "tok", "arn", "c", "u"}),
                  R"({"id":"e1","name":"n","client_id":42,"api_token":"tok","aws_iam_role_arn":"arn",)"
                  R"("created_at":"c","updated_at":"u"})"},
        WriteCase{"ErrorRecord", Compact(Error{"boom"}), R"({"message":"boom"})"},
        WriteCase{"AbsentListIsNull", Compact(std::optional<std::vector<V1EnvironmentResponse>>{}), "null"},
        WriteCase{"EmptyListIsEmptyArray", Compact(Some(std::vector<V1LicenseResponse>{})), "[]"},
        WriteCase{"ListOfRecords",
                  Compact(Some(std::vector<V1LicenseResponse>{{"l1", "a", "", ""}, {"l2", "b", "", ""}})),
                  R"([{"id":"l1","name":"a","created_at":"","updated_at":""},)"
                  R"({"id":"l2","name":"b","created_at":"","updated_at":""}])"},
        WriteCase{"Int32Extremes", Compact(V1ClusterUpdate{std::numeric_limits<std::int32_t>::min(), false}),
                  R"({"node_count":-2147483648,"protected_delete":false})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// One escaping case. want carries the surrounding quotes because AppendJSONString writes them
// along with the escaped text.
struct EscapeCase {
  std::string name;
  std::string in;
  std::string want;  // the literal, quotes included
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class StringEscaping : public testing::TestWithParam<EscapeCase> {};

// Checks each input twice: once appended to an empty string, and once as the message of an Error
// record. This ties the standalone escaper to what MarshalJSON writes for string members.
TEST_P(StringEscaping, EscapesByTheWireRules) {
  // AppendJSONString appends to its first argument. Starting from an empty string makes out equal
  // to exactly the one literal.
  std::string out;
  AppendJSONString(out, GetParam().in);
  EXPECT_EQ(out, GetParam().want);
  // The same literal appears inside a record.
  EXPECT_EQ(MarshalJSON(Error{GetParam().in}), R"({"message":)" + GetParam().want + "}");
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, StringEscaping,
    testing::Values(EscapeCase{"Plain", "abc XYZ 0-9 /'", R"("abc XYZ 0-9 /'")"},
                    EscapeCase{"Empty", "", R"("")"},
                    EscapeCase{"QuoteAndBackslash", R"(a"b\c)", R"("a\"b\\c")"},
                    EscapeCase{"NewlineReturnTab", "\n\r\t", R"("\n\r\t")"},
                    EscapeCase{"OtherControlBytesAsLowerCaseHex",
                               std::string("\x00\x01\x08\x0b\x0c\x1b\x1f", 7),
                               R"("\u0000\u0001\u0008\u000b\u000c\u001b\u001f")"},
                    EscapeCase{"DeleteIsNotAControlEscape", "\x7f", "\"\x7f\""},
                    EscapeCase{"HtmlCharacters", "<a href=x>&amp;</a>",
                               R"("\u003ca href=x\u003e\u0026amp;\u003c/a\u003e")"},
                    EscapeCase{"LineAndParagraphSeparators", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
                    EscapeCase{"OtherUnicodeAsIs", "é€😀\u2027\u202a", "\"é€😀\u2027\u202a\""},
                    EscapeCase{"LoneContinuationByte", "a\x80z", R"("a\ufffdz")"},
                    EscapeCase{"BytesNeverInUtf8", "\xc0\xc1\xf5\xff", R"("\ufffd\ufffd\ufffd\ufffd")"},
                    EscapeCase{"OverlongSlash", "\xc0\xaf", R"("\ufffd\ufffd")"},
                    EscapeCase{"TruncatedSequenceEachByteReplaced", "\xe2\x82x", R"("\ufffd\ufffdx")"},
                    EscapeCase{"TruncatedAtEnd", "ok\xf0\x9f\x98", R"("ok\ufffd\ufffd\ufffd")"},
                    EscapeCase{"EncodedSurrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
                    EscapeCase{"AboveUnicodeRange", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
                    EscapeCase{"HighestCodePointIsValid", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// Indented output uses four spaces per level and ": " after each key. Each member sits on its own
// line, and the closing brace is not followed by a newline. A nested record opens on the member's
// line and closes at the member's own indentation.
TEST(IndentedWriting, NestedRecord) {
  EXPECT_EQ(MarshalIndentJSON(SampleCluster()),
            "{\n"
            "    \"id\": \"c1\",\n"
            "    \"name\": \"n\",\n"
            "    \"node_count\": 3,\n"
            "    \"storage_size\": 50,\n"
            "    \"aws_region\": \"us-east-1\",\n"
            "    \"created_at\": \"\",\n"
            "    \"updated_at\": \"\",\n"
            "    \"enable_backups\": false,\n"
            "    \"aws_vpc_id\": \"\",\n"
            "    \"aws_subnet_id\": \"\",\n"
            "    \"aws_instance_type\": \"\",\n"
            "    \"vertica_version\": \"\",\n"
            "    \"database_name\": \"\",\n"
            "    \"database_endpoint\": \"\",\n"
            "    \"enable_eon_mode\": false,\n"
            "    \"available\": false,\n"
            "    \"last_availability_check\": \"\",\n"
            "    \"latest_event\": {\n"
            "        \"time\": \"t\",\n"
            "        \"cluster\": {\n"
            "            \"state\": 2\n"
            "        },\n"
            "        \"detail\": {\n"
            "            \"message\": \"m\",\n"
            "            \"description\": \"d\"\n"
            "        }\n"
            "    },\n"
            "    \"license_id\": \"\",\n"
            "    \"protected_delete\": false\n"
            "}");
}

TEST(IndentedWriting, ListOfRecords) {
  auto list =
      Some(std::vector<V1EnvironmentResponse>{{"e1", "a<b", "arn", "c", "u"}, {"e2", "", "", "", ""}});
  EXPECT_EQ(MarshalIndentJSON(list),
            "[\n"
            "    {\n"
            "        \"id\": \"e1\",\n"
            "        \"name\": \"a\\u003cb\",\n"
            "        \"aws_iam_role_arn\": \"arn\",\n"
            "        \"created_at\": \"c\",\n"
            "        \"updated_at\": \"u\"\n"
            "    },\n"
            "    {\n"
            "        \"id\": \"e2\",\n"
            "        \"name\": \"\",\n"
            "        \"aws_iam_role_arn\": \"\",\n"
            "        \"created_at\": \"\",\n"
            "        \"updated_at\": \"\"\n"
            "    }\n"
            "]");
}

// Empty records, an empty present list and a present but empty free-form object print with no line
// break inside. An absent list prints null, as in compact mode.
TEST(IndentedWriting, EmptyContainersStayOnOneLine) {
  EXPECT_EQ(MarshalIndentJSON(V1DefaultsResponse{}), "{\n    \"vertica\": {},\n    \"aws\": {}\n}");
  EXPECT_EQ(MarshalIndentJSON(Some(std::vector<V1ClusterResponse>{})), "[]");
  EXPECT_EQ(MarshalIndentJSON(std::optional<std::vector<V1ClusterResponse>>{}), "null");
  // Constructing with std::in_place makes the free-form object present but empty. A
  // default-constructed one is absent and writes null, as the free-form test below shows.
  EXPECT_EQ(MarshalIndentJSON(FreeFormObject(std::in_place)), "{}");
}

// Each string in a list goes on its own line one level deeper than the member. The closing bracket
// returns to the member's indentation.
TEST(IndentedWriting, ListsOfStringsInsideRecords) {
  V1DefaultsResponse d;
  d.Vertica.Versions = std::vector<std::string>{"11.1", "12.0"};
  d.Aws.InstanceTypes = std::vector<std::string>{"r5.large"};
  EXPECT_EQ(MarshalIndentJSON(d),
            "{\n"
            "    \"vertica\": {\n"
            "        \"versions\": [\n"
            "            \"11.1\",\n"
            "            \"12.0\"\n"
            "        ]\n"
            "    },\n"
            "    \"aws\": {\n"
            "        \"instance_types\": [\n"
            "            \"r5.large\"\n"
            "        ]\n"
            "    }\n"
            "}");
}

// Sets kind together with the payload member for that kind. A JSONValue{} with nothing set writes
// null, as the array in the free-form test shows.
JSONValue Str(std::string s) {
  JSONValue v;
  v.kind = JSONValue::Kind::String;
  v.string = std::move(s);
  return v;
}

JSONValue Num(double d) {
  JSONValue v;
  v.kind = JSONValue::Kind::Number;
  v.number = d;
  return v;
}

// The outer keys are given in z, a, m order and written a, m, z, because a std::map keeps its keys
// sorted. The nested object is a pushed sequence of pairs and keeps its order.
TEST(FreeFormWriting, AbsentIsNullAndKeysComeOutSorted) {
  EXPECT_EQ(MarshalJSON(FreeFormObject{}), "null");
  EXPECT_EQ(MarshalJSON(FreeFormObject(std::in_place)), "{}");

  JSONValue inner;
  inner.kind = JSONValue::Kind::Object;
  inner.object.push_back({"k", Num(1)});
  JSONValue array;
  array.kind = JSONValue::Kind::Array;
  // Mixes a default value, a string that needs escaping and a nested object, so array elements of
  // each kind pass through the same writer.
  array.array = {JSONValue{}, Str("<"), inner};
  JSONValue yes;
  yes.kind = JSONValue::Kind::Bool;
  yes.boolean = true;
  // Assigning a std::map makes the free-form object present. This is what turns the "null" of the
  // first check into an object.
  FreeFormObject obj = std::map<std::string, JSONValue>{{"z", yes}, {"a", array}, {"m", Str("x")}};
  EXPECT_EQ(MarshalJSON(obj), R"({"a":[null,"\u003c",{"k":1}],"m":"x","z":true})");
  EXPECT_EQ(MarshalIndentJSON(obj),
            "{\n"
            "    \"a\": [\n"
            "        null,\n"
            "        \"\\u003c\",\n"
            "        {\n"
            "            \"k\": 1\n"
            "        }\n"
            "    ],\n"
            "    \"m\": \"x\",\n"
            "    \"z\": true\n"
            "}");
}

// Numbers use the shortest decimal form. Plain notation covers 0.000001 up to 1e20. Below that and
// from 1e21 up, exponent form is used, with an explicit sign and no zero padding, as in 1e-7 and
// 1e+21. Negative zero keeps its sign. NaN and infinity have no JSON form and write null.
TEST(FreeFormWriting, NumbersUseShortestDecimalOrExponentForm) {
  struct Case {
    double in;
    std::string want;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {100, "100"},
      {3.5, "3.5"},
      {-2147483649.0, "-2147483649"},
      {0.1, "0.1"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {1.5e-10, "1.5e-10"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    // A fresh writer for each case makes Take return only that one number's text.
    JSONWriter w(false);
    w.Number(c.in);
    // Streaming c.in into the failure message names the input that produced the wrong text.
    EXPECT_EQ(w.Take(), c.want) << c.in;
  }
}

}  // namespace
}  // namespace omx
