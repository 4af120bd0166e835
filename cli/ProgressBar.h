// A one-line progress display for a terminal: bar, percentage, rate and time
// left, redrawn in place on stderr. Silent when stderr is not a terminal.
#pragma once

#include <QElapsedTimer>

#include <cstdio>

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out = stderr);

    // ile of max done (bytes, as the worker reports them).
    void update(int ile, int max);
    // Takes the bar off the line so that other output can be printed, and
    // redraws it afterwards with redraw().
    void clear();
    void redraw();
    // Leaves the last state on its own line.
    void finish();

private:
    void draw();

    std::FILE* out_;
    bool enabled_;
    bool shown_ = false;
    int ile_ = 0;
    int max_ = 0;
    QElapsedTimer timer_;
};
