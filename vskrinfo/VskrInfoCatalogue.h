#pragma once
// The demo's catalogue file: the catalogue selector of the tree windows
// lists the articles of the file its setting names (CATALOG_FILE, else
// "catalogue.sqlite" in the root path). A demo without one gets a small one.

namespace vskrinfo {

// The version (CATALOG_TIMESTAMP) of every demo article: the catalogue
// version check finds an object with it up to date.
extern const wchar_t* const kDemoCatalogueStamp;

// Makes the selector's catalogue file with a few pump and valve articles
// when there is no file there; a file that is there stays as it is.
// Answers the articles made (0 when the file was there), or -1 when the
// file cannot be made.
int provideDemoCatalogue();

}  // namespace vskrinfo
