#include "shell/TabAbout.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "ProgramVersion.h"

// Set by the build (FC_WEBSITE_URL, FC_SUPPORT_EMAIL in CMake).
#ifndef FC_WEBSITE_URL
#define FC_WEBSITE_URL "https://fcdumper.example.org/"
#endif
#ifndef FC_SUPPORT_EMAIL
#define FC_SUPPORT_EMAIL "support@fcdumper.example.org"
#endif

TabAbout::TabAbout(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    setWindowTitle(tr("About"));

    auto* group = new QGroupBox(tr("Orvek Cartridge Driver/Dumper"), this);
    auto* groupLayout = new QVBoxLayout(group);

    // The Qt version is the one the program runs on, not the one it was built with.
    const QString credits = tr("* Squirrel 3.1 stable\n"
                               "    Copyright (c) 2003-2016 Alberto Demichelis\n\n") +
                            tr("* Qt ") + QString::fromLatin1(qVersion()) +
                            tr("\n    Copyright (C) The Qt Company Ltd. and other contributors");
    const QString website = QStringLiteral(FC_WEBSITE_URL);
    const QString email = QStringLiteral(FC_SUPPORT_EMAIL);

    auto* creditsLabel = new QLabel(credits, group);
    auto* nameLabel = new QLabel(tr("FC Cartridge Dumper"), group);
    auto* noticeLabel = new QLabel(tr("Orvek Driver Series for FC/NES %1\n"
                                      "Free software, provided as is, without any warranty.")
                                       .arg(QStringLiteral(FC_VERSION)),
                                   group);
    auto* websiteLabel = new QLabel(
        tr("Web site: ") + QStringLiteral("<a href=\"%1\">%1</a>").arg(website.toHtmlEscaped()),
        group);
    auto* emailLabel = new QLabel(
        tr("Email: ") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(email.toHtmlEscaped()),
        group);
    auto* descriptionLabel =
        new QLabel(tr("This program and device, called set, enables to:\n"
                      "- make game backups from owned cartridges and play them on PC,\n"
                      "- transfer game saves between cartridge and PC,\n"
                      "- test written by yourself games directly on console \n"
                      "  (rewritable cartridge required).\n"),
                   group);
    websiteLabel->setOpenExternalLinks(true);
    emailLabel->setOpenExternalLinks(true);
    websiteLabel->setObjectName("websiteLabel");
    emailLabel->setObjectName("emailLabel");

    for (QLabel* label :
         {creditsLabel, nameLabel, noticeLabel, websiteLabel, emailLabel, descriptionLabel}) {
        groupLayout->addWidget(label, 0);
    }
    layout->addWidget(group);
}
