// calcCrc32 against the standard check values and the two tails the Info flow
// treats specially.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "identification/Crc32.h"

namespace {

struct CrcCase {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t crc;
};

std::vector<uint8_t> bytesOf(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

TEST(Crc32, CheckValues) {
    const CrcCase cases[] = {
        {"empty", {}, 0x00000000},
        {"123456789", bytesOf("123456789"), 0xCBF43926},
        {"abc", bytesOf("abc"), 0x352441C2},
        {"8 KiB of 0xFF (blank tail)", std::vector<uint8_t>(8192, 0xFF), 0xB4293435},
        {"8 KiB of zeros", std::vector<uint8_t>(8192, 0x00), 0xD8F49994},
    };
    for (const CrcCase& c : cases) {
        EXPECT_EQ(calcCrc32(c.data.data(), static_cast<uint32_t>(c.data.size())), c.crc) << c.name;
    }
}

TEST(Crc32, EveryCallStartsAfresh) {
    const std::vector<uint8_t> data = bytesOf("123456789");
    calcCrc32(data.data(), 4);
    EXPECT_EQ(calcCrc32(data.data(), 9), 0xCBF43926u);
}

}  // namespace
