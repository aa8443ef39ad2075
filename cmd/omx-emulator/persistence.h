#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "cmd/omx-emulator/state.h"
#include "pkg/errors/errors.h"

// The state file: the whole state as one JSON document, replaced atomically
// after every change so that a crash leaves either the old or the new state.
namespace emulator {

std::string EncodeState(const State& state);
// Fails on anything but a document EncodeState wrote (or a later compatible one).
std::pair<State, errors::Error> DecodeState(std::string_view text);

// Writes the state to path through a flushed temporary file renamed over it.
errors::Error SaveState(const std::string& path, const State& state);
// Reads the state at path; a missing file is an empty state.
std::pair<State, errors::Error> LoadState(const std::string& path);

}  // namespace emulator
