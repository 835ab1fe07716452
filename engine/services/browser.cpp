/*
 * Hands a web address to the desktop's opener as a child process and carries on without waiting
 * for it. Each open first collects finished children, then checks the address, then spawns. A
 * started pid stays in children_ until a later open or the destructor finds it ended.
 */
#include "engine/services/browser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

extern char** environ;

namespace eng {

bool is_web_url(const std::string& url) {
    auto starts = [&](const char* p) {
        std::string s(p);
        if (url.size() <= s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (char(std::tolower(static_cast<unsigned char>(url[i]))) != s[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

DesktopBrowser::~DesktopBrowser() {
    reap();
}

void DesktopBrowser::reap() {
    std::vector<int> left;
    for (int pid : children_) {
        int status = 0;
        // With WNOHANG, 0 means still running; ended children and errors drop off the list.
        if (waitpid(pid, &status, WNOHANG) == 0) left.push_back(pid);
    }
    children_ = std::move(left);
}

void DesktopBrowser::open(const std::string& url) {
    reap();
    if (!is_web_url(url)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keep the launcher's chatter out of the game's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) == 0) children_.push_back(pid);
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace eng
