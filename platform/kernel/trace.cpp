// The trace channel: topics chosen by KESTRUNE_TRACE, each report made once.
#include "platform/kernel/trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace platform {
namespace {

bool Named(std::string_view list, std::string_view topic) {
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    if (item == topic || item == "all" || item == "1") return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool TraceEnabled(TraceTopic topic) {
  const char* setting = std::getenv("KESTRUNE_TRACE");
  if (setting == nullptr) return false;
  return Named(setting, topic == TraceTopic::kMessages ? "messages" : "metrics");
}

void TraceUnimplemented(TraceTopic topic, const char* what, unsigned long value) {
  if (!TraceEnabled(topic)) return;
  // What was said already, for the whole process: a trace speaks once, whatever the backend.
  static std::mutex mutex;
  static std::set<std::tuple<TraceTopic, std::string, unsigned long>> said;
  std::lock_guard lock(mutex);
  if (!said.emplace(topic, what, value).second) return;
  std::fprintf(stderr, "kestrune trace: %s 0x%lX\n", what, value);
}

}  // namespace platform
