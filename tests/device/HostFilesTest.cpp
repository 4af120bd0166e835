// Saving a file on the computer: what each kind of target becomes, and a full
// disk that leaves the old contents.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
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

// A full disk for a child (inChild): a 64 KiB tmpfs over `volume`, in a
// mount namespace of the child's own. False where that cannot be made.
bool mountSmallDisk(const std::string& volume) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("fctest", volume.c_str(), "tmpfs", 0, "size=64k") == 0;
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

// A FIFO is written to while something reads from it; without a reader the
// save fails at once instead of waiting for one (with the dumper held).
TEST(WriteHostFileTest, FifoIsWrittenToWhileReadAndRefusedAtOnceWithoutAReader) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    HostWriteProblem problem = HostWriteProblem::None;
    EXPECT_EQ(writeHostFile(fifo, kNew.data(), static_cast<uint32_t>(kNew.size()), &problem), 0u);
    EXPECT_EQ(problem, HostWriteProblem::NoReader);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
    std::vector<uint8_t> received;
    std::thread drain([&] {
        uint8_t chunk[512];
        ssize_t n;
        while ((n = ::read(reader, chunk, sizeof chunk)) > 0) {
            received.insert(received.end(), chunk, chunk + n);
        }
    });
    const uint32_t written =
        writeHostFile(fifo, kNew.data(), static_cast<uint32_t>(kNew.size()), &problem);
    drain.join();
    ::close(reader);
    EXPECT_EQ(written, kNew.size());
    EXPECT_EQ(problem, HostWriteProblem::None);
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));

    // The reader goes away after the first bytes: the save fails, and the
    // program lives on (no SIGPIPE reaches it).
    const std::vector<uint8_t> big = bytes(1 << 20, 7);
    const int quitter = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(quitter, 0);
    ASSERT_EQ(::fcntl(quitter, F_SETFL, 0), 0);
    std::thread early([&] {
        uint8_t chunk[4096];
        [[maybe_unused]] const ssize_t n = ::read(quitter, chunk, sizeof chunk);
        ::close(quitter);
    });
    EXPECT_EQ(writeHostFile(fifo, big.data(), static_cast<uint32_t>(big.size()), &problem), 0u);
    early.join();
    EXPECT_EQ(problem, HostWriteProblem::NoReader);
}

