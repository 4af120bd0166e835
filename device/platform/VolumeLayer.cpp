#include "device/platform/VolumeLayer.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<VolumeLayer*> gOverride{nullptr};
}

VolumeLayer& volumeLayer() {
    VolumeLayer* layer = gOverride.load();
    return layer ? *layer : systemVolumeLayer();
}

void setVolumeLayer(VolumeLayer* layer) {
    gOverride.store(layer);
}

}  // namespace platform
