// What the window program settles before the toolkit starts.
#pragma once

// The window draws nothing with OpenGL, yet on X11 the toolkit loads its GL
// integration (libGL, the Mesa drivers, LLVM) at start unless told not to:
// about half of the start-up time and memory. Sets QT_XCB_GL_INTEGRATION to
// "none" unless the user set it. Call before the application object exists.
void skipGlIntegrationUnlessChosen();
