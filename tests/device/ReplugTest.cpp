// A dumper unplugged and plugged in again while the program runs: its volume
// comes back as another filesystem, with another device number, at the same
// mount point or at another one. Real FUSE mounts of fcdumper-emu stand in for
// the two plugs; the Linux volume layer and the Info flow run in this process,
// so what they remember of the first plug is still there for the second.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QStringList>

#include <memory>
#include <string>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/platform/LinuxVolumeLayer.h"
#include "identification/InfoFlow.h"
#include "tests/support/MountedDumper.h"

namespace {

using namespace testsupport;

// What one press of Info writes to the console; a separator reads "<hr>".
QStringList pressInfo() {
    QStringList log;
    InfoFlowOutput output;
    output.say = [&log](const QString& text) { log << text; };
    output.separator = [&log] { log << "<hr>"; };
    CartridgeSettings settings;
    runInfoFlow(output, settings);
    return log;
}

dev_t deviceOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Moves a mount (the replugged volume) to another mount point, and back when
// the test ends, so that its daemon's own unmount finds it where it left it.
class MovedMount {
public:
    bool move(const std::string& from, const std::string& to) {
        if (run("mount --move " + shellQuoted(from) + " " + shellQuoted(to)).status != 0) {
            return false;
        }
        from_ = from;
        to_ = to;
        return true;
    }
    ~MovedMount() {
        if (!to_.empty() && mounted(to_)) {
            run("mount --move " + shellQuoted(to_) + " " + shellQuoted(from_));
        }
    }

private:
    std::string from_;
    std::string to_;
};

class ReplugTest : public MountTestBase {
protected:
    void SetUp() override {
        MountTestBase::SetUp();
        resetDumperProcess();
        // A layer of its own: nothing remembered from other tests.
        layer_ = std::make_unique<platform::LinuxVolumeLayer>();
        platform::setVolumeLayer(layer_.get());
    }
    void TearDown() override {
        platform::setVolumeLayer(nullptr);
        resetDumperProcess();
    }

    std::unique_ptr<platform::LinuxVolumeLayer> layer_;
};

TEST_F(ReplugTest, TheFirstInfoAfterAReplugFindsTheDumper) {
    const struct {
        const char* name;
        bool samePlace;  // the volume comes back at the first plug's mount point
    } cases[] = {{"at the same mount point", true}, {"at another mount point", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetDumperProcess();

        MountedDumper first;
        ASSERT_TRUE(first.start("--label First"));
        const std::string firstPlace = first.volume().string();
        const dev_t firstDevice = deviceOf(firstPlace);
        const QStringList before = pressInfo();
        ASSERT_TRUE(before.contains("Driver label: First")) << before.join('\n').toStdString();

        // The second plug is mounted while the first still is, so it cannot
        // be given the first one's device number.
        MountedDumper second;
        ASSERT_TRUE(second.start("--label Second"));
        ASSERT_EQ(run("fusermount3 -u " + shellQuoted(firstPlace)).status, 0);
        ASSERT_TRUE(first.waitForExit(std::chrono::seconds(10)));
        MovedMount moved;
        std::string place = second.volume().string();
        if (c.samePlace) {
            if (!moved.move(second.volume().string(), firstPlace)) {
                GTEST_SKIP() << "mount --move was refused: run the tests in a private mount "
                                "namespace (unshare -m --propagation private)";
            }
            place = firstPlace;
        }
        ASSERT_NE(deviceOf(place), firstDevice);

        const QStringList after = pressInfo();
        const std::string log = after.join('\n').toStdString();
        EXPECT_TRUE(after.contains("Driver label: Second")) << log;
        EXPECT_EQ(log.find("Refused the volume"), std::string::npos) << log;
        EXPECT_FALSE(after.contains("Can not open FC Dumper.")) << log;
        EXPECT_EQ(after.last().toStdString(), "<hr>") << log;
    }
}

}  // namespace
