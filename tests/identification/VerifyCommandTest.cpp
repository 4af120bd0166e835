// `fcdumper-cli verify` on image files: a generated cartridge made to carry a
// catalogue entry's whole-ROM CRC verifies, its header is compared field by
// field, and what the catalogue does not know or cannot be read says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/CliFileTest.h"

namespace {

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
    EXPECT_EQ(same.out,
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = run(c.args);
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.status, c.status) << said;
        EXPECT_NE(said.find(c.output), std::string::npos) << said;
    }
}

}  // namespace
