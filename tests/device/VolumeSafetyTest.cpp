// A volume is outside input, and other programs may talk to the same dumper:
// the Linux layer on a real folder that a fixture mountinfo lists as a
// dumper's volume (with the folder's own device number), a crafted copy of it,
// and a second process holding it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "device/platform/LinuxVolumeLayer.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class VolumeSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("fc-volume-safety-" + std::to_string(::getpid()));
        fs::remove_all(root);
        volume = root / "volume";
        fs::create_directories(volume);
        std::string identity(0x8800, '\0');
        identity.replace(0x8000, 15, "NES_PCB02_FW305");
        writeBytes(volume / "O-DRIVER.DMP", identity);
        writeBytes(volume / "CMD.CMD", "");
        writeBytes(volume / "DUMP.ROM", std::string(0x10000, '\x5A'));
        victim = root / "victim.txt";
        writeBytes(victim, "host file");
        listVolume(deviceOf(volume));
        resetDumperProcess();
    }
    void TearDown() override {
        platform::setVolumeLayer(nullptr);
        resetDumperProcess();
        fs::remove_all(root);
    }

    static dev_t deviceOf(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_dev;
    }
    // The fixture mountinfo: the folder as a mounted emulated dumper.
    void listVolume(dev_t device) {
        fs::create_directories(root / "proc/self");
        writeBytes(root / "proc/self/mountinfo",
                   "91 28 " + std::to_string(major(device)) + ":" + std::to_string(minor(device)) +
                       " / " + volume.string() + " rw - fuse.fcdumper-emu RA\\040Zavizo rw\n");
    }
    std::unique_ptr<platform::LinuxVolumeLayer> makeLayer() const {
        return std::make_unique<platform::LinuxVolumeLayer>(
            (root / "proc").string(), (root / "sys").string(), (root / "dev").string());
    }
    std::string file(const char* name) const { return (volume / name).string(); }

    fs::path root;
    fs::path volume;
    fs::path victim;
};

TEST_F(VolumeSafetyTest, ReadsAndWritesTheVolumesOwnFiles) {
    auto layer = makeLayer();
    std::vector<uint8_t> data(1024, 0xA5);
    uint32_t n = 0;
    ASSERT_EQ(layer->writeReplacing(file("CMD.CMD"), data.data(), 1024, &n),
              platform::IoStatus::Ok);
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(readText(volume / "CMD.CMD"), std::string(1024, '\xA5'));
    std::vector<uint8_t> out(2048);
    ASSERT_EQ(layer->readUncached(file("DUMP.ROM"), 1024, out.data(), 2048, &n),
              platform::IoStatus::Ok);
    EXPECT_EQ(n, 2048u);
    EXPECT_EQ(out, std::vector<uint8_t>(2048, 0x5A));
    // Files that are not on a listed volume are not the layer's business.
    EXPECT_EQ(layer->readUncached(victim.string(), 0, out.data(), 512, &n),
              platform::IoStatus::NotFound);
    // Create-or-replace: a missing command file is made anew in the volume's root.
    fs::remove(volume / "CMD.CMD");
    EXPECT_EQ(layer->writeReplacing(file("CMD.CMD"), data.data(), 512, &n), platform::IoStatus::Ok);
    EXPECT_EQ(readText(volume / "CMD.CMD"), std::string(512, '\xA5'));
}

// A layer that watches its flushes: what the file held when the flush was
// asked, and a flush that fails on demand.
class FlushWatchingLayer : public platform::LinuxVolumeLayer {
public:
    using LinuxVolumeLayer::LinuxVolumeLayer;
    int flushes = 0;
    off_t sizeAtFlush = -1;
    std::vector<off_t> sizes;  // at each flush
    int failWith = 0;          // errno of a failing flush; 0: flush for real

protected:
    int flushData(int fd) override {
        ++flushes;
        struct stat st = {};
        sizeAtFlush = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        sizes.push_back(sizeAtFlush);
        if (failWith != 0) {
            errno = failWith;
            return -1;
        }
        return LinuxVolumeLayer::flushData(fd);
    }
};

