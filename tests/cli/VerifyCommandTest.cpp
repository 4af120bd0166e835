// `fcdumper-cli verify` on image files: a generated cartridge made to carry a
// catalogue entry's whole-ROM CRC verifies, its header is compared field by
// field, and what the catalogue does not know or cannot be read says so.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <filesystem>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/CliFileTest.h"

namespace {

namespace fs = std::filesystem;

std::string hash(const std::vector<uint8_t>& data, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(data.data()),
                                               static_cast<int>(data.size())),
                                    algorithm)
        .toHex()
        .toStdString();
}

const fs::path kFixtures = FC_TEST_DATA_DIR "/data/catalogues";

class VerifyCommand : public CliFileTest {
protected:
    VerifyCommand() : CliFileTest("verify") {}
};

// Chubby Cherub (USA) in the catalogue: 77833016, NROM, 32K PRG, 8K CHR, vertical.
std::vector<uint8_t> cherubImage() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.forceRomCrc = true;
    spec.romCrc = 0x77833016;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    return image;
}

TEST_F(VerifyCommand, VerifiedImageComparesItsHeader) {
    std::vector<uint8_t> image = cherubImage();
    ASSERT_EQ(image.size(), 16u + 32768 + 8192);
    const CliResult same = run({write("cherub.nes", image)});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    const std::vector<uint8_t> rom(image.begin() + 16, image.end());
    EXPECT_EQ(same.out,
              "ROM CRC-32 (PRG+CHR, no header): 77833016\n"
              "ROM SHA-1: " +
                  hash(rom, QCryptographicHash::Sha1) + "\n" +
                  "ROM SHA-256: " + hash(rom, QCryptographicHash::Sha256) + "\n" +
                  "Verified: Chubby Cherub (USA)\n"
                  "header (iNES) against the catalogue's (NES 2.0):\n"
                  "  mapper     0            0            agrees\n"
                  "  PRG ROM    32 KiB       32 KiB       agrees\n"
                  "  CHR ROM    8 KiB        8 KiB        agrees\n"
                  "  mirroring  VERTICAL     VERTICAL     agrees\n"
                  "  battery    no           no           agrees\n"
                  "  trainer    no           no           agrees\n"
                  "The header agrees with the catalogue's.\n");

    // A wrong mirroring bit and a battery bit: the ROM still verifies, the
    // header does not agree.
    image[6] = 0x02;
    const CliResult other = run({write("other.nes", image)});
    EXPECT_EQ(other.status, 0) << other.out;
    EXPECT_NE(other.out.find("  mirroring  HORIZONTAL   VERTICAL     differs\n"), std::string::npos)
        << other.out;
    EXPECT_NE(other.out.find("  battery    yes          no           differs\n"),
              std::string::npos);
    EXPECT_NE(other.out.find("differs from the catalogue's in 2 fields."), std::string::npos);

    // Bytes after the declared CHR do not stop the lookup.
    image[6] = 0x01;
    image.resize(image.size() + 100, 0xEE);
    EXPECT_EQ(run({write("trailing.nes", image)}).status, 0);
}

TEST_F(VerifyCommand, UnknownUnreadableAndUsage) {
    std::vector<uint8_t> changed = cherubImage();
    changed[16 + 100] ^= 0x01;  // one bit off: a bad dump
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* output;  // a part of it
    } cases[] = {
        {"one bit off", {write("bad.nes", changed)}, 1, "Not in the catalogue.\n"},
        {"no such file", {(dir_ / "missing.nes").string()}, 1, "cannot be read"},
        {"not an image", {write("text.nes", {'h', 'e', 'l', 'l', 'o'})}, 1, "is not an iNES image"},
        {"no file", {}, 2, "missing FILE"},
        {"two files", {"a.nes", "b.nes"}, 2, "verify takes one FILE"},
        {"an option", {"--header"}, 2, "usage: fcdumper-cli verify FILE.nes"},
        {"a catalogue without its file", {"x.nes", "--catalogue"}, 2, "--catalogue needs a FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = run(c.args);
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.status, c.status) << said;
        EXPECT_NE(said.find(c.output), std::string::npos) << said;
    }
}

// fcdumper-cli verify FILE in a child of this process, killed after 20 s: its
// exit status (-1 when it was killed or did not exit), what it said, and its
// peak memory in KiB.
struct MeasuredRun {
    int status = -1;
    std::string said;
    long peakKiB = 0;
};

