// The firmware worker: one update attempt per start. QtCore only.
#pragma once

#include <QString>
#include <QThread>

class UpdateThread : public QThread {
    Q_OBJECT

public:
    explicit UpdateThread(QObject* parent = nullptr);

signals:
    void log(QString text);
    void set_progress(int ile, int max);
    void error(int err);

protected:
    void run() override;
};
