// What flushing every command file to the device (fdatasync) costs against a
// mounted emulated dumper: the same system command (a bank CRC query: one
// command write, one read of the answer) timed with the Linux volume layer as
// the program uses it, and with the flush left out.
// usage: fc_bench_command_flush [COUNT]   (the dumper must be mounted)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "device/CommandFrame.h"
#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/platform/LinuxVolumeLayer.h"

namespace {

class NoFlushLayer : public platform::LinuxVolumeLayer {
protected:
    int flushData(int) override { return 0; }
};

// Microseconds per query; -1 when a query failed.
double timeQueries(platform::VolumeLayer& layer, int count) {
    platform::setVolumeLayer(&layer);
    resetDumperProcess();
    if (!findDumper(0)) {
        return -1;
    }
    const uint16_t expected = readBankCrc(frame::kFlashBase);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (readBankCrc(frame::kFlashBase) != expected) {
            return -1;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    platform::setVolumeLayer(nullptr);
    return std::chrono::duration<double, std::micro>(elapsed).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s [COUNT]\n", argv[0]);
        return 2;
    }
    platform::LinuxVolumeLayer flushing;
    NoFlushLayer plain;
    // Alternate, and keep the best of three, so that neither side gets the warm cache alone.
    double best[2] = {1e18, 1e18};
    for (int round = 0; round < 3; ++round) {
        const double with = timeQueries(flushing, count);
        const double without = timeQueries(plain, count);
        if (with < 0 || without < 0) {
            std::fprintf(stderr, "no emulated dumper answers (is fcdumper-emu mounted?)\n");
            return 1;
        }
        best[0] = with < best[0] ? with : best[0];
        best[1] = without < best[1] ? without : best[1];
    }
    std::printf("bank CRC query (command write + answer read), best of 3 x %d:\n", count);
    std::printf("  with fdatasync     %8.1f us\n", best[0]);
    std::printf("  without            %8.1f us\n", best[1]);
    std::printf("  the flush costs    %8.1f us per command (%.0f %%)\n", best[0] - best[1],
                100.0 * (best[0] - best[1]) / best[1]);
    return 0;
}
