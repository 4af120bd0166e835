// The package format's checks and the table the build makes of the package file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "firmware/FirmwarePackage.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

TEST(FirmwarePackageTest, RejectsWrongSizesAndImagesThatDoNotMatchTheirCrcs) {
    // The reference package is marked as the emulated dumper's; without its
    // flags block it is a package as a dumper maker ships one.
    const std::vector<uint8_t> marked = readFile(FC_REFERENCE_PACKAGE);
    ASSERT_EQ(marked.size(), kFirmwarePackageFileSize + kPackageFlagsBlockSize);
    auto package = std::make_unique<FirmwarePackage>();
    std::string error;
    ASSERT_TRUE(parseFirmwarePackage(marked.data(), marked.size(), package.get(), &error)) << error;
    EXPECT_EQ(package->flags, kPackageForEmulatedDumper);
    const std::vector<uint8_t> good(marked.begin(), marked.begin() + kFirmwarePackageFileSize);
    ASSERT_TRUE(parseFirmwarePackage(good.data(), good.size(), package.get(), &error)) << error;
    EXPECT_EQ(package->flags, 0u);

    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> notFlags = marked;
    notFlags[kFirmwarePackageFileSize] = 'X';
    std::vector<uint8_t> unknownFlag = marked;
    unknownFlag[kFirmwarePackageFileSize + 5] = 0x80;
    std::vector<uint8_t> bank7 = good;
    bank7[40 + 7 * 1024 + 100] ^= 0x01;
    std::vector<uint8_t> crc19 = good;
    crc19[38] ^= 0x80;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* mentions;
    } cases[] = {
        {"empty", {}, "20532 bytes (or 20540 with its flags), this one 0"},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "this one 20531"},
        {"one byte long", longer, "this one 20533"},
        {"no flags block at the end", notFlags, "not a flags block"},
        {"a flag this program does not know", unknownFlag,
         "flags this program does not know: 0x00008000"},
        {"image byte flipped", bank7, "bank 7"},
        {"expected CRC flipped", crc19, "bank 19"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(parseFirmwarePackage(c.bytes.data(), c.bytes.size(), package.get(), &error))
            << c.name;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }
}

// The build-time table must hold exactly the package file the build was given,
// and nothing at all when it was given none.
TEST(FirmwarePackageTest, BuiltInTableIsThePackageTheBuildNamed) {
    const std::string named = FC_BUILT_IN_PACKAGE;
    const FirmwarePackage* builtIn = builtInFirmwarePackage();
    if (named.empty()) {
        EXPECT_EQ(builtIn, nullptr);
        return;
    }
    ASSERT_NE(builtIn, nullptr);
    const std::vector<uint8_t> bytes = readFile(named);
    auto fromFile = std::make_unique<FirmwarePackage>();
    std::string error;
    ASSERT_TRUE(parseFirmwarePackage(bytes.data(), bytes.size(), fromFile.get(), &error)) << error;
    EXPECT_EQ(std::vector<uint16_t>(builtIn->bankCrcs, builtIn->bankCrcs + kFirmwareBankCount),
              std::vector<uint16_t>(fromFile->bankCrcs, fromFile->bankCrcs + kFirmwareBankCount));
    EXPECT_EQ(std::vector<uint8_t>(builtIn->image, builtIn->image + kFirmwareImageSize),
              std::vector<uint8_t>(fromFile->image, fromFile->image + kFirmwareImageSize));
    EXPECT_EQ(std::vector<uint16_t>(builtIn->bootloaderCrcs,
                                    builtIn->bootloaderCrcs + kBootloaderBankCount),
              std::vector<uint16_t>(fromFile->bootloaderCrcs,
                                    fromFile->bootloaderCrcs + kBootloaderBankCount));
}

}  // namespace
