#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace emulator {

using TimePoint = std::chrono::system_clock::time_point;
using Millis = std::chrono::milliseconds;

// Where the service reads the time; tests put a hand-moved clock here so that
// clusters and runs can be stepped through their states without waiting.
using Clock = std::function<TimePoint()>;

inline Clock SystemClock() {
  return [] { return std::chrono::system_clock::now(); };
}

// UTC time in RFC 3339 form with whole seconds: "2024-05-01T12:00:00Z".
std::string FormatTime(TimePoint t);

// Milliseconds since the Unix epoch, the form kept in the state file.
inline long long ToMillis(TimePoint t) {
  return std::chrono::duration_cast<Millis>(t.time_since_epoch()).count();
}
inline TimePoint FromMillis(long long ms) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Millis(ms)));
}

}  // namespace emulator
