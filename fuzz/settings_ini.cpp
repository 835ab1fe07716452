// The settings file read from any bytes on disk: every key reads without fault, and a write over the
// damaged file reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/services/ini_file.hpp"
#include "fuzz/support/temp_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kvfuzz::TempFile file("Korvandel.ini");
    file.write(data, size);
    eng::IniFile ini(file.path());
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
