// A file's bytes as a test reads them back: what a program wrote, whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <string>
#include <system_error>

namespace cornerbot::test {

// The whole file's bytes, as many as it held when it was looked at; nullopt
// when it is no file or cannot be read.
inline std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(path, notThere)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, notThere);
    std::ifstream file(path, std::ios::binary);
    if (notThere || !file) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace cornerbot::test
