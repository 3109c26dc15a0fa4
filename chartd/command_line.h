// chartd's command line: options into ServerOptions, and the --help text.
#pragma once

#include <string>

#include "base/result.h"
#include "chart_server.h"

namespace chartd {

struct CommandLine {
  ServerOptions options;
  bool help = false;
};

// Accepts "--name value" and "--name=value". The error names the offending option.
base::Result<CommandLine> ParseCommandLine(int argc, const char* const* argv);
std::string HelpText();

}  // namespace chartd
