#include "shell/StartupEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void skipGlIntegrationUnlessChosen() {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
    }
}