TEST_F(VolumeSafetyTest, EveryCommandWriteIsFlushedBeforeItCounts) {
    FlushWatchingLayer l((root / "proc").string(), (root / "sys").string(),
                         (root / "dev").string());
    const std::string path = file("CMD.CMD");
    const std::vector<uint8_t> two(1024, 0x5A), one(512, 0x11);
    uint32_t n = 0;
    ASSERT_EQ(l.writeReplacing(path, two.data(), 1024, &n), platform::IoStatus::Ok);
    EXPECT_EQ(l.flushes, 1);
    EXPECT_EQ(l.sizeAtFlush, 1024);  // the whole command, flushed before the close
    // A shorter command goes over the start of the file, which keeps its
    // length (and so, on FAT, its clusters): truncated, the file would land in
    // other clusters, where a dumper that watches its command file's own
    // clusters never looks.
    l.sizes.clear();
    ASSERT_EQ(l.writeReplacing(path, one.data(), 512, &n), platform::IoStatus::Ok);
    EXPECT_EQ(n, 512u);
    EXPECT_EQ(l.sizes, (std::vector<off_t>{1024}));
    EXPECT_EQ(readText(volume / "CMD.CMD"), std::string(512, '\x11') + std::string(512, '\x5A'));
    // A longer one grows it.
    const std::vector<uint8_t> three(1536, 0x22);
    ASSERT_EQ(l.writeReplacing(path, three.data(), 1536, &n), platform::IoStatus::Ok);
    EXPECT_EQ(readText(volume / "CMD.CMD"), std::string(1536, '\x22'));

    for (int err : {EIO, ENOSPC, EINVAL}) {
        l.failWith = err;
        n = 99;
        EXPECT_NE(l.writeReplacing(path, one.data(), 512, &n), platform::IoStatus::Ok) << err;
        EXPECT_EQ(n, 0u) << "a command that did not reach the device was not written";
    }
}

// A volume whose filesystem refuses direct I/O.
class NoDirectIoLayer : public platform::LinuxVolumeLayer {
public:
    using LinuxVolumeLayer::LinuxVolumeLayer;

protected:
    int openHandle(const std::string& handle, int flags) override {
        if (flags & O_DIRECT) {
            errno = EINVAL;
            return -1;
        }
        return LinuxVolumeLayer::openHandle(handle, flags);
    }
};

// A read through the page cache could hand back the answer to an earlier
// command: on a real volume the program says so and reads nothing. So it does
// on the emulated dumper's USB stick form, a FAT volume in the page cache too.
TEST_F(VolumeSafetyTest, AVolumeWithoutDirectIoIsNeverReadThroughTheCache) {
    const dev_t device = deviceOf(volume);
    if (major(device) == 0) {
        GTEST_SKIP() << "the temporary folder is on no block device";
    }
    // The folder as a USB stick's FAT volume: a removable block device.
    const std::string number = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    const fs::path disk = root / "sys/devices/usb1/1-1/host6/block/sdz";
    fs::create_directories(disk);
    writeBytes(disk / "removable", "1\n");
    fs::create_directories(root / "sys/dev/block");
    fs::create_directory_symlink(disk, root / "sys/dev/block" / number);
    writeBytes(root / "proc/self/mountinfo",
               "91 28 " + number + " / " + volume.string() + " rw - vfat /dev/sdz rw\n");
    // Its boot sector: a FAT16 one with the emulated dumper's serial.
    std::string boot(512, '\0');
    boot[12] = 2;  // 512-byte sectors
    boot[13] = 4;
    boot[14] = 1;
    boot[16] = 2;
    boot[18] = 2;  // 512 root entries
    boot[38] = 0x29;
    for (int i = 0; i < 4; ++i) {
        boot[39 + i] = static_cast<char>(platform::kEmulatedDumperVolumeSerial >> (8 * i));
    }
    boot[510] = '\x55';
    boot[511] = '\xAA';
    for (const bool emulatedSerial : {false, true}) {
        fs::create_directories(root / "dev");
        if (emulatedSerial) {
            writeBytes(root / "dev/sdz", boot);
        }
        NoDirectIoLayer stick((root / "proc").string(), (root / "sys").string(),
                              (root / "dev").string());
        EXPECT_EQ(stick.isEmulatedDumper('D'), emulatedSerial);
        std::vector<uint8_t> out(2048);
        uint32_t n = 0;
        EXPECT_EQ(stick.readUncached(file("DUMP.ROM"), 0, out.data(), 2048, &n),
                  platform::IoStatus::NoDirectIo)
            << emulatedSerial;
        EXPECT_EQ(n, 0u);
        platform::setVolumeLayer(&stick);
        EXPECT_FALSE(findDumper(0));
        EXPECT_EQ(dumperProblem(), DumperProblem::NoDirectIo);
        EXPECT_TRUE(dumperProblemText().contains(QString::fromStdString(volume.string())))
            << dumperProblemText().toStdString();
        platform::setVolumeLayer(nullptr);
    }

    // The emulated dumper's own mount bypasses the cache by itself.
    listVolume(device);
    NoDirectIoLayer emulated((root / "proc").string(), (root / "sys").string(),
                             (root / "dev").string());
    platform::setVolumeLayer(&emulated);
    EXPECT_TRUE(findDumper(0));
    EXPECT_STREQ(reinterpret_cast<const char*>(dumperState().deviceIdentity), "NES_PCB02_FW305");
}

