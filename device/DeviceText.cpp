#include "device/DeviceText.h"

#include <cstdio>

namespace {

void appendEscape(std::string* out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    *out += escape;
}

}  // namespace

std::string printableDeviceText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = [&](size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (byte < 0x20 || byte == 0x7F) {
            appendEscape(&out, "\\x%02X", byte);
        } else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            appendEscape(&out, "\\u%04X", next(1));
            i += 1;
        } else if (byte == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                                    (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9))) {
            // U+202A-U+202E and U+2066-U+2069
            appendEscape(&out, "\\u%04X", 0x2000u + (next(1) & 0x3F) * 64 + (next(2) & 0x3F));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
