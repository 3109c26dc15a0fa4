// The layer's trace channel, off unless KESTRUNE_TRACE names a topic ("messages", "metrics",
// comma-separated, or "all"): it says on standard error what a program asked for that the layer
// has no meaning for, each thing once per process, so a port can see what it leans on.
#pragma once

namespace platform {

enum class TraceTopic { kMessages, kMetrics };

// Whether the topic is traced now.
bool TraceEnabled(TraceTopic topic);

// "kestrune trace: <what> 0x<value>"; once per (topic, what, value).
void TraceUnimplemented(TraceTopic topic, const char* what, unsigned long value);

}  // namespace platform