// Each way a crafted volume could point the program at something else.
TEST_F(VolumeSafetyTest, RefusesWhatIsNotARegularFileOfTheVolume) {
    const struct {
        const char* what;
        const char* name;
        void (*craft)(const fs::path& at, const fs::path& victim);
    } cases[] = {
        {"command file linked to a host file", "CMD.CMD",
         [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); }},
        {"command file linked to a host file that does not exist yet", "CMD.CMD",
         [](const fs::path& at, const fs::path& v) {
             fs::create_symlink(v.parent_path() / "created.txt", at);
         }},
        {"identity file linked", "O-DRIVER.DMP",
         [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); }},
        {"data file is a FIFO (an open would wait forever)", "DUMP.ROM",
         [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
        {"command file is a folder", "CMD.CMD",
         [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = volume / c.name;
        const std::string saved = readText(at);
        fs::remove(at);
        c.craft(at, victim);
        auto layer = makeLayer();
        EXPECT_EQ(layer->checkFile(at.string()), platform::IoStatus::Refused);
        uint8_t frame[512] = {1, 2, 3};
        uint32_t n = 0;
        EXPECT_EQ(layer->writeReplacing(at.string(), frame, sizeof frame, &n),
                  platform::IoStatus::Refused);
        std::vector<uint8_t> out(2048);
        EXPECT_EQ(layer->readUncached(at.string(), 0, out.data(), 2048, &n),
                  platform::IoStatus::Refused);
        EXPECT_EQ(readText(victim), "host file");
        EXPECT_FALSE(fs::exists(root / "created.txt"));

        // Discovery refuses the whole volume and says why.
        platform::setVolumeLayer(layer.get());
        EXPECT_FALSE(findDumper(0));
        EXPECT_EQ(dumperProblem(), DumperProblem::Refused);
        EXPECT_TRUE(dumperProblemText().contains(QString::fromStdString(volume.string())))
            << dumperProblemText().toStdString();
        EXPECT_EQ(initDevice(0), 0u);
        EXPECT_EQ(readText(victim), "host file");
        platform::setVolumeLayer(nullptr);

        fs::remove_all(at);
        writeBytes(at, saved);
    }
}

TEST_F(VolumeSafetyTest, RefusesFilesOfAnotherFilesystem) {
    // The mount says another device than the one the files are on: something
    // was mounted over them, or they are not the volume's.
    listVolume(makedev(0, 4242));
    auto layer = makeLayer();
    EXPECT_EQ(layer->checkFile(file("CMD.CMD")), platform::IoStatus::Refused);
    uint8_t frame[512] = {};
    uint32_t n = 0;
    EXPECT_EQ(layer->writeReplacing(file("CMD.CMD"), frame, sizeof frame, &n),
              platform::IoStatus::Refused);
}

// A child process that holds the volume, as another program's conversation would.
class Holder {
public:
    explicit Holder(const fs::path& folder) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
            [[maybe_unused]] ssize_t w = ::write(ready[1], &ok, 1);
            char byte;
            [[maybe_unused]] ssize_t r = ::read(release_[0], &byte, 1);
            ::_exit(0);
        }
        char ok = 'n';
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Holder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (pid_ > 0) {
            [[maybe_unused]] ssize_t w = ::write(release_[1], "x", 1);
            ::waitpid(pid_, nullptr, 0);
            ::close(release_[0]);
            ::close(release_[1]);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

// Whether another process could take the volume right now.
bool freeForAnotherProcess(const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(VolumeSafetyTest, AnotherProgramsConversationKeepsThisOneOut) {
    auto layer = makeLayer();
    platform::setVolumeLayer(layer.get());
    setDumperBusyWait(300);
    {
        Holder other(volume);
        ASSERT_TRUE(other.held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(findDumper(0));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(300));
        EXPECT_LT(waited, std::chrono::seconds(3));
        EXPECT_EQ(dumperProblem(), DumperProblem::Busy);
        EXPECT_TRUE(dumperProblemText().contains("busy with another program"));
        // Nothing was sent, also by a command that did not search first.
        EXPECT_EQ(initDevice(0), 0u);
        EXPECT_EQ(readText(volume / "CMD.CMD"), "");
    }
    // The other program has finished: the dumper is ours, for the whole
    // conversation and no longer.
    {
        DumperConversation conversation(dumperConversationMutex());
        ASSERT_TRUE(findDumper(0));
        EXPECT_EQ(dumperProblem(), DumperProblem::None);
        EXPECT_EQ(initDevice(0), 512u);
        EXPECT_FALSE(freeForAnotherProcess(volume));
    }
    EXPECT_TRUE(freeForAnotherProcess(volume));
    // A command outside any conversation holds it only while it is sent.
    EXPECT_EQ(initDevice(1), 512u);
    EXPECT_TRUE(freeForAnotherProcess(volume));
}

}  // namespace
