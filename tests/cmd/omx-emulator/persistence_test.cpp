/*
 * Checks state persistence. EncodeState and DecodeState must round-trip every field, and
 * DecodeState must refuse any text that strays from what EncodeState writes. SaveState and
 * LoadState must carry the same state through a file on disk. Errors come back as values that test
 * true on failure.
 */
#include "cmd/omx-emulator/persistence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/process.h"

namespace emulator {
namespace {

State SampleState() {
  State s;
  // Values chosen to stress the encoding: a time with milliseconds, quotes, CRLF, markup
  // characters and non-ASCII bytes in text, a tab in output, and a storage size at the signed
  // 32-bit maximum.
  const TimePoint t = FromMillis(1'700'000'000'123);
  s.Environments.push_back({"e1", "prod \"main\"", "arn:aws:iam::1:role/x", t, t + Millis(5), "ab12"});
  s.Licenses.push_back({"l1", "corp", "line 1\r\nline <2> & \xc3\xa9\n", t, t});
  Cluster c;
  c.Id = "c1";
  c.EnvironmentId = "e1";
  c.Name = "warehouse";
  c.NodeCount = 7;
  c.StorageSize = 2147483647;
  c.AwsRegion = "eu-west-1";
  c.AwsVpcId = "vpc";
  c.AwsSubnetId = "subnet";
  c.AwsInstanceType = "r5.xlarge";
  c.VerticaVersion = "v11.1.1";
  c.UseAwsSpotInstances = true;
  c.EnableBackups = true;
  c.EnableEonMode = true;
  c.DatabaseName = "dev";
  c.DatabaseEndpoint = "c1.db:5433";
  c.LicenseId = "l1";
  c.ProtectedDelete = true;
  c.CreatedAt = t;
  c.UpdatedAt = t + Millis(1);
  c.Phase = ClusterPhase::Resizing;
  c.PhaseStartedAt = t + Millis(2);
  s.Clusters.push_back(c);
  // The second cluster copies every field of the first except its id and phase.
  c.Id = "c2";
  c.Phase = ClusterPhase::Deleting;
  s.Clusters.push_back(c);
  s.Commands.push_back({"r1", "e1", "c1", "sql", "version", "out\tput\n", t + Millis(3)});
  return s;
}

TEST(PersistenceTest, EncodedStateReadsBackUnchanged) {
  const State s = SampleState();
  auto [back, err] = DecodeState(EncodeState(s));
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(back, s);

  auto [empty, emptyErr] = DecodeState(EncodeState(State{}));
  ASSERT_FALSE(emptyErr) << emptyErr.Message();
  EXPECT_EQ(empty, State{});
}

TEST(PersistenceTest, RefusesDocumentsItDidNotWrite) {
  std::string good = EncodeState(SampleState());
  // Each case edits one spot of a valid document; the EXPECT_NE checks that the searched text
  // exists, so no case is silently the unedited document.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    return s.replace(pos, from.size(), to);
  };
  // Refusals cover a different version, a misspelt key, an unknown phase, a quoted or 2^32 node
  // count, a number in place of a boolean, and a missing field.
  for (const std::string& text : {
           std::string("not json"),
           std::string("[]"),
           std::string("{}"),
           replaced("\"version\": 1", "\"version\": 2"),
           replaced("\"licenses\": [", "\"licences\": ["),
           replaced("\"phase\": \"resizing\"", "\"phase\": \"melting\""),
           replaced("\"node_count\": 7", "\"node_count\": \"7\""),
           replaced("\"node_count\": 7", "\"node_count\": 4294967296"),
           replaced("\"use_aws_spot_instances\": true", "\"use_aws_spot_instances\": 1"),
           replaced("\"aws_iam_role_arn\": \"arn:aws:iam::1:role/x\",", ""),
       }) {
    auto [state, err] = DecodeState(text);
    EXPECT_TRUE(err) << text;
  }
}

TEST(PersistenceTest, SavedFileIsPrivateReplacedWholeAndLoadsBack) {
  testsupport::TempDir dir;
  const std::string path = dir.Path() + "/state.json";

  // A file that does not exist loads as an empty state without error.
  auto [missing, missingErr] = LoadState(path);
  ASSERT_FALSE(missingErr) << missingErr.Message();
  EXPECT_EQ(missing, State{});

  ASSERT_FALSE(SaveState(path, State{}));
  const State s = SampleState();
  // The second save replaces the first; afterwards only the owner may read and write the file, and
  // no temporary file remains beside it.
  ASSERT_FALSE(SaveState(path, s));
  auto [loaded, err] = LoadState(path);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(loaded, s);

  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the state file is left: no temporary files beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"state.json"});
}

TEST(PersistenceTest, LoadNamesTheFileItCannotRead) {
  testsupport::TempDir dir;
  // The document stops before its closing brace, and the error text must contain the path.
  const std::string broken = dir.WriteFile("broken.json", "{\"version\": 1");
  auto [state, err] = LoadState(broken);
  ASSERT_TRUE(err);
  EXPECT_NE(err.Message().find(broken), std::string::npos) << err.Message();

  auto [fromDir, dirErr] = LoadState(dir.Path());
  EXPECT_TRUE(dirErr);

  // Saving fails when the parent folder does not exist.
  EXPECT_TRUE(SaveState(dir.Path() + "/no/such/folder/state.json", State{}));
}

}  // namespace
}  // namespace emulator
