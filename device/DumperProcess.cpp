#include "device/DumperProcess.h"

DumperProcess& dumperProcess() {
    static DumperProcess process;
    return process;
}
