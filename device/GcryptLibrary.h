// libgcrypt must be initialised once per process before its first use (the
// flash cipher, the checksums of a dump); every user calls this first.
#pragma once

void initGcryptLibrary();
