#include "operations/DumpVerification.h"

#include "identification/HeaderFields.h"
#include "operations/RomImage.h"

namespace {

void compareArea(const uint8_t* a, const uint8_t* b, uint32_t size, bool chr, uint32_t mergeGap,
                 ReadComparison* out) {
    bool open = false;
    DifferingRange range;
    for (uint32_t i = 0; i < size; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        ++out->differingBytes;
        if (open && i - range.last <= mergeGap) {
            range.last = i;
            continue;
        }
        if (open) {
            out->ranges.push_back(range);
        }
        range = {chr, i, i};
        open = true;
    }
    if (open) {
        out->ranges.push_back(range);
    }
}

// The mirroring an iNES header written from these settings records.
int recordedMirroring(int mirType) {
    if (mirType == kMirrorVertical) {
        return kMirrorVertical;
    }
    return mirType == kMirrorFourScreen ? kMirrorFourScreen : kMirrorHorizontal;
}

}  // namespace

ReadComparison compareReads(const uint8_t* first, const uint8_t* second, uint32_t prgSize,
                            uint32_t chrSize, uint32_t mergeGap) {
    ReadComparison out;
    compareArea(first, second, prgSize, false, mergeGap, &out);
    compareArea(first + prgSize, second + prgSize, chrSize, true, mergeGap, &out);
    return out;
}

bool settingsDifferFromHeader(const CartridgeSettings& s, const HeaderFields& h) {
    if (s.mmcType != h.mapper || static_cast<uint64_t>(s.prgSize) != h.prgSize ||
        static_cast<uint64_t>(s.chrSize) != h.chrSize) {
        return true;
    }
    if (s.mirType != kMirrorAuto && recordedMirroring(s.mirType) != h.mirroring) {
        return true;
    }
    return (s.ramSize != 0) != h.battery;
}
