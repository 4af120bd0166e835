// Text that comes from a volume or the dumper (volume label, identity) is
// outside input: before it is shown, control characters are written as
// escapes so that it cannot move the cursor, clear a terminal or reorder the
// line around it.
#pragma once

#include <string>

// `text` with C0 controls and DEL written as \xNN, C1 controls (UTF-8 C2 80 -
// C2 9F) as \u00NN and the bidirectional overrides and isolates as \u20NN;
// everything else, invalid UTF-8 included, is left for the caller's decoder.
std::string printableDeviceText(const std::string& text);
