/*
 * Formats a time point as UTC, flooring it to whole seconds first, so 12:00:00.999 prints as
 * 12:00:00Z.
 */
#include "cmd/omx-emulator/clock.h"

#include <ctime>

namespace emulator {

std::string FormatTime(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace emulator
