#pragma once
// InstalledCatalogue: the installation's catalogue for the length of a
// program's session. Made by the start-up of every program that reaches the
// catalogue selector library (the catalogue version check, the catalogue
// update after an ERP run, the Movex item numbers, the SAP material runs):
// the library over the installation's catalogue file
// (SqliteSelectorLibrary::installation, the file of the setting
// CATALOG_FILE) is installed; when it goes, the library is removed again and
// the file let go.
//
// The piping joints and the centre-line overlay ask the same file through
// the program's error manager (CatalogErrorHooks over InstallationCatalogue).

class InstalledCatalogue {
public:
    InstalledCatalogue();
    ~InstalledCatalogue();
    InstalledCatalogue(const InstalledCatalogue&) = delete;
    InstalledCatalogue& operator=(const InstalledCatalogue&) = delete;
};
