#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace configure {

// What the credentials file holds, as the user answered.
struct Configuration {
  std::string Token;     // "token", written always
  std::string ClientID;  // "client-id", written when not empty
  std::string APIUrl;    // "url", written when not empty; never asked for
};

// The credentials file's text: one "key: value" line per entry, in the order
// token, client-id, url.
std::string Marshal(const Configuration& c);

// The `configure` command: asks for the token type, the token and, for a
// master token, the client id, and stores them in the credentials file.
struct Config {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::istream& in;

  // Asks, then writes. Either failure is reported on out and becomes the
  // help error; nothing is printed on success.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);

  // Prompts on out and reads each answer from reader, one line each. The
  // first failed read ends the questions and is returned.
  std::pair<Configuration, errors::Error> getUserInput(std::istream& reader);

  // The text up to the next delim with every line feed removed; anything
  // else (a carriage return, blanks) stays. Input that ends before delim
  // fails with "EOF", and the partial text is dropped.
  std::pair<std::string, errors::Error> readString(std::istream& reader, char delim);

  // Creates the credentials directory and replaces the credentials file
  // whole with c's text, so a failure never leaves a partial file behind.
  errors::Error writeToFile(const Configuration& c);
};

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::istream& in, std::ostream& out);

}  // namespace configure
