// Text from a volume or the dumper is shown with its control characters escaped.
#include <gtest/gtest.h>

#include "device/DeviceText.h"

namespace {

TEST(DeviceText, ControlCharactersAreEscapedTheRestKept) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"RA Zavizo", "RA Zavizo"},
        {"NES_PCB02_FW305", "NES_PCB02_FW305"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
        {"line\r\nbreak\tDEL\x7f", "line\\x0D\\x0Abreak\\x09DEL\\x7F"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\u009B31m"},
        {"bidi \xe2\x80\xae"
         "txt.exe",
         "bidi \\u202Etxt.exe"},
        {"isolate \xe2\x81\xa6x", "isolate \\u2066x"},
        {"\xe3\x83\x80\xe3\x83\xb3\xe3\x83\x91\xe3\x83\xbc",
         "\xe3\x83\x80\xe3\x83\xb3\xe3\x83\x91\xe3\x83\xbc"},
        {"\xc2\xa9 and a cut \xc2", "\xc2\xa9 and a cut \xc2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableDeviceText(c.in), c.out) << c.in;
    }
}

}  // namespace
