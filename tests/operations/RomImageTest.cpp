// iNES headers as a dump writes them and image headers as a flash accepts them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "operations/RomImage.h"

namespace {

TEST(RomImage, HeaderFromCartridgeDescription) {
    struct Case {
        int prg, chr, mapper, mirroring, ram;
        std::vector<uint8_t> bytes4to7;
    } cases[] = {
        {32768, 8192, 0, 0, 0, {0x02, 0x01, 0x01, 0x00}},
        {262144, 262144, 4, 1, 8192, {0x10, 0x20, 0x42, 0x00}},
        {131072, 0, 69, 1, 0, {0x08, 0x00, 0x50, 0x40}},
        {2097152, 1048576, 1, 3, 0, {0x80, 0x80, 0x10, 0x00}},  // AUTO: bits 0 and 3 clear
        {16384, 8192, 206, 4, 0, {0x01, 0x01, 0xE8, 0xC0}},     // four-screen, mapper >15
        {16384, 0, 2, 2, 32768, {0x01, 0x00, 0x22, 0x00}},      // unused code 2, battery
        {24576, 12288, 0x1FF, 0, 0, {0x01, 0x01, 0xF1, 0xF0}},  // sizes round down, 8 bits kept
    };
    for (const Case& c : cases) {
        uint8_t header[kInesHeaderSize];
        std::memset(header, 0xAA, sizeof header);
        writeInesHeader(header, c.prg, c.chr, c.mapper, c.mirroring, c.ram);
        const std::vector<uint8_t> expected = {0x4E,
                                               0x45,
                                               0x53,
                                               0x1A,
                                               c.bytes4to7[0],
                                               c.bytes4to7[1],
                                               c.bytes4to7[2],
                                               c.bytes4to7[3],
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0};
        EXPECT_EQ(std::vector<uint8_t>(header, header + kInesHeaderSize), expected)
            << "mapper " << c.mapper << " prg " << c.prg;
    }
}

TEST(RomImage, AcceptanceOfAnOfferedImage) {
    std::vector<uint8_t> good = {'N', 'E', 'S', 0x1A, 2, 1, 0x5F, 0x43, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> badMagic = good;
    badMagic[3] = 0x1B;
    EXPECT_EQ(checkImageHeader(good.data(), 16), ImageHeaderStatus::Ok);
    EXPECT_EQ(checkImageHeader(good.data(), 15), ImageHeaderStatus::TooShort);
    EXPECT_EQ(checkImageHeader(good.data(), 0), ImageHeaderStatus::TooShort);
    EXPECT_EQ(checkImageHeader(badMagic.data(), 16), ImageHeaderStatus::BadMagic);

    // High nibbles only: 0x5F and 0x43 name mapper 69 (bits 1-0 of byte 7 are the
    // console type).
    EXPECT_EQ(imageMapper(good.data()), 69);
    EXPECT_EQ(imagePrgSize(good.data()), 32768u);
    EXPECT_EQ(imageChrSize(good.data()), 8192u);
    good[4] = 0xFF;
    good[5] = 0xFF;
    EXPECT_EQ(imagePrgSize(good.data()), 255u * 16384);
    EXPECT_EQ(imageChrSize(good.data()), 255u * 8192);
}

}  // namespace
