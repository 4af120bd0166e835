// The mountinfo parser and the two name decoders on any text.
#include "device/platform/LinuxVolumeLayer.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const platform::MountEntry& e : platform::parseMountInfo(text)) {
        if (e.mountPoint.size() > text.size() || e.source.size() > text.size()) {
            std::abort();  // decoding only ever shortens a field
        }
    }
    platform::decodeMountField(text);
    platform::decodeLabelLink(text);
    return 0;
}
