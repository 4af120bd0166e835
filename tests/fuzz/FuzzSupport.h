// Shared pieces of the fuzz targets: a private temporary folder, writing an
// input to a file there, and a small in-memory dumper volume whose contents
// come from the input. Each target defines LLVMFuzzerTestOneInput; built with
// clang and libFuzzer by `make fuzz`, and with the normal compiler and
// ReplayMain.cpp to replay the committed corpus under `make test`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzz {

// A folder of this process, removed at exit.
inline const std::string& tempDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fc-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        static std::string keep = pattern;
        std::atexit([] {
            const std::string command = "rm -rf '" + keep + "'";
            [[maybe_unused]] int ignored = std::system(command.c_str());
        });
        return pattern;
    }();
    return dir;
}

inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
    const std::string path = tempDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) {
            std::fwrite(data, 1, size, f);
        }
        std::fclose(f);
    }
    return path;
}

// Consumes the input front to back; past its end every value is zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::vector<uint8_t> bytes(size_t n) {
        std::vector<uint8_t> out(n, 0);
        for (size_t i = 0; i < n && at_ < size_; ++i) {
            out[i] = data_[at_++];
        }
        return out;
    }
    bool done() const { return at_ >= size_; }
    std::vector<uint8_t> rest() {
        std::vector<uint8_t> out(data_ + at_, data_ + size_);
        at_ = size_;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzz
