// The package accessor of a build that names no package file: such a build can
// never write firmware to a dumper.
#include "firmware/FirmwarePackage.h"

const FirmwarePackage* builtInFirmwarePackage() {
    return nullptr;
}
