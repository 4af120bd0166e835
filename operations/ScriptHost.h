// The script host: runs one operation's mapper script in a fresh Squirrel VM,
// calling its entry functions in a fixed order with the step lines around
// them, and for a flash waits for each erase to finish.
#pragma once

class FamicomThread;

// True when the script steps succeeded: every entry call whose result counts
// succeeded, the dumper took every transfer and no erase wait was cancelled.
bool runMapperScript(FamicomThread* worker);
