#pragma once
// What the sources of zel_JetInterface share (zel_JetInterface.cpp,
// zel_JetInterface_*.cpp): the readers and writers of the files the
// interface holds, by kind of file.

#include "zel_JetInterface.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zel_JetInterface_cpp {

namespace fs = std::filesystem;
using Cell = zel_JetInterface::Cell;
using Sheet = zel_JetInterface::Sheet;

// .xlsx workbooks (zel_JetInterface_xlsx.cpp).
bool readXlsx(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error);
bool writeXlsx(const std::string& path, const std::vector<Sheet>& sheets, std::wstring& error);

// Access-type files (zel_JetInterface_access.cpp).
bool readSqlite(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error);
bool readJet(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error);
bool writeSqlite(const std::string& path, const std::vector<Sheet>& sheets, std::wstring& error);

}  // namespace zel_JetInterface_cpp
