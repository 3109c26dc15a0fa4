// nginx, from Debian's package, serving a folder of static files on a free loopback port.
#include "nginx_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "chartd_process.h"

namespace chartd_test {

Nginx::Nginx(const std::string& file_name, const std::string& bytes) {
  prefix_ = MakeTempDir();
  // The workers run as nobody, who must reach the files.
  chmod(prefix_.c_str(), 0755);
  mkdir((prefix_ + "/www").c_str(), 0755);
  std::ofstream(prefix_ + "/www/" + file_name) << bytes;
  const int port = FreeLoopbackPort();
  std::ofstream(prefix_ + "/nginx.conf")
      << "pid " << prefix_ << "/nginx.pid;\n"
      << "worker_processes 1;\n"
      << "events {}\n"
      << "http {\n"
      << "  access_log off;\n"
      << "  client_body_temp_path " << prefix_ << "/body;\n"
      << "  proxy_temp_path " << prefix_ << "/proxy;\n"
      << "  fastcgi_temp_path " << prefix_ << "/fastcgi;\n"
      << "  uwsgi_temp_path " << prefix_ << "/uwsgi;\n"
      << "  scgi_temp_path " << prefix_ << "/scgi;\n"
      << "  server { listen 127.0.0.1:" << port << "; root " << prefix_ << "/www; }\n"
      << "}\n";
  // nginx goes into the background once it listens.
  const ExitResult started =
      RunProgram({NGINX_EXE, "-e", "stderr", "-p", prefix_, "-c", prefix_ + "/nginx.conf"});
  if (started.exit_code == 0) {
    port_ = port;
  } else {
    error_ = started.err;
  }
}

Nginx::~Nginx() {
  if (!running()) return;
  RunProgram(
      {NGINX_EXE, "-e", "stderr", "-p", prefix_, "-c", prefix_ + "/nginx.conf", "-s", "stop"});
  // nginx removes its pid file as it exits.
  for (int waited_ms = 0; waited_ms < 5000 && access((prefix_ + "/nginx.pid").c_str(), F_OK) == 0;
       waited_ms += 10) {
    usleep(10000);
  }
}

}  // namespace chartd_test
