#include "operations/RomImage.h"

#include <cstring>

#include "identification/HeaderFields.h"

namespace {

constexpr uint8_t kMagic[4] = {0x4E, 0x45, 0x53, 0x1A};

constexpr uint8_t kVerticalBit = 0x01;
constexpr uint8_t kBatteryBit = 0x02;
constexpr uint8_t kFourScreenBit = 0x08;

}  // namespace

void writeInesHeader(uint8_t* header, int prgSize, int chrSize, int mmcType, int mirType,
                     int ramSize) {
    std::memset(header, 0, kInesHeaderSize);
    std::memcpy(header, kMagic, sizeof kMagic);
    header[4] = static_cast<uint8_t>(static_cast<uint32_t>(prgSize) / kInesPrgUnit);
    header[5] = static_cast<uint8_t>(static_cast<uint32_t>(chrSize) / kInesChrUnit);
    const uint8_t mapper = static_cast<uint8_t>(mmcType);
    uint8_t flags6 = static_cast<uint8_t>((mapper & 0x0F) << 4);
    if (mirType == kMirrorFourScreen) {
        flags6 |= kFourScreenBit;
    }
    if (ramSize != 0) {
        flags6 |= kBatteryBit;
    }
    if (mirType == kMirrorVertical) {
        flags6 |= kVerticalBit;
    }
    header[6] = flags6;
    header[7] = static_cast<uint8_t>(mapper & 0xF0);
}

ImageHeaderStatus checkImageHeader(const uint8_t* data, uint32_t length) {
    if (length < static_cast<uint32_t>(kInesHeaderSize)) {
        return ImageHeaderStatus::TooShort;
    }
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        return ImageHeaderStatus::BadMagic;
    }
    return ImageHeaderStatus::Ok;
}

int imageMapper(const uint8_t* header) {
    return decodeHeader(header).mapper;
}

uint64_t imagePrgSize(const uint8_t* header) {
    return decodeHeader(header).prgSize;
}

uint64_t imageChrSize(const uint8_t* header) {
    return decodeHeader(header).chrSize;
}

FlashImageStatus checkFlashImage(const uint8_t* header) {
    const HeaderFields fields = decodeHeader(header);
    if (fields.mapper > kLargestFlashMapper) {
        return FlashImageStatus::MapperTooHigh;
    }
    if (fields.trainer) {
        return FlashImageStatus::Trainer;
    }
    if (fields.prgSize == 0) {
        return FlashImageStatus::NoPrg;
    }
    if (fields.prgSize > kLargestPrgSize || fields.chrSize > kLargestChrSize) {
        return FlashImageStatus::TooLarge;
    }
    return FlashImageStatus::Ok;
}
