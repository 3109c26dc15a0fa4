// nginx, from Debian's package, serving a folder of static files on a free loopback port: the
// peer that chartd's reading of HTTP/1.1 is held against.
#pragma once

#include <string>

namespace chartd_test {

class Nginx {
 public:
  // Serves one file of that name and bytes over plain HTTP; stopped when destroyed.
  Nginx(const std::string& file_name, const std::string& bytes);
  ~Nginx();
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  bool running() const { return port_ != 0; }
  int port() const { return port_; }
  // nginx's own messages, when it could not start.
  const std::string& error() const { return error_; }

 private:
  std::string prefix_;
  int port_ = 0;
  std::string error_;
};

}  // namespace chartd_test
