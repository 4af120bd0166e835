// The reference firmware package the firmware tests update to
// (FC_REFERENCE_PACKAGE), read and parsed once per test program.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "firmware/FirmwarePackage.h"

inline const FirmwarePackage& referencePackage() {
    static const std::unique_ptr<FirmwarePackage> package = [] {
        std::ifstream file(FC_REFERENCE_PACKAGE, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        auto p = std::make_unique<FirmwarePackage>();
        std::string error;
        EXPECT_TRUE(parseFirmwarePackage(bytes.data(), bytes.size(), p.get(), &error)) << error;
        return p;
    }();
    return *package;
}
