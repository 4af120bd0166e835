#include "device/HostOutputHold.h"

#include <utility>

// Opening and closing the FIFO are the system's (platform/<system>HostOutputHold.cpp).

HostOutputHold::~HostOutputHold() {
    release();
}

HostOutputHold::HostOutputHold(HostOutputHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), noReader_(std::exchange(other.noReader_, false)) {}

HostOutputHold& HostOutputHold::operator=(HostOutputHold&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        noReader_ = std::exchange(other.noReader_, false);
    }
    return *this;
}
