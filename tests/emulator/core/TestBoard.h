// A small board for the dumper-core tests: 32 KiB PRG at $8000, 8 KiB CHR RAM,
// optional battery RAM at $6000, and a record of every write with the bus it
// came on. A write through the flash strobe can make the board "busy" for a
// while, like a NOR chip programming a byte: reads then toggle DQ6.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/Board.h"

class TestBoard : public emu::Board {
public:
    enum Bus : char { Cpu = 'C', Flash = 'F', Ppu = 'P' };
    struct Write {
        Bus bus;
        uint16_t address;
        uint8_t value;
        bool operator==(const Write& o) const {
            return bus == o.bus && address == o.address && value == o.value;
        }
    };

    explicit TestBoard(const emu::Clock* clock = nullptr, bool battery = false)
        : clock_(clock), battery_(battery), prg_(32768), chr_(8192), ram_(8192) {
        for (size_t i = 0; i < prg_.size(); ++i)
            prg_[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        for (size_t i = 0; i < chr_.size(); ++i)
            chr_[i] = static_cast<uint8_t>(i ^ 0x5A);
    }

    std::vector<Write> writes;
    uint64_t busyMicros = 0;  // busy time after each flash-strobe write; UINT64_MAX: forever
    int powerOns = 0;

    std::string name() const override { return "test"; }
    uint8_t cpuRead(uint16_t a) override {
        if (busy()) {
            toggle_ ^= 0x40;
            return toggle_;
        }
        if (a >= 0x8000)
            return prg_[a & 0x7FFF];
        if (a >= 0x6000 && battery_)
            return ram_[a - 0x6000];
        return 0xFF;
    }
    void cpuWrite(uint16_t a, uint8_t v) override {
        writes.push_back({Cpu, a, v});
        if (a >= 0x6000 && a < 0x8000 && battery_)
            ram_[a - 0x6000] = v;
    }
    void cpuWriteFlash(uint16_t a, uint8_t v) override {
        writes.push_back({Flash, a, v});
        if (busyMicros && clock_) {
            busyUntil_ = busyMicros == UINT64_MAX ? UINT64_MAX : clock_->nowMicros() + busyMicros;
        }
    }
    uint8_t ppuRead(uint16_t a) override { return a < 0x2000 ? chr_[a] : 0xFF; }
    void ppuWrite(uint16_t a, uint8_t v) override {
        writes.push_back({Ppu, a, v});
        if (a < 0x2000)
            chr_[a] = v;
    }
    void powerOn() override { ++powerOns; }
    std::vector<uint8_t>* saveRam() override { return battery_ ? &ram_ : nullptr; }
    const std::vector<uint8_t>& prgContents() const override { return prg_; }
    const std::vector<uint8_t>& chrContents() const override { return chr_; }

private:
    bool busy() const { return clock_ && busyUntil_ && clock_->nowMicros() < busyUntil_; }

    const emu::Clock* clock_;
    bool battery_;
    std::vector<uint8_t> prg_, chr_, ram_;
    uint64_t busyUntil_ = 0;
    uint8_t toggle_ = 0;
};
