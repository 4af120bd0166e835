// The frames each command puts on the wire, checked byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "device/CommandFrame.h"
#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/FlashCipher.h"
#include "tests/device/FakeVolumeLayer.h"

namespace {

class CommandSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDumperProcess();
        FakeVolumeLayer::Volume v;
        v.label = "DUMPER";
        v.files["O-DRIVER.DMP"] = std::vector<uint8_t>(0x8800, 0);
        fake.layer.volumes['E'] = v;
        ASSERT_TRUE(findDumper(0));
        fake.layer.writes.clear();
    }
    const std::vector<uint8_t>& lastWrite() { return fake.layer.writes.back(); }
    static uint32_t le16(const std::vector<uint8_t>& w, size_t at) {
        return w[at] | w[at + 1] << 8;
    }

    ScopedFakeLayer fake;
};

TEST_F(CommandSetTest, InitDeviceFramesForBothFlags) {
    struct Case {
        uint8_t flag;
        uint8_t crcHigh, crcLow;
    } cases[] = {{1, 0x64, 0x31}, {0, 0xEE, 0x21}};
    for (const Case& c : cases) {
        EXPECT_EQ(initDevice(c.flag), 512u);
        const std::vector<uint8_t>& w = lastWrite();
        ASSERT_EQ(w.size(), 512u);
        std::vector<uint8_t> expected(512, 0);
        expected[0] = 0x5A;
        expected[1] = 0x0E;
        expected[2] = 0x01;
        expected[3] = c.flag;
        expected[12] = c.flag;
        expected[510] = c.crcHigh;
        expected[511] = c.crcLow;
        EXPECT_EQ(w, expected) << "flag " << int(c.flag);
    }
    EXPECT_NE(deviceOps(), nullptr);
}

TEST_F(CommandSetTest, DeviceOpsFilledEvenWhenInitFails) {
    fake.layer.volumes.clear();
    EXPECT_EQ(deviceOps(), nullptr);
    EXPECT_EQ(initDevice(0), 0u);
    ASSERT_NE(deviceOps(), nullptr);
    EXPECT_EQ(deviceOps()->cpuRead, &readData);
    EXPECT_EQ(deviceOps()->ramWrite, &ramWriteBytes);
}

TEST_F(CommandSetTest, WriteBatchesOneFramePerPairWithTruncation) {
    const uint32_t addresses[] = {0x8000, 0xA000, 0x12345};
    const uint32_t values[] = {0x80, 0x1F, 0x1FF};
    struct Case {
        uint32_t (*send)(const uint32_t*, const uint32_t*, uint32_t);
        uint8_t opcode;
    } cases[] = {{cpuWriteBytes, 0x05}, {cpuWriteFlashBytes, 0x06}, {ppuWriteBytes, 0x08}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(addresses, values, 3), 1536u);
        const std::vector<uint8_t>& w = lastWrite();
        ASSERT_EQ(w.size(), 1536u);
        const uint8_t expectAddr[3][2] = {{0x00, 0x80}, {0x00, 0xA0}, {0x45, 0x23}};
        const uint8_t expectValue[3] = {0x80, 0x1F, 0xFF};
        for (int i = 0; i < 3; ++i) {
            const uint8_t* f = w.data() + 512 * i;
            EXPECT_TRUE(frame::isValid(f));
            EXPECT_EQ(f[1], 0x0E);
            EXPECT_EQ(f[2], c.opcode);
            EXPECT_EQ(f[4], expectAddr[i][0]);
            EXPECT_EQ(f[5], expectAddr[i][1]);
            EXPECT_EQ(f[6] | f[7], 0);
            EXPECT_EQ(frame::getLe32(f + 8), 1u);
            EXPECT_EQ(f[12], expectValue[i]);
            EXPECT_EQ(f[13], 0);
        }
    }
}

TEST_F(CommandSetTest, RamWriteWrapsAt16Bits) {
    const uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(ramWriteBytes(0xFFFF, data, 3), 1536u);
    const std::vector<uint8_t>& w = lastWrite();
    const uint32_t expected[] = {0xFFFF, 0x0000, 0x0001};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w[512 * i + 2], 0x05);
        EXPECT_EQ(le16(w, 512 * i + 4), expected[i]);
        EXPECT_EQ(w[512 * i + 12], data[i]);
    }
}

TEST_F(CommandSetTest, ZeroCountSendsAnEmptyCommandFile) {
    EXPECT_EQ(cpuWriteBytes(nullptr, nullptr, 0), 0u);
    EXPECT_TRUE(lastWrite().empty());
    EXPECT_EQ(prgFlashData(0x8000, nullptr, 0), 0u);
    EXPECT_TRUE(lastWrite().empty());
}

