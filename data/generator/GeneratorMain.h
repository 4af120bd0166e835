// The frame the table generators share: TOOL SOURCE OUTPUT reads SOURCE, has
// `generate` turn its text into C++ source, and writes OUTPUT. Run by the
// build; a malformed source stops the build with "SOURCE:LINE: error: ..." and
// leaves OUTPUT as it was.
#pragma once

#include <functional>
#include <string>

struct GeneratorError {
    int line = 0;  // 1-based
    std::string message;
};

// generate(text, sourceName, &output, &error): false with the error of the
// source's first malformed line. Returns main's exit status.
using Generate = std::function<bool(const std::string& text, const std::string& sourceName,
                                    std::string* output, GeneratorError* error)>;
int runGenerator(int argc, char** argv, const char* tool, const Generate& generate);
