#include "cli/ProgressBar.h"

#include <unistd.h>

#include <string>

namespace {

constexpr int kBarWidth = 30;

std::string duration(double seconds) {
    const long total = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string rate(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond >= 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / (1024 * 1024));
    } else {
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024);
    }
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out) : out_(out), enabled_(isatty(fileno(out)) == 1) {
    timer_.start();
}

void ProgressBar::update(int ile, int max) {
    if (max <= 0) {
        return;
    }
    // A count that goes back is a new pass over the same bytes (a dump's
    // second read): its rate and time left are its own.
    if (ile < ile_) {
        timer_.restart();
    }
    ile_ = ile;
    max_ = max;
    draw();
}

void ProgressBar::clear() {
    if (enabled_ && shown_) {
        std::fprintf(out_, "\r\033[K");
        std::fflush(out_);
        shown_ = false;
    }
}

void ProgressBar::redraw() {
    if (max_ > 0) {
        draw();
    }
}

void ProgressBar::finish() {
    if (enabled_ && shown_) {
        std::fprintf(out_, "\n");
        std::fflush(out_);
        shown_ = false;
    }
}

void ProgressBar::draw() {
    if (!enabled_) {
        return;
    }
    const double fraction = static_cast<double>(ile_) / max_;
    const int filled = static_cast<int>(fraction * kBarWidth);
    const double seconds = static_cast<double>(timer_.elapsed()) / 1000.0;
    const double perSecond = seconds > 0 ? ile_ / seconds : 0;
    const std::string left =
        perSecond > 0 && ile_ < max_ ? duration((max_ - ile_) / perSecond) : duration(0);
    std::fprintf(out_, "\r\033[K[%s%s] %3d%%  %s  %s left", std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), static_cast<int>(fraction * 100),
                 rate(perSecond).c_str(), left.c_str());
    std::fflush(out_);
    shown_ = true;
}
