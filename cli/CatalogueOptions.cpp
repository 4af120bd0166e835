#include "cli/CatalogueOptions.h"

#include <QString>

#include "identification/UserCatalogues.h"

bool takeCatalogueOption(const std::vector<std::string>& args, size_t* i, QStringList* files,
                         bool* missing) {
    const std::string& arg = args[*i];
    static const std::string kOption = "--catalogue";
    if (arg == kOption) {
        if (*i + 1 >= args.size()) {
            *missing = true;
            return true;
        }
        *files << QString::fromStdString(args[++*i]);
        return true;
    }
    if (arg.rfind(kOption + "=", 0) == 0) {
        *files << QString::fromStdString(arg.substr(kOption.size() + 1));
        return true;
    }
    return false;
}

QStringList loadCatalogues(const QStringList& named) {
    CatalogueLoad load = loadCatalogueFiles(userCatalogueFiles(), named);
    setUserCatalogues(load.set);
    return load.lines;
}
