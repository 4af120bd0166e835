// fc-gamedb-gen SOURCE OUTPUT: reads the game database source and writes the
// C++ tables (see data/generator/GeneratorMain.h).
#include "data/gamedb/generator/GameDatabaseSource.h"
#include "data/generator/GeneratorMain.h"

int main(int argc, char** argv) {
    return runGenerator(argc, argv, "fc-gamedb-gen",
                        [](const std::string& text, const std::string& name, std::string* output,
                           GeneratorError* error) {
                            gamedb::DatabaseSource source;
                            gamedb::SourceError sourceError;
                            if (!gamedb::parseDatabaseSource(text, &source, &sourceError)) {
                                *error = {sourceError.line, sourceError.message};
                                return false;
                            }
                            *output = gamedb::generateTablesSource(source, name);
                            return true;
                        });
}
