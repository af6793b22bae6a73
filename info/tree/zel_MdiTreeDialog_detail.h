#pragma once
// What the sources of zel_MdiTreeDialog share (zel_MdiTreeDialog.cpp,
// zel_MdiTreeDialog_definitions.cpp, zel_MdiTreeDialog_table.cpp): the state
// shared by every tree window and the texts of keys and definitions.

#include <string>

class zel_MdiTreeDialog;
class zel_PropertyObject;
class zel_UcString;
class zel_UcTokenString;

namespace zel_MdiTreeDialog_cpp {

// Shared by every tree window of the process (zel_MdiTreeDialog.cpp).
extern zel_PropertyObject* g_wireMoveWire;
extern zel_PropertyObject* g_wireMoveOldPoint;
extern zel_PropertyObject* g_wireMoveWirePoint;
extern zel_PropertyObject* g_lastTreeSelection;
extern bool g_treeDrivesTable;
extern bool g_inDataFrom;
extern bool g_inDataTo;
extern bool g_inEndTransfer;

// The text of a key of the language files (zel_MdiTreeDialog.cpp).
std::wstring lang(const wchar_t* key);
std::wstring lang(const zel_UcString& key);

// A word of a tree definition (zel_MdiTreeDialog_definitions.cpp).
std::wstring word(const zel_UcTokenString& definition, int index);

// The object's type code; empty without an object (zel_MdiTreeDialog.cpp).
std::wstring typeCodeOf(zel_PropertyObject* object);

}  // namespace zel_MdiTreeDialog_cpp

namespace mtd = zel_MdiTreeDialog_cpp;
