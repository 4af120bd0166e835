#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device/CommandFrame.h"
#include "device/Crc16.h"
#include "device/FlashCipher.h"
#include "identification/Crc32.h"

namespace {
const uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
}

TEST(Checksums, Crc16XmodemCheckValue) {
    EXPECT_EQ(calcCrc16(kDigits, sizeof kDigits), 0x31C3);
    EXPECT_EQ(calcCrc16(nullptr, 0), 0);
}

TEST(Checksums, ZeroFrameWithMarkerEndsWith0A_CA) {
    uint8_t f[frame::kSize] = {};
    frame::stamp(f);
    EXPECT_EQ(f[0], 0x5A);
    EXPECT_EQ(f[510], 0x0A);
    EXPECT_EQ(f[511], 0xCA);
    EXPECT_TRUE(frame::isValid(f));
    f[100] ^= 1;
    EXPECT_FALSE(frame::isValid(f));
}

TEST(Checksums, ErasedBankCrc) {
    std::vector<uint8_t> bank(frame::kBankSize, 0xFF);
    EXPECT_EQ(calcCrc16(bank.data(), bank.size()), frame::kErasedBankCrc);
}

TEST(Checksums, Crc32CheckValues) {
    EXPECT_EQ(calcCrc32(nullptr, 0), 0u);
    EXPECT_EQ(calcCrc32(kDigits, sizeof kDigits), 0xCBF43926u);
    EXPECT_EQ(calcCrc32(reinterpret_cast<const uint8_t*>("abc"), 3), 0x352441C2u);
    std::vector<uint8_t> ff(8192, 0xFF), zero(8192, 0);
    EXPECT_EQ(calcCrc32(ff.data(), 8192), 0xB4293435u);
    EXPECT_EQ(calcCrc32(zero.data(), 8192), 0xD8F49994u);
}

// Published Blowfish vectors (big-endian halves) re-packed little-endian: each
// 4-byte half of key-free input and output is byte-reversed.
TEST(FlashCipherTest, PublishedVectorsRepackedLittleEndian) {
    struct Case {
        uint8_t key[8];
        uint8_t plainBigEndian[8];
        uint8_t cipherBigEndian[8];
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x51, 0x86, 0x6F, 0xD5, 0xB8, 0x5E, 0xCB, 0x8A}},
        {{0x30, 0, 0, 0, 0, 0, 0, 0},
         {0x10, 0, 0, 0, 0, 0, 0, 0x01},
         {0x7D, 0x85, 0x6F, 0x9A, 0x61, 0x30, 0x63, 0xF2}},
    };
    auto repack = [](const uint8_t in[8], uint8_t out[8]) {
        for (int i = 0; i < 8; ++i)
            out[i] = in[(i / 4) * 4 + 3 - i % 4];
    };
    for (const Case& c : cases) {
        FlashCipher cipher;
        ASSERT_TRUE(cipher.setKey(c.key));
        uint8_t block[8], expected[8];
        repack(c.plainBigEndian, block);
        repack(c.cipherBigEndian, expected);
        cipher.encipher(block);
        EXPECT_EQ(0, std::memcmp(block, expected, 8));
        cipher.decipher(block);
        uint8_t plain[8];
        repack(c.plainBigEndian, plain);
        EXPECT_EQ(0, std::memcmp(block, plain, 8));
    }
}

// Some keys give an S-box with a repeated entry, which libgcrypt refuses as
// "weak" unless told otherwise. They are ordinary keys to the dumper, which
// deciphers with them all the same: refusing one would send the flash data in
// clear. This key is one of them; the expected block comes from another
// Blowfish implementation (zero input, halves little-endian).
TEST(FlashCipherTest, KeysWithARepeatedSboxEntryStillEncipher) {
    const uint8_t key[8] = {0xFF, 0xB1, 0, 0, 0, 0, 0, 0};
    const uint8_t expected[8] = {0x51, 0x86, 0xD0, 0x1D, 0xFF, 0xA7, 0x64, 0x32};
    FlashCipher cipher;
    EXPECT_TRUE(cipher.setKey(key));
    uint8_t block[8] = {};
    cipher.encipher(block);
    EXPECT_EQ(0, std::memcmp(block, expected, 8));
    cipher.decipher(block);
    EXPECT_EQ(0, std::memcmp(block, std::vector<uint8_t>(8, 0).data(), 8));
}