// Only a regular file is read, and nothing waits: a FIFO without a writer, a
// folder and a device all read as nothing, at once. A child with an alarm
// turns a wait into a failure.
TEST(ReadHostFileTest, OnlyRegularFilesAreReadAndNothingWaits) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    // The zero device's numbers, as a node of our own (it would read without end).
    const bool device = ::mknod(dir.file("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    put(dir.file("game.sav"), kOld);
    const int status = inChild([&] {
        ::alarm(10);
        uint8_t buffer[64] = {};
        for (const char* name : {"pipe", "folder", "zero"}) {
            if (readHostFile(dir.file(name), buffer, sizeof buffer, 0) != 0) {
                return 1;
            }
        }
        return readHostFile(dir.file("game.sav"), buffer, sizeof buffer, 100) == sizeof buffer &&
                       std::equal(buffer, buffer + sizeof buffer, kOld.begin() + 100)
                   ? 0
                   : 2;
    });
    EXPECT_EQ(status, 0) << "-1: a read waited, 1: a read delivered, 2: the file was not read"
                         << (device ? "" : " (no device node here)");
    EXPECT_TRUE(isRegularHostFile(dir.file("game.sav")));
    EXPECT_FALSE(isRegularHostFile(dir.file("pipe")));
    EXPECT_FALSE(isRegularHostFile(dir.file("folder")));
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
        if (!mountSmallDisk(volume)) {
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

// A new file only: an existing one is never touched, and a write that fails
// (a folder that is not there, a full disk) leaves no file behind.
TEST(CreateHostFileTest, NeverReplacesAndLeavesNoPartialFile) {
    TempDir dir;
    const std::string made = dir.file("made.sav");
    EXPECT_EQ(createHostFile(made, kNew.data(), static_cast<uint32_t>(kNew.size())),
              HostCreateStatus::Created);
    EXPECT_EQ(contents(made), kNew);
    EXPECT_EQ(createHostFile(made, kOld.data(), static_cast<uint32_t>(kOld.size())),
              HostCreateStatus::Exists);
    EXPECT_EQ(contents(made), kNew);
    EXPECT_EQ(createHostFile(dir.file("empty.sav"), nullptr, 0), HostCreateStatus::Created);
    EXPECT_TRUE(fs::is_regular_file(dir.file("empty.sav")));
    EXPECT_TRUE(contents(dir.file("empty.sav")).empty());
    EXPECT_EQ(createHostFile(dir.file("missing/a.sav"), kNew.data(), 1),
              HostCreateStatus::NoNewFile);

    const std::string volume = dir.file("small");
    fs::create_directory(volume);
    const std::vector<uint8_t> big = bytes(256 * 1024, 5);
    const int status = inChild([&] {
        if (!mountSmallDisk(volume)) {
            return kSkipped;
        }
        if (createHostFile(volume + "/big.sav", big.data(), static_cast<uint32_t>(big.size())) !=
            HostCreateStatus::NotWhole) {
            return 1;
        }
        return names(volume).empty() ? 0 : 2;
    });
    if (status == kSkipped) {
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
    }
    EXPECT_EQ(status, 0) << "1: the full disk was not reported, 2: a partial file stayed";
}

// Makes fallocate() fail in this process as on a filesystem without it
// (exFAT, many FUSE filesystems), so that the other way of making room runs.
bool withoutFallocate() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                 filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A file with another hard link is written in place, on a full disk (a 64 KiB
// tmpfs in a mount namespace of a child's own). New contents that do not fit
// change nothing, in either name; contents that fit in the old file's own
// room are written, and a shorter file is cut to its length.
TEST(WriteHostFileTest, InPlaceOnAFullDiskChangesNothingUnlessTheNewContentsFit) {
    const std::vector<uint8_t> old = bytes(30000, 3);
    const std::vector<uint8_t> tooBig = bytes(40000, 50);
    const std::vector<uint8_t> fits = bytes(32768, 70);  // the old file's 8 pages
    const std::vector<uint8_t> shorter = bytes(1000, 90);
    for (const bool reserving : {true, false}) {
        SCOPED_TRACE(reserving ? "room reserved with fallocate" : "a filesystem without fallocate");
        TempDir dir;
        const std::string volume = dir.file("small");
        fs::create_directory(volume);
        const int status = inChild([&] {
            if (!mountSmallDisk(volume) || (!reserving && !withoutFallocate())) {
                return kSkipped;
            }
            const std::string save = volume + "/game.sav";
            const std::string backup = volume + "/backup.sav";
            put(save, old);
            if (contents(save) != old || ::link(save.c_str(), backup.c_str()) != 0) {
                return 1;
            }
            // Everything else the disk holds goes to a filler.
            const int filler = ::open((volume + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::vector<uint8_t> page(4096, 0xEE);
            while (::write(filler, page.data(), page.size()) > 0) {
            }
            ::close(filler);

            HostWriteProblem problem = HostWriteProblem::None;
            if (writeHostFile(save, tooBig.data(), static_cast<uint32_t>(tooBig.size()),
                              &problem) != 0 ||
                problem != HostWriteProblem::NoSpace) {
                return 2;
            }
            if (contents(save) != old || contents(backup) != old) {
                return 3;
            }
            if (writeHostFile(backup, fits.data(), static_cast<uint32_t>(fits.size())) !=
                    fits.size() ||
                contents(save) != fits) {
                return 4;
            }
            if (writeHostFile(save, shorter.data(), static_cast<uint32_t>(shorter.size())) !=
                    shorter.size() ||
                contents(backup) != shorter) {
                return 5;
            }
            return names(volume) == std::vector<std::string>{"backup.sav", "filler", "game.sav"}
                       ? 0
                       : 6;
        });
        if (status == kSkipped) {
            GTEST_SKIP() << "no private mount namespace with a tmpfs (needs root), or no seccomp";
        }
        EXPECT_EQ(status, 0) << "1: setup, 2: too big a file claimed success or gave no NoSpace, "
                                "3: the old contents were damaged, 4: contents that fit were not "
                                "written, 5: the shorter file was not cut, 6: a file stayed behind";
    }
}

// The bytes of a POSIX access control list as its extended attribute holds
// them: owner rw, one named user, group r, mask rw, others nothing.
std::vector<uint8_t> accessList(uint32_t user, uint16_t userPerm) {
    std::vector<uint8_t> out;
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&u16](uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    };
    u32(2);  // version
    const struct {
        uint16_t tag, perm;
        uint32_t id;
    } entries[] = {{0x01, 6, 0xFFFFFFFF},
                   {0x02, userPerm, user},
                   {0x04, 4, 0xFFFFFFFF},
                   {0x10, 6, 0xFFFFFFFF},
                   {0x20, 0, 0xFFFFFFFF}};
    for (const auto& e : entries) {
        u16(e.tag);
        u16(e.perm);
        u32(e.id);
    }
    return out;
}

std::vector<uint8_t> attribute(const std::string& path, const char* name) {
    std::vector<uint8_t> value(4096);
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return value;
}

// A file replaced through a temporary file keeps exactly its extended
// attributes: its user attributes and its own access list are copied, and the
// access list that the folder's default list gives every new file is not
// added to a file that had none.
TEST(WriteHostFileTest, ReplacedFileKeepsExactlyItsExtendedAttributes) {
    TempDir dir;
    const std::string folder = dir.file("shared");
    fs::create_directory(folder);
    const std::string plain = folder + "/plain.sav";
    const std::string listed = folder + "/listed.sav";
    put(plain, kOld);
    put(listed, kOld);
    const char kOrigin[] = "cartridge 1";
    if (::setxattr(plain.c_str(), "user.fcdumper.origin", kOrigin, sizeof kOrigin, 0) != 0) {
        GTEST_SKIP() << "the test folder's filesystem refuses user attributes";
    }
    const std::vector<uint8_t> own = accessList(65534, 4);
    const std::vector<uint8_t> inherited = accessList(65533, 6);
    if (::setxattr(listed.c_str(), "system.posix_acl_access", own.data(), own.size(), 0) != 0 ||
        ::setxattr(folder.c_str(), "system.posix_acl_default", inherited.data(), inherited.size(),
                   0) != 0) {
        GTEST_SKIP() << "the test folder's filesystem has no access control lists";
    }
    const ino_t plainInode = statOf(plain).st_ino;
    const ino_t listedInode = statOf(listed).st_ino;
    for (const std::string& path : {plain, listed}) {
        ASSERT_EQ(writeHostFile(path, kNew.data(), static_cast<uint32_t>(kNew.size())),
                  kNew.size());
        EXPECT_EQ(contents(path), kNew);
    }
    // Replaced, not written in place (which would keep everything anyway).
    EXPECT_NE(statOf(plain).st_ino, plainInode);
    EXPECT_NE(statOf(listed).st_ino, listedInode);
    EXPECT_EQ(attribute(plain, "user.fcdumper.origin"),
              std::vector<uint8_t>(kOrigin, kOrigin + sizeof kOrigin));
    EXPECT_TRUE(attribute(plain, "system.posix_acl_access").empty());
    EXPECT_EQ(attribute(listed, "system.posix_acl_access"), own);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"listed.sav", "plain.sav"}));
}

// Where a save lands: links followed, folders made absolute.
TEST(ResolvedHostPathTest, FollowsLinksToWhereTheFileIsWritten) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    fs::create_symlink("real", dir.file("folder-link"));
    fs::create_symlink("folder-link/target.nes", dir.file("file-link"));
    const std::string real = fs::canonical(dir.file("real")).string();
    EXPECT_EQ(resolvedHostPath(dir.file("folder-link/new.nes")), real + "/new.nes");
    EXPECT_EQ(resolvedHostPath(dir.file("file-link")), real + "/target.nes");
    EXPECT_EQ(resolvedHostPath(dir.file("missing/new.nes")), "");
    EXPECT_EQ(resolvedHostPath(""), "");
}

}  // namespace
