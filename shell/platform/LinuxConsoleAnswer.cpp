#include "shell/ConsoleAnswer.h"

void answerToConsole() {}
