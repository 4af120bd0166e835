// Where the window program's --version and --help answers go. On Windows the
// window is a program without a console of its own: unless its output was
// redirected, an answer goes to the console it was started from. On Linux
// standard output is where it always is. One implementation per system
// (platform/<system>ConsoleAnswer.cpp).
#pragma once

void answerToConsole();
