// The settings file read from any bytes on disk: every key reads without fault, and a write over the
// damaged file reads back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/services/ini_file.hpp"

namespace {

const std::string& ini_path() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/kv_fuzz_ini_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        return std::string(tmpl) + "/Korvandel.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ini_path();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::IniFile ini(path);
    ini.read_text("Save", "PlayerId", "");
    ini.read_number("Save", "Experience", 0);
    ini.key_exists("Save", "Sound");
    // A value with the characters a file line treats specially.
    const std::string value = "a\"b=c;#[x]\\";
    if (!ini.write_text("Save", "Email", value)) std::abort();
    if (ini.read_text("Save", "Email", "") != value) std::abort();
    if (!ini.write_number("Save", "Music", 0.2)) std::abort();
    if (ini.read_number("Save", "Music", -1) != 0.2) std::abort();
    return 0;
}
