// The server's config file read from any bytes: a message or success, never a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/temp_file.hpp"
#include "server/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kvfuzz::TempFile file("korvandel-server.conf");
    file.write(data, size);
    kvs::ServerConfig cfg;
    kvs::load_config_file(file.path(), cfg);
    return 0;
}
