// What the Info flow set in a CartridgeSettings, read back as a list in the
// order of the fields ("mapper 0", "prg 32768", ..., "prg crc 6d1a012"): the
// record starts with every field the flow may set unset, so a field it left
// alone is not listed, and one it set to the default value is.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "identification/CartridgeSettings.h"

namespace settingsrecord {

constexpr int kUnset = -1;
constexpr uint32_t kUnsetCrc = 0xFFFFFFFF;

inline CartridgeSettings unset() {
    CartridgeSettings s;
    s.mmcType = kUnset;
    s.mirType = kUnset;
    s.prgSize = kUnset;
    s.chrSize = kUnset;
    s.ramSize = kUnset;
    s.prgCRC = kUnsetCrc;
    return s;
}

inline QStringList setFields(const CartridgeSettings& s) {
    QStringList fields;
    const struct {
        const char* name;
        int value;
    } ints[] = {
        {"mapper", s.mmcType}, {"prg", s.prgSize}, {"chr", s.chrSize}, {"mirroring", s.mirType}};
    for (const auto& field : ints) {
        if (field.value != kUnset) {
            fields << QStringLiteral("%1 %2").arg(field.name).arg(field.value);
        }
    }
    if (s.prgCRC != kUnsetCrc) {
        fields << QStringLiteral("prg crc %1").arg(s.prgCRC, 0, 16);
    }
    if (s.ramSize != kUnset) {
        fields << QStringLiteral("ram %1").arg(s.ramSize);
    }
    return fields;
}

}  // namespace settingsrecord
