// A file of the computer opened for reading once, so that its kind, its size
// and every read come from the same open file: what is read is what was
// checked. The open never waits on a FIFO. One implementation per system
// (platform/<system>RegularFile.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // It opened and could be looked at.
    bool isOpen() const { return fd_ >= 0; }
    // It is a regular file (no folder, FIFO or device).
    bool isRegular() const { return regular_; }
    uint64_t size() const { return size_; }
    // Reads `length` bytes at `offset`; false when the file ends first or fails.
    bool readAt(uint8_t* into, size_t length, uint64_t offset) const;

private:
    int fd_ = -1;
    bool regular_ = false;
    uint64_t size_ = 0;
};
