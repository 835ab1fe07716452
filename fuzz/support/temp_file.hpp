// One file in a temporary folder of its own for the whole run, rewritten with each input and removed
// with its folder when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvfuzz {

class TempFile {
  public:
    explicit TempFile(const std::string& name) {
        char tmpl[] = "/tmp/kv_fuzz_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
        path_ = (dir_ / name).string();
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }
    void write(const std::uint8_t* data, std::size_t size) const {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace kvfuzz
