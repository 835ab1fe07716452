// Runs a real korvandel-server on loopback with its own data folder, for the end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace kve2e {

class ServerProcess {
  public:
    // Starts the server on a free port; started() tells whether it came up (the reason is in error()).
    // extra: further flags, such as --clock-file and its file.
    explicit ServerProcess(const std::string& data_dir, const std::vector<std::string>& extra = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int pid_ = -1;
    int port_ = 0;
    std::string error_;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace kve2e
