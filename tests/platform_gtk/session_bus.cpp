// Starting and stopping the test's private session bus.
#include "session_bus.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "x_session.h"

namespace kestrune_test {
namespace {

// The session bus's rules without <servicedir> entries, so that nothing is started on demand.
constexpr char kBusConfiguration[] = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

bool SessionBus::Start() {
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");  // the XSession's
  if (runtime_dir == nullptr) return false;
  const std::string config_path = std::string(runtime_dir) + "/session-bus.conf";
  std::ofstream(config_path) << kBusConfiguration;
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + config_path,
                "--print-address=" + std::to_string(fds[1])},
               fds[1], ProcessGroup::kOwn);
  close(fds[1]);
  // The daemon prints its address once it accepts connections.
  std::string address = ReadLine(fds[0], 10000);
  close(fds[0]);
  if (address.empty()) return false;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return true;
}

SessionBus::~SessionBus() {
  if (pid_ <= 0) return;  // never started
  StopProcessGroup(pid_);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace kestrune_test
