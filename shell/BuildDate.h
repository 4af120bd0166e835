// The build date shown in the window title, in the form "Aug 25 2020".
#pragma once

#include <QString>

// Turns a compiler date ("Aug  5 2020", single-digit days padded with a space)
// into "Aug 5 2020".
QString normalisedBuildDate(const char* compilerDate);

// This program's build date.
QString buildDate();
