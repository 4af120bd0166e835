// The static Qt for Windows keeps its plugins in the executable: the platform
// integration (without it QApplication cannot start) and the native style.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
