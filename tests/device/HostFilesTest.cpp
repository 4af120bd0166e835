// Saving a file on the computer: what each kind of target becomes, and a full
// disk that leaves the old contents.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "device/DumperLink.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSkipped = 77;

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) {
        data[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return data;
}

std::vector<uint8_t> contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::vector<uint8_t>& data, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    ::chmod(path.c_str(), mode);
}

struct stat statOf(const std::string& path, bool follow = true) {
    struct stat st = {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        st.st_mode = 0;
    }
    return st;
}

// The names in a folder, to see that no temporary file stayed behind.
std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        found.push_back(e.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Runs `body` in a child process (its own mount namespace or user id must not
// touch the test process) and returns its exit status.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

const std::vector<uint8_t> kOld = bytes(3000, 1);
const std::vector<uint8_t> kNew = bytes(700, 99);

// One kind of target: `prepare` makes it in the folder and returns the path to
// save to; `check` looks at the folder afterwards (the save has succeeded).
struct TargetCase {
    const char* name;
    std::function<std::string(const std::string& dir)> prepare;
    std::function<void(const std::string& dir)> check;
};

TEST(WriteHostFileTest, EachKindOfTargetGetsTheDataAndKeepsWhatItIs) {
    const TargetCase cases[] = {
        {"new file", [](const std::string& d) { return d + "/game.nes"; },
         [](const std::string& d) {
             EXPECT_EQ(contents(d + "/game.nes"), kNew);
             // The mode of any new file: 0666 less the umask.
             const int fd = ::open((d + "/probe").c_str(), O_WRONLY | O_CREAT, 0666);
             ::close(fd);
             EXPECT_EQ(statOf(d + "/game.nes").st_mode, statOf(d + "/probe").st_mode);
             ::unlink((d + "/probe").c_str());
         }},
        {"regular file keeps its permission bits",
         [](const std::string& d) {
             put(d + "/game.sav", kOld, 0640);
             return d + "/game.sav";
         },
         [](const std::string& d) {
             EXPECT_EQ(contents(d + "/game.sav"), kNew);
             EXPECT_EQ(statOf(d + "/game.sav").st_mode & 07777, 0640u);
         }},
        {"symlink: the file it points to is saved, the link stays",
         [](const std::string& d) {
             fs::create_directory(d + "/saves");
             put(d + "/saves/real.sav", kOld, 0600);
             fs::create_symlink("saves/real.sav", d + "/link.sav");
             return d + "/link.sav";
         },
         [](const std::string& d) {
             EXPECT_TRUE(S_ISLNK(statOf(d + "/link.sav", false).st_mode));
             EXPECT_EQ(contents(d + "/saves/real.sav"), kNew);
             EXPECT_EQ(statOf(d + "/saves/real.sav").st_mode & 07777, 0600u);
             EXPECT_EQ(names(d + "/saves"), std::vector<std::string>{"real.sav"});
         }},
        {"chain of links, the last one dangling: its target is created",
         [](const std::string& d) {
             fs::create_directory(d + "/sub");
             fs::create_symlink("sub/middle", d + "/first");
             fs::create_symlink("../made.nes", d + "/sub/middle");
             return d + "/first";
         },
         [](const std::string& d) {
             EXPECT_TRUE(S_ISLNK(statOf(d + "/first", false).st_mode));
             EXPECT_TRUE(S_ISLNK(statOf(d + "/sub/middle", false).st_mode));
             EXPECT_EQ(contents(d + "/made.nes"), kNew);
         }},
        {"file with another hard link: both names see the data",
         [](const std::string& d) {
             put(d + "/game.sav", kOld);
             fs::create_hard_link(d + "/game.sav", d + "/backup.sav");
             return d + "/game.sav";
         },
         [](const std::string& d) {
             EXPECT_EQ(contents(d + "/backup.sav"), kNew);
             EXPECT_EQ(statOf(d + "/game.sav").st_nlink, 2u);
             EXPECT_EQ(statOf(d + "/game.sav").st_ino, statOf(d + "/backup.sav").st_ino);
         }},
        {"character device: written to, not replaced",
         [](const std::string& d) {
             // The null device's numbers, as a node of our own.
             const std::string node = d + "/null";
             if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 return std::string();
             }
             // A folder on a nodev mount refuses to open it at all.
             const int fd = ::open(node.c_str(), O_WRONLY);
             if (fd < 0) {
                 return std::string();
             }
             ::close(fd);
             return node;
         },
         [](const std::string& d) { EXPECT_TRUE(S_ISCHR(statOf(d + "/null").st_mode)); }},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.prepare(dir.path());
        if (path.empty()) {
            continue;  // this system cannot make that kind of target here
        }
        ASSERT_EQ(writeHostFile(path, kNew.data(), static_cast<uint32_t>(kNew.size())),
                  kNew.size());
        c.check(dir.path());
        for (const std::string& n : names(dir.path())) {
            EXPECT_EQ(n.find(".part"), std::string::npos) << n;
        }
    }
}

TEST(WriteHostFileTest, FifoIsWrittenToNotReplaced) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> received;
    std::thread reader([&] { received = contents(fifo); });
    const uint32_t written = writeHostFile(fifo, kNew.data(), static_cast<uint32_t>(kNew.size()));
    reader.join();
    EXPECT_EQ(written, kNew.size());
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
}

