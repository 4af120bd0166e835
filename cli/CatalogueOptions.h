// --catalogue FILE (repeatable) of info, dump and verify: catalogue files read
// beside the user's catalogue folder for this run.
#pragma once

#include <QStringList>

#include <string>
#include <vector>

// True when args[*i] is --catalogue (or --catalogue=FILE): the file joins
// *files and *i moves past its value. *missing is set when the value is absent.
bool takeCatalogueOption(const std::vector<std::string>& args, size_t* i, QStringList* files,
                         bool* missing);

// Reads the user's catalogue folder and the named files and makes them the
// process's catalogues. Returns the lines to print: one per file skipped, and
// how many were read.
QStringList loadCatalogues(const QStringList& named);