MeasuredRun verifyMeasured(const fs::path& dir, const std::string& file) {
    const std::string output = (dir / "measured.txt").string();
    const std::string program = FC_BIN_DIR "/fcdumper-cli";
    MeasuredRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::execl(program.c_str(), program.c_str(), "verify", file.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = ::wait4(pid, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done != pid) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
        return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    std::ifstream in(output);
    run.said.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

// What is not a regular file is refused at once: a folder, a FIFO (which
// would wait for a writer) and a device (which would deliver without end).
// Of a large file only what the header declares is read: 1 GiB (sparse)
// after a 40 KiB image verifies as the image, at a small cost in memory.
TEST_F(VerifyCommand, OnlyRegularFilesAndOnlyTheDeclaredBytesAreRead) {
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    std::vector<std::string> refused = {"folder", "pipe"};
    // The zero device's numbers, as a node of our own.
    if (::mknod((dir_ / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
        refused.push_back("zero");
    }
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        const MeasuredRun r = verifyMeasured(dir_, (dir_ / name).string());
        EXPECT_EQ(r.status, 1) << r.said;
        EXPECT_NE(r.said.find("is not a regular file"), std::string::npos) << r.said;
    }

    const std::string big = write("big.nes", cherubImage());
    fs::resize_file(big, 1ull << 30);
    const MeasuredRun r = verifyMeasured(dir_, big);
    EXPECT_EQ(r.status, 0) << r.said;
    EXPECT_NE(r.said.find("Verified: Chubby Cherub (USA)"), std::string::npos) << r.said;
    EXPECT_LT(r.peakKiB, 256 * 1024) << "the whole file was read";

    // A header that declares nothing: everything after it counts, up to what
    // any cartridge can hold; beyond that the file is not read at all.
    std::vector<uint8_t> empty = cherubImage();
    empty[4] = empty[5] = 0;
    const std::string nothing = write("nothing.nes", empty);
    fs::resize_file(nothing, 1ull << 30);
    const MeasuredRun none = verifyMeasured(dir_, nothing);
    EXPECT_EQ(none.status, 1) << none.said;
    EXPECT_NE(none.said.find("more than any cartridge"), std::string::npos) << none.said;
    EXPECT_LT(none.peakKiB, 256 * 1024);
}

// The image of fcdumper-emu generate --mapper 0 --prg 32K --chr 8K --seed N,
// with its PRG+CHR CRC-32 made `crc` when given.
std::vector<uint8_t> generatedNrom(uint32_t seed, uint32_t crc = 0) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.seed = seed;
    spec.forceRomCrc = crc != 0;
    spec.romCrc = crc;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    return image;
}

TEST_F(VerifyCommand, UserCataloguesFromTheFolderAndTheCommandLine) {
    const fs::path folder = dir_ / "data/fcdumper/catalogue";
    fs::create_directories(folder);
    fs::copy_file(kFixtures / "generated-nes.dat", folder / "generated-nes.dat");
    write("data/fcdumper/catalogue/broken.xml",
          {'<', 'n', 'e', 's', '2', '0', 'd', 'b', '>', '\n', '<', 'g', 'a', 'm', 'e', '>', '\n'});
    const std::string image = write("nrom.nes", generatedNrom(1));

    // From the folder: the DAT names it, and a broken file costs one line.
    const CliResult dat = run({image});
    EXPECT_EQ(dat.status, 0) << dat.out << dat.err;
    EXPECT_NE(
        dat.out.find("Catalogue file skipped: " + (folder / "broken.xml").string() + ", line 3: "),
        std::string::npos)
        << dat.out;
    EXPECT_NE(dat.out.find("Catalogue files read: 1, with 1 entries.\n"), std::string::npos);
    EXPECT_NE(dat.out.find("ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572\n"),
              std::string::npos);
    EXPECT_NE(dat.out.find("Verified: Generated NROM (World) (from generated-nes.dat)\n"
                           "The catalogue that knows it lists no header to compare.\n"),
              std::string::npos)
        << dat.out;

    // --catalogue adds the NES 2.0 database, whose header the file is held to.
    const std::string db = (kFixtures / "generated-nes20db.xml").string();
    const CliResult both = run({image, "--catalogue", db});
    EXPECT_EQ(both.status, 0) << both.out << both.err;
    EXPECT_NE(both.out.find("Catalogue files read: 2, with 3 entries.\n"), std::string::npos);
    EXPECT_NE(both.out.find("header (iNES) against the catalogue's (NES 2.0, from "
                            "generated-nes20db.xml):\n"),
              std::string::npos)
        << both.out;
    EXPECT_NE(both.out.find("The header agrees with the catalogue's.\n"), std::string::npos);

    // The same CRC-32 and size with other bytes: not verified, and said why.
    const CliResult collision =
        run({write("collision.nes", generatedNrom(3, 0x724D37A1)), "--catalogue=" + db});
    EXPECT_EQ(collision.status, 1) << collision.out << collision.err;
    EXPECT_NE(collision.out.find("ROM CRC-32 (PRG+CHR, no header): 724d37a1\n"), std::string::npos);
    EXPECT_NE(collision.out.find("CRC-32 and size match Generated NROM (World) (from "
                                 "generated-nes.dat), but the SHA-1 differs: not verified.\n"),
              std::string::npos)
        << collision.out;
    EXPECT_EQ(collision.out.find("Verified"), std::string::npos);
    EXPECT_EQ(collision.out.find("Not in the catalogue."), std::string::npos);
}

}  // namespace