TEST(WriteHostFileTest, TargetsThatCannotBeSavedFailAndKeepEverything) {
    TempDir dir;
    fs::create_directory(dir.file("folder.sav"));
    fs::create_symlink("loop-b", dir.file("loop-a"));
    fs::create_symlink("loop-a", dir.file("loop-b"));
    for (const std::string& path :
         {dir.file("folder.sav"), dir.file("loop-a"), dir.file("missing/x.sav"), std::string()}) {
        EXPECT_EQ(writeHostFile(path, kNew.data(), static_cast<uint32_t>(kNew.size())), 0u) << path;
    }
    EXPECT_TRUE(fs::is_directory(dir.file("folder.sav")));
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"folder.sav", "loop-a", "loop-b"}));
}

// A folder where the user may write the file but not create one in it, and a
// sticky folder where the user may write another user's file but not replace
// it: the file is written in place. Root may do either, so a child gives up
// root (the folder and file are then made for user 65534).
TEST(WriteHostFileTest, FileThatMayBeWrittenButNotReplacedIsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file and folder to another user";
    }
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t fileOwner;  // the child runs as 65534
    } cases[] = {
        {"folder without write permission", 0555, 65534},
        {"sticky folder, file of another user", 01777, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.file("folder");
        const std::string save = folder + "/game.sav";
        fs::create_directory(folder);
        put(save, kOld, 0666);
        const ino_t inode = statOf(save).st_ino;
        ASSERT_EQ(::chown(save.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const int status = inChild([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return kSkipped;
            }
            return writeHostFile(save, kNew.data(), static_cast<uint32_t>(kNew.size())) ==
                           kNew.size()
                       ? 0
                       : 1;
        });
        ::chmod(folder.c_str(), 0755);
        if (status == kSkipped) {
            GTEST_SKIP() << "cannot give up root here";
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(contents(save), kNew);
        EXPECT_EQ(statOf(save).st_ino, inode);
        EXPECT_EQ(statOf(save).st_uid, c.fileOwner);
        EXPECT_EQ(names(folder), std::vector<std::string>{"game.sav"});
    }
}

// A full disk: a small tmpfs in a mount namespace of a child's own.
TEST(WriteHostFileTest, FullDiskLeavesTheOldContentsAndNoTemporaryFile) {
    TempDir dir;
    const std::string volume = dir.file("small");
    fs::create_directory(volume);
    const std::vector<uint8_t> big = bytes(256 * 1024, 5);
    const int status = inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("fctest", volume.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return kSkipped;
        }
        const std::string save = volume + "/game.sav";
        const std::string link = volume + "/link.sav";
        if (writeHostFile(save, kOld.data(), static_cast<uint32_t>(kOld.size())) != kOld.size() ||
            ::symlink("game.sav", link.c_str()) != 0) {
            return 1;
        }
        // Straight and through the link: both fail and keep the old file.
        for (const std::string& path : {save, link}) {
            if (writeHostFile(path, big.data(), static_cast<uint32_t>(big.size())) != 0) {
                return 2;
            }
            if (contents(save) != kOld) {
                return 3;
            }
        }
        return names(volume) == std::vector<std::string>{"game.sav", "link.sav"} ? 0 : 4;
    });
    if (status == kSkipped) {
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
    }
    EXPECT_EQ(status, 0) << "1: setup, 2: the write claimed success, 3: the old contents were "
                            "damaged, 4: a temporary file stayed behind";
}

}  // namespace
