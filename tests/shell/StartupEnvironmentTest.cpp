// What the window program settles before the toolkit starts.
#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

#include "shell/StartupEnvironment.h"

namespace {

std::optional<QByteArray> glIntegration() {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        return std::nullopt;
    }
    return qgetenv("QT_XCB_GL_INTEGRATION");
}

void setGlIntegration(const std::optional<QByteArray>& value) {
    if (value) {
        qputenv("QT_XCB_GL_INTEGRATION", *value);
    } else {
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }
}

}  // namespace

TEST(StartupEnvironment, GlIntegrationIsSkippedUnlessTheUserChoseOne) {
    const std::optional<QByteArray> saved = glIntegration();
    const struct {
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {
        {std::nullopt, "none"},
        {QByteArray("xcb_egl"), "xcb_egl"},
        {QByteArray("xcb_glx"), "xcb_glx"},
        // Set, even if empty, is the user's choice (Qt then picks its default).
        {QByteArray(""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before->constData() : "(unset)");
        setGlIntegration(c.before);
        skipGlIntegrationUnlessChosen();
        EXPECT_EQ(glIntegration(), std::optional<QByteArray>(c.after));
    }
    setGlIntegration(saved);
}
