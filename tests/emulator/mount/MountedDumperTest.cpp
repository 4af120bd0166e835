// The mount fixture itself: a test that ends while its emulated dumper is
// busy or gone must still leave no mount and no folder behind, since the next
// tests of the program would find the stale volume first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/MountedDumper.h"

namespace {

using namespace testsupport;

class MountedDumperTest : public MountTestBase {};

TEST_F(MountedDumperTest, NothingIsLeftBehindWhateverHappens) {
    enum class Ending { Normal, VolumeBusyAMoment, EmulatorKilled };
    const struct {
        const char* name;
        Ending ending;
    } cases[] = {
        {"unmounted at the end", Ending::Normal},
        // Like a program that still waits on the volume: the unmount is tried again.
        {"a file on the volume open for a second", Ending::VolumeBusyAMoment},
        // The mount stays without a daemon behind it.
        {"the emulator killed", Ending::EmulatorKilled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path dir;
        std::filesystem::path volume;
        std::thread closer;
        {
            MountedDumper dumper;
            ASSERT_TRUE(dumper.start("--label Fixture"));
            dir = dumper.dir();
            volume = dumper.volume();
            if (c.ending == Ending::VolumeBusyAMoment) {
                const int fd = ::open((volume / "DUMP.ROM").c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                closer = std::thread([fd] {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    ::close(fd);
                });
            } else if (c.ending == Ending::EmulatorKilled) {
                ASSERT_EQ(::kill(dumper.pid(), SIGKILL), 0);
                ASSERT_TRUE(dumper.waitForExit(std::chrono::seconds(5)));
                ASSERT_TRUE(mounted(volume));
            }
        }
        if (closer.joinable()) {
            closer.join();
        }
        EXPECT_FALSE(mounted(volume));
        EXPECT_FALSE(std::filesystem::exists(dir));
    }
}

}  // namespace
