// The "About" page: what the program is for, what it is built on and how to
// reach its maker. Static text apart from two links.
#pragma once

#include <QWidget>

class TabAbout : public QWidget {
    Q_OBJECT

public:
    explicit TabAbout(QWidget* parent = nullptr);
};
