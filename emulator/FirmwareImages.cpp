#include "emulator/FirmwareImages.h"

#include <zlib.h>

#include <cstring>

#include "device/CommandFrame.h"
#include "device/Crc16.h"

namespace emu {

namespace {

const uint8_t kImageMagic[8] = {'F', 'W', 'I', 'M', 'A', 'G', 'E', 0x1A};
const uint8_t kBootloaderMagic[8] = {'B', 'O', 'O', 'T', 'L', 'D', 'R', 0x1A};
constexpr size_t kHeaderSize = 16;
constexpr size_t kChecksumOffset = kApplicationImageSize - 4;

// xorshift32: small, fast and the same on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x2545F491u) {}
    uint8_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<uint8_t>(state_ >> 24);
    }

private:
    uint32_t state_;
};

uint32_t crc32Of(const uint8_t* data, size_t length) {
    return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(length)));
}

void putBankCrcs(const std::vector<uint8_t>& contents, std::vector<uint8_t>* out) {
    for (size_t at = 0; at < contents.size(); at += frame::kBankSize) {
        const uint16_t crc = calcCrc16(contents.data() + at, frame::kBankSize);
        out->push_back(static_cast<uint8_t>(crc));
        out->push_back(static_cast<uint8_t>(crc >> 8));
    }
}

}  // namespace

std::vector<uint8_t> applicationImage(int version) {
    std::vector<uint8_t> image(kApplicationImageSize);
    std::memcpy(image.data(), kImageMagic, sizeof kImageMagic);
    frame::putLe32(image.data() + 8, static_cast<uint32_t>(version));
    frame::putLe32(image.data() + 12, kApplicationImageSize);
    Noise noise(0x9E3779B9u ^ (static_cast<uint32_t>(version) * 0x85EBCA6Bu));
    for (size_t i = kHeaderSize; i < kChecksumOffset; ++i) {
        image[i] = noise.next();
    }
    frame::putLe32(image.data() + kChecksumOffset, crc32Of(image.data(), kChecksumOffset));
    return image;
}

int applicationImageVersion(const uint8_t* area, size_t size) {
    if (size < kApplicationImageSize || std::memcmp(area, kImageMagic, sizeof kImageMagic) != 0 ||
        frame::getLe32(area + 12) != kApplicationImageSize ||
        frame::getLe32(area + kChecksumOffset) != crc32Of(area, kChecksumOffset)) {
        return 0;
    }
    const uint32_t version = frame::getLe32(area + 8);
    return version >= 1 && version <= kMaxFirmwareVersion ? static_cast<int>(version) : 0;
}

std::vector<uint8_t> bootloaderContents(bool knownBuild) {
    std::vector<uint8_t> contents(kBootloaderSize);
    std::memcpy(contents.data(), kBootloaderMagic, sizeof kBootloaderMagic);
    const uint32_t build = knownBuild ? 0x0400 : 0x0401;
    frame::putLe32(contents.data() + 8, build);
    Noise noise(0xB5297A4Du ^ (build * 0x68E31DA4u));
    for (size_t i = kHeaderSize; i < contents.size(); ++i) {
        contents[i] = noise.next();
    }
    return contents;
}

std::vector<uint8_t> firmwarePackage(int version) {
    const std::vector<uint8_t> image = applicationImage(version);
    std::vector<uint8_t> package;
    package.reserve(kFirmwarePackageSize);
    putBankCrcs(image, &package);
    package.insert(package.end(), image.begin(), image.end());
    putBankCrcs(bootloaderContents(true), &package);
    const uint8_t flags[8] = {'F', 'L', 'G', 0x1A, 0x01, 0x00, 0x00, 0x00};
    package.insert(package.end(), flags, flags + sizeof flags);
    return package;
}

}  // namespace emu
