// fc-catalogue-gen SOURCE OUTPUT: reads the ROM catalogue and writes the C++
// table (see data/generator/GeneratorMain.h).
#include <vector>

#include "data/catalogue/generator/CatalogueSource.h"
#include "data/generator/GeneratorMain.h"

int main(int argc, char** argv) {
    return runGenerator(argc, argv, "fc-catalogue-gen",
                        [](const std::string& text, const std::string& name, std::string* output,
                           GeneratorError* error) {
                            std::vector<catalogue::SourceEntry> entries;
                            catalogue::SourceError sourceError;
                            if (!catalogue::parseCatalogueSource(text, &entries, &sourceError)) {
                                *error = {sourceError.line, sourceError.message};
                                return false;
                            }
                            *output = catalogue::generateCatalogueSource(entries, name);
                            return true;
                        });
}
