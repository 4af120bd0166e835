// The preparation that every cartridge operation goes through before its
// worker starts, shared by the main tab and fcdumper-cli: the mapper script
// check, the settings copied into the worker, finding and initializing the
// dumper once per process, and the tail CRC; plus the checks that come before
// it (save-RAM size set, flash image header). Messages are translated in the
// context "MainTab", whose console shows them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "identification/CartridgeSettings.h"
#include "operations/Operation.h"

class FamicomThread;
class HostOutputHold;

struct LaunchOutput {
    std::function<void(const QString&)> say;  // one console entry
    std::function<void()> separator;          // closes a group of entries
};

// <application directory>/mapper/<mapper>.nut: the shipped script, the one the
// message about a missing script names.
QString mapperScriptPath(int mmcType);

// <user data folder>/mapper/<mapper>.nut (UserDataFolder.h), where a user keeps
// scripts of their own that an installed program cannot hold. Empty without a
// user data folder.
QString userMapperScriptPath(int mmcType);

// Chooses the mapper script: the user's own when that file exists (and says
// so), else the shipped one, which must exist. Then writes the settings (all
// but prgCRC), script and file path into the worker, finds and initializes the dumper unless an
// earlier initDevice in this process did, and hands the worker the tail CRC. True when the worker
// may be started (after setting its `operation`). An empty filePath returns false without a
// message, after the script check.
bool prepareWorker(FamicomThread& worker, const CartridgeSettings& settings,
                   const QString& filePath, const LaunchOutput& output);

// The tail CRC of the cartridge in the slot now, read without a message
// through a dumper that an earlier initDevice in this process set up; none
// when there was none or the read failed.
std::optional<uint32_t> currentTailCrc();

// Read RAM and Write RAM need a save-RAM size: false (with the message and a
// separator) when it is 0.
bool checkRamSizeSet(int ramSize, const LaunchOutput& output);

// The checks of the operation's file before the dumper is taken, so that a
// file that cannot be used costs neither a run nor the dumper: no file on a
// dumper's own volume; an output (dump, read save RAM) whose folder exists and
// that is no folder, and a FIFO only while something reads from it (`hold` then
// keeps it open until the save); a save file to write to the cartridge that is
// a regular file. False after saying why; nothing is sent to the dumper.
bool checkOperationFile(Operation operation, const QString& filePath, const LaunchOutput& output,
                        HostOutputHold& hold);
// The same for another file the run writes (a report): on no dumper's volume.
bool checkOtherOutput(const QString& filePath, const LaunchOutput& output);

// Reads the header of an image offered for flashing. Returns the mapper number
// it names (0-255), or -1 after reporting why the file is refused: not a
// regular file, no header, or an image that cannot be flashed as it stands
// (checkFlashImage). Nothing is sent to the dumper.
int flashImageMapper(const QString& filePath, const LaunchOutput& output);

// Why an accepted header cannot be flashed (checkFlashImage), or an empty text
// when it can.
QString flashImageProblem(const uint8_t* header);

// The line announcing a started operation: its text, a line break, the file.
QString operationAnnouncement(Operation operation, const QString& filePath);
