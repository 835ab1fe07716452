/*
 * Finds the user's data folder and reads, writes and removes small files there. DesktopFiles
 * checks each name with is_plain_file_name() before building a path from it, then uses the free
 * functions, which work on POSIX descriptors. A read gathers the whole file before it touches the
 * output, and a write builds a complete temporary file before it touches the target. MemoryFiles
 * does the same job over a map.
 */
#include "engine/services/files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace eng {

std::string default_home_dir(const std::string& app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + app;
    const char* home = ".";
    // HOME is tried first, then the password database; "." remains when neither gives a folder.
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return std::string(home) + "/.local/share/" + app;
}

bool make_private_dir(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 steps over the leading slash, so "/a/b" tries "/a" and then
        // "/a/b". The last round finds no slash, takes the whole string and ends the loop.
        std::size_t next = dir.find('/', at + 1);
        path = dir.substr(0, next);
        at = next;
        if (path.empty() || path == "/") continue;
        // Only folders made here get the private mode; a folder the user chose keeps its own.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    // mkdir reports EEXIST for a plain file too, so only this check tells whether a folder is
    // really there.
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool read_whole_file(const std::string& path, std::string* out, std::size_t most) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buf[8192];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The limit is tested before appending: a file of exactly `most` bytes passes, one byte
        // more fails. A negative n is caught first and so never reaches the cast.
        if (n < 0 || data.size() + std::size_t(n) > most) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, std::size_t(n));
    }
    close(fd);
    if (out) *out = std::move(data);
    return true;
}

bool read_whole_file(const std::string& path, std::string* out) {
    return read_whole_file(path, out, std::string().max_size());
}

bool write_file_atomic(const std::string& path, const std::string& data) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // The temporary file must sit beside the target because rename() cannot cross file systems.
    std::string tmp = path + ".tmp.XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());  // created 0600
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < data.size()) {
        // One write may take only part of the data, so done moves on by what was accepted and the
        // loop sends the rest.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += std::size_t(n);
    }
    // The data must be on disk before the rename, or a power cut could leave the final name
    // pointing at incomplete contents.
    ok = ok && fsync(fd) == 0;
    // close() stands first in the expression so that the descriptor is released even when an
    // earlier step failed.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    // The rename itself lives in the folder; sync it too so it survives a power cut.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder is not reported as an error, since the new file is already in
    // place.
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

DesktopFiles::DesktopFiles(std::string home) : home_(std::move(home)) {
    while (home_.size() > 1 && home_.back() == '/') home_.pop_back();
    make_private_dir(home_);
}

bool DesktopFiles::read(const std::string& name, std::string* out) {
    return is_plain_file_name(name) && read_whole_file(path(name), out);
}

bool DesktopFiles::write(const std::string& name, const std::string& data) {
    if (!is_plain_file_name(name)) return false;
    make_private_dir(home_);  // the folder may have been removed since start
    return write_file_atomic(path(name), data);
}

bool DesktopFiles::remove(const std::string& name) {
    return is_plain_file_name(name) && unlink(path(name).c_str()) == 0;
}

bool MemoryFiles::read(const std::string& name, std::string* out) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    if (out) *out = it->second;
    return true;
}

bool MemoryFiles::write(const std::string& name, const std::string& data) {
    if (!is_plain_file_name(name)) return false;
    files[name] = data;
    return true;
}

}  // namespace eng
