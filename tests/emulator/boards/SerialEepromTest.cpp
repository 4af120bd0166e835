// The serial EEPROMs of the Bandai LZ93D50 boards, driven through $800D and
// read on bit 4 of $6000 as a game drives them: what the mapper scripts rely
// on (acknowledges, the 24C01's own addressing and bit order, the write
// cycle) and what a careless script would break (page wrap, a repeated start).
#include "BoardTestSupport.h"
#include "emulator/SerialEeprom.h"

using namespace boardtest;

namespace {

constexpr uint8_t kScl = 0x20;
constexpr uint8_t kSda = 0x40;
constexpr uint8_t kRelease = 0x80;

// A bus master on the board's EEPROM port, bit by bit.
class Master {
public:
    Master(emu::Board& board, bool lsbFirst) : board_(board), lsbFirst_(lsbFirst) {}

    void start() {
        set(kSda);
        set(kSda | kScl);
        set(kScl);
        set(0);
    }
    void stop() {
        set(0);
        set(kScl);
        set(kScl | kSda);
    }
    // True when the chip acknowledged.
    bool send(uint8_t byte) {
        for (int i = 0; i < 8; ++i) {
            const int bit = lsbFirst_ ? i : 7 - i;
            const uint8_t level = (byte >> bit) & 1 ? kSda : 0;
            set(level);
            set(level | kScl);
            set(level);
        }
        set(kRelease);
        set(kRelease | kScl);
        const bool acked = !sda();
        set(kRelease);
        return acked;
    }
    uint8_t receive(bool acknowledge) {
        uint8_t byte = 0;
        set(kRelease);
        for (int i = 0; i < 8; ++i) {
            set(kRelease | kScl);
            const int bit = lsbFirst_ ? i : 7 - i;
            byte = static_cast<uint8_t>(byte | (sda() ? 1 : 0) << bit);
            set(kRelease);
        }
        const uint8_t level = acknowledge ? 0 : kSda;
        set(level);
        set(level | kScl);
        set(level);
        return byte;
    }

private:
    void set(uint8_t value) { board_.cpuWrite(0x800D, value); }
    bool sda() { return (board_.cpuRead(0x6000) & 0x10) != 0; }

