/*
 * Runs the server as a child process on loopback and learns its port from the first line it prints
 * into a pipe. The constructor forks, waits for that line and parses it; a failure leaves no
 * positive port_ and puts a reason in error_. The destructor goes by pid_, so a child that never
 * reported a port is still stopped and reaped.
 */
#include "server_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kve2e {

ServerProcess::ServerProcess(const std::string& data_dir, const std::vector<std::string>& extra) {
    int out[2];
    if (pipe(out) != 0) {
        error_ = "pipe failed";
        return;
    }
    std::vector<std::string> args = {KV_SERVER_BIN, "--listen", "127.0.0.1", "--port",
                                     "0",           "--data",   data_dir};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; the pipe then closes and the parent stops waiting at once.
        _exit(127);
    }
    // With this end still open here, read would never report the end of a dead child's output.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        error_ = "fork failed";
        return;
    }
    // The server prints the port it took; give it a generous while to come up.
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    close(out[0]);
    std::size_t colon = text.rfind(':', text.find('\n'));
    if (text.find("listening on") == std::string::npos || colon == std::string::npos) {
        error_ = "the server did not come up: " + text;
        return;
    }
    port_ = std::atoi(text.c_str() + colon + 1);
    if (port_ <= 0) error_ = "no port in: " + text;
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Bounded: a server that does not stop on SIGTERM is killed.
    for (int i = 0; i < 100; ++i) {
        // 100 tries 50 ms apart give it about five seconds.
        if (waitpid(pid_, &status, WNOHANG) == pid_) return;
        usleep(50 * 1000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
}

TempDir::TempDir() {
    // mkdtemp fills in the X's in place; on failure path_ stays empty and nothing is removed.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-e2e-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kve2e
