// fc-gamedb-gen SOURCE OUTPUT: reads the game database source and writes the
// C++ tables. Run by the build; a malformed row stops the build with
// "SOURCE:LINE: error: ..." and leaves OUTPUT as it was.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/gamedb/generator/GameDatabaseSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fc-gamedb-gen SOURCE OUTPUT\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot be read\n", sourcePath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    gamedb::DatabaseSource source;
    gamedb::SourceError error;
    if (!gamedb::parseDatabaseSource(text.str(), &source, &error)) {
        std::fprintf(stderr, "%s:%d: error: %s\n", sourcePath.c_str(), error.line,
                     error.message.c_str());
        return 1;
    }
    const size_t slash = sourcePath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    const std::string generated = gamedb::generateTablesSource(source, name);

    // Through a temporary file, so an interrupted run never leaves half a table.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << generated;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: error: cannot be written\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::fprintf(stderr, "%s: error: cannot be replaced\n", outputPath.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