    emu::Board& board_;
    bool lsbFirst_;
};

std::unique_ptr<Cartridge> bandai(int mapper, int submapper, bool battery) {
    emu::CartridgeSpec s = spec(mapper, 128 * KiB, 128 * KiB);
    s.submapper = submapper;
    s.battery = battery;
    return makeCartridge(s);
}

TEST(SerialEeprom, The24C02ReadsInSequenceAndWrapsAtItsEnd) {
    auto cart = bandai(16, 5, true);
    ASSERT_TRUE(cart);
    std::vector<uint8_t>& cells = *cart->board->saveRam();
    ASSERT_EQ(cells.size(), 256u);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint8_t>(i ^ 0x5A);
    Master bus(*cart->board, false);
    EXPECT_FALSE((bus.start(), bus.send(0xB0))) << "another device type acknowledged";
    bus.stop();
    bus.start();
    ASSERT_TRUE(bus.send(0xA0));
    ASSERT_TRUE(bus.send(0xFE));
    bus.start();
    ASSERT_TRUE(bus.send(0xA1));
    EXPECT_EQ(bus.receive(true), 0xFE ^ 0x5A);
    EXPECT_EQ(bus.receive(true), 0xFF ^ 0x5A);
    EXPECT_EQ(bus.receive(false), 0x00 ^ 0x5A);
    bus.stop();
    // A current-address read goes on where the last one stopped.
    bus.start();
    ASSERT_TRUE(bus.send(0xA1));
    EXPECT_EQ(bus.receive(false), 0x01 ^ 0x5A);
    bus.stop();
}

// A page is four bytes: more wrap within it. The write takes effect at the
// stop, after which the chip answers nothing until its write cycle is over.
TEST(SerialEeprom, PageWritesWrapAndTheWriteCycleAnswersNothing) {
    auto cart = bandai(16, 5, true);
    ASSERT_TRUE(cart);
    std::vector<uint8_t>& cells = *cart->board->saveRam();
    Master bus(*cart->board, false);
    bus.start();
    ASSERT_TRUE(bus.send(0xA0));
    ASSERT_TRUE(bus.send(0x05));
    for (uint8_t value : {0x11, 0x22, 0x33, 0x44, 0x55, 0x66})
        ASSERT_TRUE(bus.send(value));
    EXPECT_EQ(cells[5], 0xFF) << "written before the stop";
    bus.stop();
    EXPECT_EQ(std::vector<uint8_t>(cells.begin() + 4, cells.begin() + 8),
              (std::vector<uint8_t>{0x44, 0x55, 0x66, 0x33}));
    EXPECT_EQ(cells[8], 0xFF);

    bus.start();
    EXPECT_FALSE(bus.send(0xA0)) << "acknowledged during the write cycle";
    bus.stop();
    cart->clock.now += emu::SerialEeprom::kWriteCycleMicros;
    bus.start();
    EXPECT_TRUE(bus.send(0xA0));
    bus.stop();

    // A repeated start before the stop abandons the page.
    bus.start();
    ASSERT_TRUE(bus.send(0xA0));
    ASSERT_TRUE(bus.send(0x10));
    ASSERT_TRUE(bus.send(0x77));
    bus.start();
    bus.stop();
    EXPECT_EQ(cells[0x10], 0xFF);
}

// The 24C01 has no device address: the start is followed by the word address
// and the read/write bit, and every byte goes least significant bit first.
TEST(SerialEeprom, The24C01TakesItsAddressAfterTheStartLeastSignificantBitFirst) {
    auto cart = bandai(159, 0, false);
    ASSERT_TRUE(cart);
    std::vector<uint8_t>& cells = *cart->board->saveRam();
    ASSERT_EQ(cells.size(), 128u);
    Master bus(*cart->board, true);
    bus.start();
    ASSERT_TRUE(bus.send(0x21));  // address 0x21, write
    ASSERT_TRUE(bus.send(0x81));
    ASSERT_TRUE(bus.send(0x02));
    bus.stop();
    EXPECT_EQ(cells[0x21], 0x81);
    EXPECT_EQ(cells[0x22], 0x02);
    cart->clock.now += emu::SerialEeprom::kWriteCycleMicros;
    bus.start();
    ASSERT_TRUE(bus.send(0x80 | 0x21));  // address 0x21, read
    EXPECT_EQ(bus.receive(true), 0x81);
    EXPECT_EQ(bus.receive(false), 0x02);
    bus.stop();

    // The same address sent most significant bit first names another cell.
    cart->clock.now += emu::SerialEeprom::kWriteCycleMicros;
    Master msbFirst(*cart->board, false);
    msbFirst.start();
    ASSERT_TRUE(msbFirst.send(0x21 << 1));
    ASSERT_TRUE(msbFirst.send(0x5A));
    msbFirst.stop();
    EXPECT_EQ(cells[0x21], 0x81);
}

// Boards without an EEPROM have nothing on the port: $6000 reads open bus,
// so a script sees no acknowledge. Power-on keeps the cells of those that do.
TEST(SerialEeprom, WhichBoardsCarryOneAndWhatPowerOnKeeps) {
    const struct {
        int mapper;
        int submapper;
        bool battery;
        size_t cells;  // 0: none
    } cases[] = {
        {16, 5, true, 256}, {16, 0, true, 256}, {16, 4, true, 0},
        {16, 5, false, 0},  {16, 0, false, 0},  {159, 0, false, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapper) + "/" + std::to_string(c.submapper) +
                     (c.battery ? " battery" : ""));
        auto cart = bandai(c.mapper, c.submapper, c.battery);
        ASSERT_TRUE(cart);
        std::vector<uint8_t>* cells = cart->board->saveRam();
        EXPECT_EQ(cells ? cells->size() : 0u, c.cells);
        Master bus(*cart->board, c.mapper == 159);
        bus.start();
        EXPECT_EQ(bus.send(c.mapper == 159 ? 0x00 : 0xA0), c.cells != 0);
        bus.stop();
        if (cells) {
            (*cells)[3] = 0x42;
            cart->board->powerOn();
            EXPECT_EQ((*cells)[3], 0x42);
        } else {
            EXPECT_EQ(cart->board->cpuRead(0x6000), 0xFF);
        }
    }
}

}  // namespace
