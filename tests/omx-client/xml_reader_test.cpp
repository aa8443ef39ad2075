/*
 * Checks UnmarshalXML, which fills the codec response types from an XML document. Child elements
 * are matched to fields by their JSON key without regard to case, repeated elements become lists,
 * and a list target takes one record per child of the root. A FreeFormObject keeps child texts as
 * keys and values. A malformed document returns the parser's own description. A bad number or
 * boolean text returns a message naming the dotted field path while the other fields still fill.
 * The last test shows that very deep nesting does not exhaust the stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "omx-client/codec.h"

namespace omx {
namespace {

// One document covers several rules at once: mixed-case tags, padded and signed numbers, the
// boolean spellings true, T and 0, decoded entities, CDATA kept as literal text, and an unknown
// element with children that is skipped without error.
TEST(XmlReading, ChildElementsFillFieldsByJsonKeyWithoutRegardToCase) {
  V1ClusterResponse c;
  errors::Error err = UnmarshalXML(R"(<?xml version="1.0"?>
<cluster>
  <id>c1</id>
  <Name>a &amp; b</Name>
  <NODE_COUNT> 3 </NODE_COUNT>
  <storage_size>+7</storage_size>
  <enable_backups>true</enable_backups>
  <available>0</available>
  <protected_delete>T</protected_delete>
  <unknown><deeper>x</deeper></unknown>
  <latest_event>
    <time><![CDATA[<now>]]></time>
    <cluster><state>-2</state></cluster>
    <detail><message>m</message></detail>
  </latest_event>
</cluster>)",
                                   c);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(c.Id, "c1");
  EXPECT_EQ(c.Name, "a & b");
  EXPECT_EQ(c.NodeCount, 3);
  EXPECT_EQ(c.StorageSize, 7);
  EXPECT_TRUE(c.EnableBackups);
  EXPECT_FALSE(c.Available);
  EXPECT_TRUE(c.ProtectedDelete);
  EXPECT_EQ(c.LatestEvent.Time, "<now>");
  EXPECT_EQ(c.LatestEvent.Cluster.State, -2);
  EXPECT_EQ(c.LatestEvent.Detail.Message, "m");
}

// An absent repeated element leaves its optional list empty (nullopt), not an empty vector, while
// present ones collect in document order.
TEST(XmlReading, RepeatedElementsFormLists) {
  V1DefaultsResponse d;
  errors::Error err = UnmarshalXML(R"(<defaults>
  <vertica>
    <versions>11</versions>
    <versions>12</versions>
    <tool_commands><key>a</key><description>first</description></tool_commands>
    <tool_commands><key>b</key></tool_commands>
  </vertica>
  <aws><instance_types>r5.large</instance_types></aws>
</defaults>)",
                                   d);
  ASSERT_FALSE(err) << err.Message();
  ASSERT_TRUE(d.Vertica.Versions.has_value());
  EXPECT_EQ(*d.Vertica.Versions, (std::vector<std::string>{"11", "12"}));
  ASSERT_TRUE(d.Vertica.ToolCommands.has_value());
  ASSERT_EQ(d.Vertica.ToolCommands->size(), 2u);
  EXPECT_EQ((*d.Vertica.ToolCommands)[0].Description, "first");
  EXPECT_EQ((*d.Vertica.ToolCommands)[1].Key, "b");
  EXPECT_FALSE(d.Vertica.SqlTemplates.has_value());
  EXPECT_EQ(*d.Aws.InstanceTypes, std::vector<std::string>{"r5.large"});
}

// The root's own tag is not checked; each child of it becomes one record.
TEST(XmlReading, ListDocumentHoldsOneChildPerRecord) {
  std::optional<std::vector<V1LicenseResponse>> list;
  ASSERT_FALSE(UnmarshalXML(
      "<licenses><license><id>l1</id></license><license><id>l2</id></license></licenses>", list));
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].Id, "l2");

  // Reusing the target replaces the earlier two records, and an empty root gives an engaged but
  // empty list rather than nullopt.
  ASSERT_FALSE(UnmarshalXML("<licenses/>", list));
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->empty());
}

// 4294967296 is one past the uint32 range, so it overflows int32. A fraction, a letter and a bare
// sign are each rejected as well.
TEST(XmlReading, BadNumberOrSwitchFailsButOtherFieldsFill) {
  struct Case {
    std::string element;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"<node_count>3.5</node_count>",
       "xml: cannot read the text of field V1ClusterResponse.node_count as int32"},
      {"<node_count>4294967296</node_count>",
       "xml: cannot read the text of field V1ClusterResponse.node_count as int32"},
      {"<node_count>x</node_count>",
       "xml: cannot read the text of field V1ClusterResponse.node_count as int32"},
      {"<node_count>+</node_count>",
       "xml: cannot read the text of field V1ClusterResponse.node_count as int32"},
      {"<available>yes</available>",
       "xml: cannot read the text of field V1ClusterResponse.available as bool"},
      {"<latest_event><cluster><state>up</state></cluster></latest_event>",
       "xml: cannot read the text of field V1ClusterResponse.latest_event.cluster.state as int32"},
  };
  for (const Case& c : cases) {
    V1ClusterResponse r;
    // The bad element sits between two good ones, so filling "after" proves reading goes on past
    // the failed field. The root tag "c" again shows the root name is not matched.
    errors::Error err = UnmarshalXML("<c><id>before</id>" + c.element + "<name>after</name></c>", r);
    ASSERT_TRUE(err) << c.element;
    EXPECT_EQ(err.Message(), c.want);
    EXPECT_EQ(r.Id, "before");
    EXPECT_EQ(r.Name, "after");
  }
}

// JSON text and an empty body both fail with the same parser message, since neither has a root
// element.
TEST(XmlReading, MalformedDocumentsReturnTheParserDescription) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<a><b></a>", "Start-end tags mismatch"},
      {R"({"id":"json is not xml"})", "No document element found"},
      {"", "No document element found"},
      {"<a><b>", "Start-end tags mismatch"},
      {"<a x=1/>", "Error parsing element attribute"},
  };
  for (const auto& [body, want] : cases) {
    V1ClusterResponse c;
    errors::Error err = UnmarshalXML(body, c);
    ASSERT_TRUE(err) << body;
    EXPECT_EQ(err.Message(), want) << body;
  }
}

// The output lists id before status, which is not the order the elements appear in the document.
TEST(XmlReading, FreeFormResultKeepsChildTexts) {
  FreeFormObject f;
  ASSERT_FALSE(UnmarshalXML("<result><status>deleted</status><id>e1</id></result>", f));
  EXPECT_EQ(MarshalJSON(f), R"({"id":"e1","status":"deleted"})");
}

// 100000 nested unknown elements, well formed, must read without error.
TEST(XmlReading, DeepDocumentsDoNotExhaustTheStack) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "<a>";
  for (int i = 0; i < 100000; ++i) body += "</a>";
  V1ClusterResponse c;
  EXPECT_FALSE(UnmarshalXML(body, c));
}

}  // namespace
}  // namespace omx