TEST_F(CommandSetTest, FlashDataSplitsInto480ByteChunksWithFirstBlockEnciphered) {
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    keyFlashCipher(key);
    FlashCipher reference;
    reference.setKey(key);
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);

    for (uint8_t opcode : {uint8_t(0x09), uint8_t(0x0A)}) {
        auto send = opcode == 0x09 ? prgFlashData : chrFlashData;
        EXPECT_EQ(send(0x8000, data.data(), 1000), 1536u);
        const std::vector<uint8_t>& w = lastWrite();
        const uint32_t addresses[] = {0x8000, 0x81E0, 0x83C0};
        const uint32_t lengths[] = {480, 480, 40};
        for (int i = 0; i < 3; ++i) {
            const uint8_t* f = w.data() + 512 * i;
            EXPECT_EQ(f[2], opcode);
            EXPECT_EQ(le16(w, 512 * i + 4), addresses[i]);
            EXPECT_EQ(frame::getLe32(f + 8), lengths[i]);
            uint8_t block[8];
            std::memcpy(block, f + 12, 8);
            reference.decipher(block);
            EXPECT_EQ(0, std::memcmp(block, data.data() + 480 * i, 8));
            EXPECT_EQ(0, std::memcmp(f + 20, data.data() + 480 * i + 8, lengths[i] - 8));
            EXPECT_EQ(f[12 + lengths[i]], 0) << "bytes after the chunk stay zero";
        }
    }
}

TEST_F(CommandSetTest, ShortFlashChunkCarriesAWholeZeroPaddedBlock) {
    const uint8_t key[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    keyFlashCipher(key);
    FlashCipher reference;
    reference.setKey(key);
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    EXPECT_EQ(prgFlashData(0xC000, data, 3), 512u);
    const std::vector<uint8_t>& w = lastWrite();
    EXPECT_EQ(frame::getLe32(w.data() + 8), 3u);
    uint8_t block[8];
    std::memcpy(block, w.data() + 12, 8);
    reference.decipher(block);
    const uint8_t expected[8] = {0xAA, 0xBB, 0xCC, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(block, expected, 8));
}

TEST_F(CommandSetTest, FlashConfigureSendsLow16BitsOfEachValue) {
    EXPECT_EQ(flashConfigure(0x15555, 0x2AAA, 0xFFFF, 0x10000), 512u);
    const std::vector<uint8_t>& w = lastWrite();
    EXPECT_EQ(w[2], 0x0B);
    EXPECT_EQ(le16(w, 12), 0x5555u);
    EXPECT_EQ(le16(w, 16), 0x2AAAu);
    EXPECT_EQ(le16(w, 20), 0xFFFFu);
    EXPECT_EQ(le16(w, 24), 0u);
    EXPECT_EQ(le16(w, 14) | le16(w, 18) | le16(w, 22), 0u);
}

TEST_F(CommandSetTest, SetBootTargetCodes) {
    struct Case {
        uint32_t code;
        uint8_t bytes[4];
    } cases[] = {
        {0x81, {'B', 'O', 'O', 'T'}}, {0x80, {0xFF, 0xFF, 0xFF, 0xFF}}, {0x00, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(setBootTarget(c.code), 512u);
        const std::vector<uint8_t>& w = lastWrite();
        EXPECT_EQ(w[1], 0xF0);
        EXPECT_EQ(w[2], 0x07);
        EXPECT_EQ(0, std::memcmp(w.data() + 3, c.bytes, 4));
    }
}

TEST_F(CommandSetTest, WriteBankSplitsInto256ByteChunks) {
    std::vector<uint8_t> bank(1024);
    for (size_t i = 0; i < bank.size(); ++i)
        bank[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(writeBank(0x08004000, bank.data(), 1024), 2048u);
    const std::vector<uint8_t>& w = lastWrite();
    for (int i = 0; i < 4; ++i) {
        const uint8_t* f = w.data() + 512 * i;
        EXPECT_EQ(f[1], 0xF0);
        EXPECT_EQ(f[2], 0xE4);
        EXPECT_EQ(frame::getLe32(f + 3), 0x08004000u + 256 * i);
        EXPECT_EQ(frame::getLe16(f + 7), 256u);
        EXPECT_EQ(0, std::memcmp(f + 12, bank.data() + 256 * i, 256));
        EXPECT_EQ(f[268], 0);
    }
}

TEST_F(CommandSetTest, SystemCommandsWithAnswers) {
    auto& identity = fake.layer.volumes['E'].files["O-DRIVER.DMP"];
    identity[0] = 0x84;
    identity[1] = 0xC0;
    EXPECT_EQ(readBankCrc(0x08000400), 0xC084);
    EXPECT_EQ(lastWrite()[2], 0xE2);
    EXPECT_EQ(frame::getLe32(lastWrite().data() + 3), 0x08000400u);

    for (int i = 0; i < 16; ++i)
        identity[i] = static_cast<uint8_t>(0x10 + i);
    uint8_t key[16] = {};
    EXPECT_TRUE(readLinkKey(key, 16));
    EXPECT_EQ(lastWrite()[2], 0x04);
    EXPECT_EQ(key[0], 0x10);
    EXPECT_EQ(key[15], 0x1F);

    EXPECT_EQ(eraseBank(0x08004400), 512u);
    EXPECT_EQ(lastWrite()[2], 0xE0);
    EXPECT_EQ(frame::getLe32(lastWrite().data() + 3), 0x08004400u);
    EXPECT_EQ(beginUpdate(), 512u);
    EXPECT_EQ(lastWrite()[2], 0x0A);
    EXPECT_EQ(restartDevice(), 512u);
    EXPECT_EQ(lastWrite()[2], 0xFF);
}

TEST_F(CommandSetTest, AnswersFailWithoutTheDumper) {
    fake.layer.volumes.clear();
    uint8_t key[16] = {7};
    EXPECT_FALSE(readLinkKey(key, 16));
    EXPECT_EQ(key[0], 7) << "a failed request leaves the buffer alone";
    EXPECT_EQ(readBankCrc(0x08000000), 0);
}

}  // namespace
