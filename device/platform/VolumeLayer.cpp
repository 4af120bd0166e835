#include "device/platform/VolumeLayer.h"

#include <atomic>
#include <string>

namespace platform {

namespace {
std::atomic<VolumeLayer*> gOverride{nullptr};
}

bool VolumeLayer::holdsPath(char letter, const std::string& path) {
    const std::string root = rootPath(letter);
    if (root.empty() || path.compare(0, root.size(), root) != 0) {
        return false;
    }
    const char last = root.back();
    return path.size() == root.size() || last == '/' || last == '\\' || path[root.size()] == '/' ||
           path[root.size()] == '\\';
}

VolumeLayer& volumeLayer() {
    VolumeLayer* layer = gOverride.load();
    return layer ? *layer : systemVolumeLayer();
}

void setVolumeLayer(VolumeLayer* layer) {
    gOverride.store(layer);
}

}  // namespace platform
