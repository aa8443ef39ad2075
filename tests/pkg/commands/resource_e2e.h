#pragma once

// The resource commands run as a user runs them: the built orv, a fresh HOME,
// the service's URL in ORV_URL pointing at a scripted test server. Each test
// file states its cases as tables of the three outcomes every such command
// has: a rejected input (report and help, nothing sent), a call that succeeds
// (the exact request, the exact output) and one the service refuses.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_server.h"

namespace resourcetest {

// The last block of every help text.
inline const std::string kGlobalFlags =
    "GLOBAL FLAGS\n"
    "  -client-id   The ID of the client.                                          \n"
    "  -token       The token to call the service API.                             \n"
    "  -url         The URL of the service API. (Default: https://api.ombrix.com)  \n"
    "  -verbose     Log verbose output. (Default: false)";

// One line of a validation report.
inline std::string Line(const std::string& record, const std::string& field, const std::string& tag) {
  return "Key: '" + record + "." + field + "' Error:Field validation for '" + field + "' failed on the '" +
         tag + "' tag";
}

// Lines joined as a report joins them: by line feeds, none at the end.
inline std::string Report(const std::vector<std::string>& lines) {
  std::string r;
  for (const auto& l : lines) r += (r.empty() ? "" : "\n") + l;
  return r;
}

// "{dir}" in a case's texts stands for the folder that holds its files.
inline std::string Expand(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

// A help request: the help text on the stream of the command's flag set.
struct Help {
  std::string name;
  std::vector<std::string> args;
  std::string text;  // without the line feed that printing adds
  bool onStderr;
};

// Input the command must reject before anything is read or sent.
struct Rejected {
  std::string name;
  std::vector<std::string> args;
  std::string report;  // empty: the command asks for help without a report
  std::string help;    // the command's help text, printed after the report
};

// A call the service answers with success.
struct Served {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // file name in {dir} -> content
  std::string method;                        // route and expected request method
  std::string path;                          // route (the query is not matched)
  testsupport::Reply reply;
  std::string target;  // expected path and query, exactly as sent
  std::string body;    // expected request body bytes
  std::string out;     // expected standard output
};

// A call that fails: the service refuses it, or it stops before sending.
struct Failed {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;
  std::string method;  // empty: nothing may be sent
  std::string path;
  testsupport::Reply reply;
  std::string err;  // expected standard error
};

// Failures name the case instead of dumping its bytes.
inline void PrintTo(const Help& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const Rejected& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const Served& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const Failed& c, std::ostream* os) { *os << c.name; }

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class OrvAgainstService : public testing::Test {
 protected:
  // Runs orv with args (after argument zero), "{dir}" expanded.
  testsupport::ProcessResult Run(const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& files = {}) {
    for (const auto& [name, content] : files) data.WriteFile(name, content);
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {"orv"};
    for (const auto& a : args) o.Args.push_back(Expand(a, data.Path()));
    o.Env = {{"HOME", home.Path()}, {"ORV_URL", server.url()}, {"ORV_TOKEN", "tok-1"}};
    testsupport::ProcessResult r = testsupport::RunProcess(o);
    EXPECT_EQ(r.Failure, "");
    return r;
  }

  void Check(const Help& c) {
    auto r = Run(c.args);
    EXPECT_EQ(c.onStderr ? r.Stderr : r.Stdout, c.text + "\n");
    EXPECT_EQ(c.onStderr ? r.Stdout : r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 2);
    EXPECT_TRUE(server.Requests().empty());
  }

  void Check(const Rejected& c) {
    auto r = Run(c.args);
    std::string expected = c.report.empty() ? "" : "Missing parameters: \n" + c.report + "\n";
    EXPECT_EQ(r.Stdout, expected + c.help + "\n");
    EXPECT_EQ(r.Stderr, "flag: help requested\n");
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_TRUE(server.Requests().empty());
  }

  void Check(const Served& c) {
    server.On(c.method, c.path, c.reply);
    auto r = Run(c.args, c.files);
    EXPECT_EQ(r.Stdout, Expand(c.out, data.Path()));
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, c.method);
    EXPECT_EQ(reqs[0].target, c.target);
    EXPECT_EQ(reqs[0].body, c.body);
    EXPECT_EQ(reqs[0].Header("Authorization"), "tok-1");
  }

  void Check(const Failed& c) {
    if (!c.method.empty()) server.On(c.method, c.path, c.reply);
    auto r = Run(c.args, c.files);
    EXPECT_EQ(r.Stdout, "");
    EXPECT_EQ(r.Stderr, Expand(c.err, data.Path()));
    EXPECT_EQ(r.ExitStatus, 1);
    auto reqs = server.Requests();
    if (c.method.empty()) {
      EXPECT_TRUE(reqs.empty());
    } else {
      ASSERT_EQ(reqs.size(), 1u);
      EXPECT_EQ(reqs[0].method, c.method);
    }
  }

  testsupport::TestServer server;
  testsupport::TempDir home;
  testsupport::TempDir data;  // files named on the command line
};

}  // namespace resourcetest
