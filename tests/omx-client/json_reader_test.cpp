/*
 * Covers how UnmarshalJSON reads JSON into generated records, lists and FreeFormObject, and how
 * MarshalJSON and MarshalIndentJSON write them back. ClusterReading runs accepted inputs and
 * checks fields through a per-case lambda. ClusterMismatch places a wrong-kind member between good
 * ones and checks both the message and that reading went on. The other tests cover lists,
 * top-level null, wrong top-level kinds, syntax errors, nesting depth and free-form objects. A
 * wrong-kind member reports only the first mismatch and leaves the rest of the target filled,
 * while malformed text fails the whole read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "omx-client/codec.h"

namespace omx {
namespace {

// Reads a cluster and checks the fields a case names.
struct ClusterCase {
  // The instantiation's name generator uses name as the gtest parameter name, so it may hold only
  // letters, digits and underscores.
  std::string name;
  std::string json;
  std::function<void(const V1ClusterResponse&)> check;
};

// gtest calls this to print a parameter, so failures show the case name instead of raw struct
// bytes; the struct holds a std::function.
void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class ClusterReading : public testing::TestWithParam<ClusterCase> {};

// Each case reads into a default-constructed record, so any member the JSON leaves out keeps its
// zero or empty value for the check.
TEST_P(ClusterReading, ReadsWithoutError) {
  V1ClusterResponse c;
  errors::Error err = UnmarshalJSON(GetParam().json, c);
  ASSERT_FALSE(err) << err.Message();
  GetParam().check(c);
}

INSTANTIATE_TEST_SUITE_P(
    Members, ClusterReading,
    testing::Values(
        ClusterCase{"AllKindsOfField",
                    R"({"id":"c1","name":"n","node_count":3,"enable_backups":true,"available":false,)"
                    R"("latest_event":{"time":"t","cluster":{"state":-4},"detail":{"message":"m"}}})",
                    [](const V1ClusterResponse& c) {
                      EXPECT_EQ(c.Id, "c1");
                      EXPECT_EQ(c.Name, "n");
                      EXPECT_EQ(c.NodeCount, 3);
                      EXPECT_TRUE(c.EnableBackups);
                      EXPECT_EQ(c.LatestEvent.Time, "t");
                      // A negative int32 is read through two levels of nested records.
                      EXPECT_EQ(c.LatestEvent.Cluster.State, -4);
                      EXPECT_EQ(c.LatestEvent.Detail.Message, "m");
                      // Description is missing from the detail object, so it stays the empty
                      // default.
                      EXPECT_EQ(c.LatestEvent.Detail.Description, "");
                    }},
        ClusterCase{"ExtraMembersAtEveryLevelAreSkipped",
                    R"({"new":{"deep":[1,{"x":[[]]}]},"id":"c1","latest_event":{"extra":null,)"
                    R"("cluster":{"state":1,"colour":"red"},"more":[true]},"tail":false})",
                    [](const V1ClusterResponse& c) {
                      // Unknown members are skipped wherever they appear, including nested arrays
                      // and objects, in the top record and in nested ones alike.
                      EXPECT_EQ(c.Id, "c1");
                      EXPECT_EQ(c.LatestEvent.Cluster.State, 1);
                    }},
        ClusterCase{"MembersInAnotherOrder", R"({"protected_delete":true,"node_count":5,"id":"z"})",
                    [](const V1ClusterResponse& c) {
                      EXPECT_TRUE(c.ProtectedDelete);
                      EXPECT_EQ(c.NodeCount, 5);
                      EXPECT_EQ(c.Id, "z");
                    }},
        ClusterCase{"KeysMatchWithoutRegardToCase",
                    R"({"Name":"n","NODE_COUNT":2,"Latest_Event":{"TIME":"t"}})",
                    [](const V1ClusterResponse& c) {
                      // Keys match their fields regardless of ASCII case, both at the top and
                      // inside nested records.
                      EXPECT_EQ(c.Name, "n");
                      EXPECT_EQ(c.NodeCount, 2);
                      EXPECT_EQ(c.LatestEvent.Time, "t");
                    }},
        ClusterCase{"KeysMatchUnderUnicodeFolding",
                    "{\"u\xc5\xbf"
                    "e_aws_\xc5\xbf"
                    "pot_instances\":true}",
                    [](const V1ClusterResponse& c) { EXPECT_TRUE(c.UseAwsSpotInstances); }},
        ClusterCase{"NearMissKeysDoNotMatch", R"({"name ":"a","nam":"b","names":"c","node-count":3})",
                    [](const V1ClusterResponse& c) {
                      // A trailing space, a shorter or longer name, or a dash in place of an
                      // underscore does not match, so both fields keep their defaults.
                      EXPECT_EQ(c.Name, "");
                      EXPECT_EQ(c.NodeCount, 0);
                    }},
        ClusterCase{"LaterDuplicateWins", R"({"name":"first","Name":"second","node_count":1,"node_count":2})",
                    [](const V1ClusterResponse& c) {
                      // Keys differing only in case map to one field, and the later member
                      // overwrites the earlier one.
                      EXPECT_EQ(c.Name, "second");
                      EXPECT_EQ(c.NodeCount, 2);
                    }},
        ClusterCase{"NullCountsAsMissing",
                    R"({"name":null,"node_count":null,"available":null,"latest_event":null,"id":"c"})",
                    [](const V1ClusterResponse& c) {
                      // null acts as if the member were absent, even for the nested latest_event
                      // record.
                      EXPECT_EQ(c.Name, "");
                      EXPECT_EQ(c.NodeCount, 0);
                      EXPECT_FALSE(c.Available);
                      EXPECT_EQ(c.Id, "c");
                    }},
        ClusterCase{"Int32Limits", R"({"node_count":2147483647,"storage_size":-2147483648})",
                    [](const V1ClusterResponse& c) {
                      EXPECT_EQ(c.NodeCount, 2147483647);
                      // Written as -2147483647 - 1 because the literal 2147483648 does not fit in
                      // int, so -2147483648 would not have type int.
                      EXPECT_EQ(c.StorageSize, -2147483647 - 1);
                    }},
        ClusterCase{
            "HugeNumbersInUnknownMembersAreSkipped",
            R"({"big":123456789012345678901234567890,"neg":[-99999999999999999999],"name":"1234567890123456789012"})",
            [](const V1ClusterResponse& c) { EXPECT_EQ(c.Name, "1234567890123456789012"); }},
        ClusterCase{"NegativeZeroIsAnInteger", R"({"node_count":-0})",
                    [](const V1ClusterResponse& c) { EXPECT_EQ(c.NodeCount, 0); }},
        ClusterCase{"SurroundingWhitespace", " \t\r\n{ \"id\" : \"c\" }\n\n",
                    [](const V1ClusterResponse& c) { EXPECT_EQ(c.Id, "c"); }},
        ClusterCase{"StringEscapesAreDecoded",
                    R"({"name":"a\"b\\c\/d\n\t\u00e9\u20ac\ud83d\ude00\u0000","id":"\u003c\u0026\u003e"})",
                    [](const V1ClusterResponse& c) {
                      EXPECT_EQ(c.Name, std::string("a\"b\\c/d\n\t\u00e9\u20ac\U0001F600\0", 19));
                      // Escaped <, & and > decode to the plain characters.
                      EXPECT_EQ(c.Id, "<&>");
                    }},
        ClusterCase{"InvalidUtf8InStringsBecomesReplacementPerByte",
                    "{\"name\":\"a\x80z\",\"id\":\"\xe2\x82x\xff\",\"aws_region\":\"\xed\xa0\x80\"}",
                    [](const V1ClusterResponse& c) {
                      // Each byte that is not part of well-formed UTF-8 becomes its own U+FFFD. An
                      // incomplete sequence before 'x' therefore yields two replacements, not one.
                      EXPECT_EQ(c.Name, "a\uFFFDz");
                      EXPECT_EQ(c.Id, "\uFFFD\uFFFDx\uFFFD");
                      EXPECT_EQ(c.AwsRegion, "\uFFFD\uFFFD\uFFFD");
                    }},
        ClusterCase{
            "UnpairedSurrogateEscapesBecomeReplacement",
            R"({"name":"\ud800","id":"\udc00x","aws_region":"\ud83d\u0041","aws_vpc_id":"\ud83d\ud83d\ude00"})",
            [](const V1ClusterResponse& c) {
              // A lone surrogate escape becomes one U+FFFD. A high surrogate followed by a
              // non-surrogate escape yields U+FFFD, then the next escape decodes normally. Of two
              // high surrogates, only the second pairs with the low one.
              EXPECT_EQ(c.Name, "\uFFFD");
              EXPECT_EQ(c.Id, "\uFFFDx");
              EXPECT_EQ(c.AwsRegion, "\uFFFDA");
              EXPECT_EQ(c.AwsVpcId, "\uFFFD\U0001F600");
            }},
        ClusterCase{"EscapedQuotesAndBackslashesDoNotConfuseStringTracking",
                    R"({"name":"x\\","id":"\"\ud800","aws_region":"\\\"\\u0041"})",
                    [](const V1ClusterResponse& c) {
                      // An escaped backslash right before a quote still lets that quote end the
                      // string. An escaped backslash before "u0041" leaves those characters as
                      // literal text.
                      EXPECT_EQ(c.Name, "x\\");
                      EXPECT_EQ(c.Id, "\"\uFFFD");
                      EXPECT_EQ(c.AwsRegion, "\\\"\\u0041");
                    }}),
    [](const testing::TestParamInfo<ClusterCase>& info) { return info.param.name; });

// A member of the wrong kind fails the read with a message naming the kind, the record
// and field and the expected type, while every other member is still filled in.
struct MismatchCase {
  std::string name;
  // The text is spliced between an "id" member and the protected_delete and name members, so the
  // test can show that reading went on on both sides.
  std::string member;  // placed between two good members
  std::string want;
};

void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class ClusterMismatch : public testing::TestWithParam<MismatchCase> {};

// A mismatch stops neither the members before it nor those after it, so id, name and
// protected_delete are all set despite the error.
TEST_P(ClusterMismatch, FailsNamingKindFieldAndTypeButFillsTheRest) {
  V1ClusterResponse c;
  errors::Error err = UnmarshalJSON(
      R"({"id":"before",)" + GetParam().member + R"(,"protected_delete":true,"name":"after"})", c);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), GetParam().want);
  EXPECT_EQ(c.Id, "before");
  EXPECT_EQ(c.Name, "after");
  EXPECT_TRUE(c.ProtectedDelete);
}

// int32 accepts only integer literals with no fraction or exponent, so 3.0 and 1e2 fail even
// though their values are whole. Out-of-range numbers of any size get the same "number" message.
// The field path uses the declared JSON names, not the key as spelled in the input, and only the
// first mismatch is reported.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClusterMismatch,
    testing::Values(
        MismatchCase{"StringForInt32", R"("node_count":"3")",
                     "json: cannot unmarshal string into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"FractionForInt32", R"("node_count":3.5)",
                     "json: cannot unmarshal number into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"ExponentForInt32", R"("node_count":1e2)",
                     "json: cannot unmarshal number into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"WholeFractionForInt32", R"("node_count":3.0)",
                     "json: cannot unmarshal number into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"BeyondUint32ForInt32", R"("node_count":4294967296)",
                     "json: cannot unmarshal number into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"JustAboveInt32", R"("storage_size":2147483648)",
                     "json: cannot unmarshal number into field V1ClusterResponse.storage_size of type int32"},
        MismatchCase{"JustBelowInt32", R"("storage_size":-2147483649)",
                     "json: cannot unmarshal number into field V1ClusterResponse.storage_size of type int32"},
        MismatchCase{"BeyondInt64ForInt32", R"("storage_size":18446744073709551615)",
                     "json: cannot unmarshal number into field V1ClusterResponse.storage_size of type int32"},
        MismatchCase{"BeyondUint64ForInt32", R"("storage_size":123456789012345678901234567890)",
                     "json: cannot unmarshal number into field V1ClusterResponse.storage_size of type int32"},
        MismatchCase{"BelowInt64ForInt32", R"("storage_size":-9223372036854775809)",
                     "json: cannot unmarshal number into field V1ClusterResponse.storage_size of type int32"},
        MismatchCase{"BoolForInt32", R"("node_count":true)",
                     "json: cannot unmarshal bool into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{"NumberForString", R"("aws_region":12)",
                     "json: cannot unmarshal number into field V1ClusterResponse.aws_region of type string"},
        MismatchCase{"ObjectForString", R"("aws_region":{})",
                     "json: cannot unmarshal object into field V1ClusterResponse.aws_region of type string"},
        MismatchCase{"StringForBool", R"("available":"true")",
                     "json: cannot unmarshal string into field V1ClusterResponse.available of type bool"},
        MismatchCase{"NumberForBool", R"("available":1)",
                     "json: cannot unmarshal number into field V1ClusterResponse.available of type bool"},
        MismatchCase{
            "ArrayForRecord", R"("latest_event":[])",
            "json: cannot unmarshal array into field V1ClusterResponse.latest_event of type V1EventResponse"},
        MismatchCase{"CaseInsensitiveKeyNamesTheField", R"("Node_Count":"x")",
                     "json: cannot unmarshal string into field V1ClusterResponse.node_count of type int32"},
        MismatchCase{
            "NestedFieldNamesTheWholePath", R"("latest_event":{"cluster":{"state":"up"}})",
            "json: cannot unmarshal string into field V1ClusterResponse.latest_event.cluster.state of type "
            "int32"},
        MismatchCase{"FirstMismatchIsReported", R"("node_count":"a","available":"b")",
                     "json: cannot unmarshal string into field V1ClusterResponse.node_count of type int32"}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

// After a mismatch inside a nested record, that record's earlier and later members are still read.
// The bad field keeps its default of 0.
TEST(ClusterMismatch, ReadsTheFieldsOfTheNestedRecordAroundTheMismatch) {
  V1ClusterResponse c;
  errors::Error err =
      UnmarshalJSON(R"({"latest_event":{"time":"t","cluster":{"state":1.5},"detail":{"message":"m"}}})", c);
  ASSERT_TRUE(err);
  EXPECT_EQ(c.LatestEvent.Time, "t");
  EXPECT_EQ(c.LatestEvent.Detail.Message, "m");
  EXPECT_EQ(c.LatestEvent.Cluster.State, 0);
}

// A bad list element leaves an empty string at its position, so the list keeps its length. A null
// element becomes a default record. Only the first mismatch is reported, yet the later bad
// instance_types member still leaves its list absent. The path names the list field without an
// index.
TEST(ListReading, MismatchesInsideListsNameTheListField) {
  V1DefaultsResponse d;
  errors::Error err = UnmarshalJSON(
      R"({"vertica":{"versions":["11",12,"13"],"tool_commands":[{"key":"a"},null,{"key":5,"description":"d"}]},)"
      R"("aws":{"instance_types":"r5"}})",
      d);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(),
            "json: cannot unmarshal number into field V1DefaultsResponse.vertica.versions of type string");
  ASSERT_TRUE(d.Vertica.Versions.has_value());
  EXPECT_EQ(*d.Vertica.Versions, (std::vector<std::string>{"11", "", "13"}));
  ASSERT_TRUE(d.Vertica.ToolCommands.has_value());
  ASSERT_EQ(d.Vertica.ToolCommands->size(), 3u);
  EXPECT_EQ((*d.Vertica.ToolCommands)[0].Key, "a");
  // A null element inside a list of records reads as a default-constructed record.
  EXPECT_EQ((*d.Vertica.ToolCommands)[1], V1DefaultsOperation{});
  EXPECT_EQ((*d.Vertica.ToolCommands)[2].Description, "d");
  EXPECT_FALSE(d.Aws.InstanceTypes.has_value());

  // These separate reads show the message for a later mismatch on its own. A field inside a record
  // in a list is named by its path without an index, and a list of strings is typed "[]string".
  VerticaRelatedAttributes v;
  err = UnmarshalJSON(R"({"tool_commands":[{"key":5}]})", v);
  EXPECT_EQ(
      err.Message(),
      "json: cannot unmarshal number into field VerticaRelatedAttributes.tool_commands.key of type string");
  err = UnmarshalJSON(R"({"instance_types":{}})", d.Aws);
  EXPECT_EQ(
      err.Message(),
      "json: cannot unmarshal object into field AwsRelatedConfigurations.instance_types of type []string");
}

// Top-level null leaves the list absent and writes back as "null". An empty array makes it present
// but empty, written "[]". Elements match keys without regard to case and skip unknown members.
TEST(ListReading, NullIsAbsentAndEmptyArrayIsPresent) {
  std::optional<std::vector<V1EnvironmentResponse>> list;
  ASSERT_FALSE(UnmarshalJSON("null", list));
  EXPECT_FALSE(list.has_value());
  EXPECT_EQ(MarshalIndentJSON(list), "null");

  ASSERT_FALSE(UnmarshalJSON(" [ ] ", list));
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(MarshalIndentJSON(list), "[]");

  ASSERT_FALSE(UnmarshalJSON(R"([{"id":"e1","Name":"a"},{"id":"e2","extra":1}])", list));
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Name, "a");
  EXPECT_EQ((*list)[1].Id, "e2");
}

// Nested records are not optional, so an empty input still writes "vertica" and "aws" as empty
// objects. Absent lists inside them are left out, and indentation is four spaces.
TEST(ListReading, DefaultsFromEmptyObjectPrintEmptyNestedObjects) {
  V1DefaultsResponse d;
  ASSERT_FALSE(UnmarshalJSON("{}", d));
  EXPECT_FALSE(d.Vertica.Versions.has_value());
  EXPECT_EQ(MarshalIndentJSON(d), "{\n    \"vertica\": {},\n    \"aws\": {}\n}");
}

// Top-level null changes nothing, so earlier values survive. Even a present list is not reset,
// unlike an absent one, which simply stays absent.
TEST(TopLevel, NullLeavesTheTargetAsItWas) {
  V1ClusterResponse c;
  c.Id = "kept";
  c.NodeCount = 9;
  ASSERT_FALSE(UnmarshalJSON(" null ", c));
  EXPECT_EQ(c.Id, "kept");
  EXPECT_EQ(c.NodeCount, 9);

  auto list = std::make_optional(std::vector<V1LicenseResponse>{{"l", "", "", ""}});
  ASSERT_FALSE(UnmarshalJSON("null", list));
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 1u);
}

// The top-level message reads "into value of type" plus the expected type, and list types carry a
// "[]" prefix. A wrong element inside a top-level list names the element type instead.
// FreeFormObject accepts only an object or null.
TEST(TopLevel, WrongKindFailsWithTheExpectedType) {
  struct Case {
    std::string json;
    std::function<errors::Error(std::string_view)> read;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"[]",
       [](std::string_view d) {
         V1ClusterResponse c;
         return UnmarshalJSON(d, c);
       },
       "json: cannot unmarshal array into value of type V1ClusterResponse"},
      {R"("x")",
       [](std::string_view d) {
         Error e;
         return UnmarshalJSON(d, e);
       },
       "json: cannot unmarshal string into value of type Error"},
      {"{}",
       [](std::string_view d) {
         std::optional<std::vector<V1ClusterResponse>> l;
         return UnmarshalJSON(d, l);
       },
       "json: cannot unmarshal object into value of type []V1ClusterResponse"},
      {"[1]",
       [](std::string_view d) {
         std::optional<std::vector<V1LicenseResponse>> l;
         return UnmarshalJSON(d, l);
       },
       "json: cannot unmarshal number into value of type V1LicenseResponse"},
      {"[]",
       [](std::string_view d) {
         FreeFormObject f;
         return UnmarshalJSON(d, f);
       },
       "json: cannot unmarshal array into value of type FreeFormObject"},
      {"true",
       [](std::string_view d) {
         FreeFormObject f;
         return UnmarshalJSON(d, f);
       },
       "json: cannot unmarshal bool into value of type FreeFormObject"},
  };
  for (const Case& c : cases) {
    errors::Error err = c.read(c.json);
    ASSERT_TRUE(err) << c.json;
    EXPECT_EQ(err.Message(), c.want) << c.json;
  }
}

// Anything but exactly one well-formed value fails the whole read and names the problem.
TEST(SyntaxErrors, FailTheWholeRead) {
  // The cases cover empty input, trailing data, a trailing comma, unquoted keys, single quotes, a
  // raw newline inside a string, bad escapes, leading zeros, a trailing dot, a plus sign, "True",
  // markup, and a stray byte or NUL after the value.
  const std::vector<std::string> bodies = {
      "",
      " \n ",
      R"({"id":"a"} x)",
      R"({"id":"a"}{})",
      R"({"id":"a"},)",
      R"({"id":"a")",
      R"({"id":)",
      R"({"id":"a",})",
      R"({id:"a"})",
      R"({"id":'a'})",
      R"({"id":"a
"})",
      R"({"id":"\x"})",
      R"({"id":"\u12"})",
      R"({"node_count":01})",
      R"({"node_count":01234567890123456789012})",
      R"({"node_count":-1234567890123456789012-})",
      R"({"node_count":1234567890123456789012.})",
      R"({"node_count":1.})",
      R"({"node_count":+1})",
      R"({"available":True})",
      "<html>oops</html>",
      "{\"id\":\"a\"}\x80",
      std::string("{\"id\":\"a\"}\0", 11),
  };
  for (const std::string& body : bodies) {
    V1ClusterResponse c;
    errors::Error err = UnmarshalJSON(body, c);
    ASSERT_TRUE(err) << body;
    EXPECT_FALSE(err.Message().empty()) << body;
    // Only the empty and whitespace-only bodies begin with nothing or a space, so they expect "end
    // of JSON input". Every other body expects "syntax error".
    EXPECT_NE(err.Message().find(body.empty() || body[0] == ' ' ? "end of JSON input" : "syntax error"),
              std::string::npos)
        << body << " -> " << err.Message();
  }
}

// 200000 openers under a skipped member must produce an error rather than a crash, both for a
// typed record and for a free-form object that would keep every level.
TEST(SyntaxErrors, DeepNestingFailsWithoutExhaustingTheStack) {
  for (const std::string open : {"[", "{\"a\":"}) {
    std::string body = "{\"id\":\"x\",\"skip\":";
    for (int i = 0; i < 200000; ++i) body += open;
    V1ClusterResponse c;
    errors::Error err = UnmarshalJSON(body, c);
    EXPECT_TRUE(err);
    FreeFormObject f;
    EXPECT_TRUE(UnmarshalJSON(body, f));
  }
}

// 500 repetitions of "[{" make 1000 levels, and these must still be accepted both when skipped and
// when kept. The free-form copy then writes back byte for byte.
TEST(Nesting, ModeratelyDeepUnknownMembersAreSkipped) {
  std::string deep;
  for (int i = 0; i < 500; ++i) deep += "[{\"a\":";
  deep += "1";
  for (int i = 0; i < 500; ++i) deep += "}]";
  V1ClusterResponse c;
  ASSERT_FALSE(UnmarshalJSON("{\"skip\":" + deep + ",\"id\":\"x\"}", c));
  EXPECT_EQ(c.Id, "x");

  FreeFormObject f;
  ASSERT_FALSE(UnmarshalJSON("{\"deep\":" + deep + "}", f));
  EXPECT_EQ(MarshalJSON(f), "{\"deep\":" + deep + "}");
}

// null leaves the object absent, while {} makes it present and empty. Duplicate keys keep the
// later value at every level, and nested members end up sorted by key.
TEST(FreeForm, KeepsEveryMemberAndCanWriteItBack) {
  FreeFormObject f;
  ASSERT_FALSE(UnmarshalJSON("null", f));
  EXPECT_FALSE(f.has_value());

  ASSERT_FALSE(UnmarshalJSON("{}", f));
  ASSERT_TRUE(f.has_value());
  EXPECT_TRUE(f->empty());

  // f is reset so this read starts from an absent object, as the first read did.
  f.reset();
  ASSERT_FALSE(UnmarshalJSON(
      R"({"z":[1,-2.5,1e2,true,null,"s<"],"a":{"y":{},"b":[],"y":"later"},"z":"dup","n":18446744073709551615})",
      f));
  ASSERT_TRUE(f.has_value());
  ASSERT_EQ(f->size(), 3u);
  EXPECT_EQ(f->at("z").kind, JSONValue::Kind::String);
  EXPECT_EQ(f->at("z").string, "dup");
  const JSONValue& a = f->at("a");
  ASSERT_EQ(a.kind, JSONValue::Kind::Object);
  ASSERT_EQ(a.object.size(), 2u);
  EXPECT_EQ(a.object[0].key, "b");
  EXPECT_EQ(a.object[1].key, "y");
  EXPECT_EQ(a.object[1].value.string, "later");
  // Top-level keys are written sorted. The huge integer is held as a double and written in its
  // shortest form, 18446744073709552000.
  EXPECT_EQ(MarshalJSON(f), R"({"a":{"b":[],"y":"later"},"n":18446744073709552000,"z":"dup"})");

  FreeFormObject g;
  ASSERT_FALSE(UnmarshalJSON(R"({"list":[1,-2.5,1e2,true,null,"s<",{},[[]]]})", g));
  EXPECT_EQ(MarshalJSON(g), R"({"list":[1,-2.5,100,true,null,"s\u003c",{},[[]]]})");
}

}  // namespace
}  // namespace omx
