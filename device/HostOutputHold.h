// An output file that is a FIFO, opened for writing before an operation takes
// the dumper: refused at once when nothing reads from it (the save at the end
// would fail, or a waiting open would hold the dumper), and otherwise held
// open until the hold ends, so that the reader does not take the probe's
// close for the end of the data. Anything that is not a FIFO is not opened.
#pragma once

#include <string>

class HostOutputHold {
public:
    HostOutputHold() = default;
    explicit HostOutputHold(const std::string& path);
    ~HostOutputHold();
    HostOutputHold(HostOutputHold&& other) noexcept;
    HostOutputHold& operator=(HostOutputHold&& other) noexcept;
    HostOutputHold(const HostOutputHold&) = delete;
    HostOutputHold& operator=(const HostOutputHold&) = delete;

    // False when the path is a FIFO that nothing reads from.
    bool readerPresent() const { return !noReader_; }

private:
    void release();

    int fd_ = -1;
    bool noReader_ = false;
};
