#pragma once
// Helpers of the database object's administration sources (client records,
// versions, lists, creation, preparation, profiles and server tools); not for
// other layers.

#include "vc_String.h"

#include <cstddef>
#include <string>
#include <vector>

class ow_Database;

namespace odbase {

// The database and node words of a name ("database@node"); node is empty
// for a name without "@".
void splitName(const vc_String& name, vc_String& database, vc_String& node);
// The name with an IPv4 node replaced by its host name (with USE_INTERNAL_IPS);
// any other name unchanged.
vc_String withHostNode(ow_Database& db, const vc_String& name);
// The name with a host-name node replaced by its IPv4 address (with
// USE_INTERNAL_IPS); any other name unchanged.
vc_String withAddressNode(ow_Database& db, const vc_String& name);
// Whether the text is an IPv4 address in dotted form.
bool isIPv4(const vc_String& text);

// The language text of key with the arguments in the places of its "%s",
// in order ("%%" reads as "%"; a "%s" beyond the arguments stays); the text
// is data, never a format.
vc_String langTextWith(const char* key, const vc_String& argument);
vc_String langTextWith(const char* key, const vc_String& first, const vc_String& second);
// A text to the registered error manager's message output (nothing when
// none is registered).
void showText(const vc_String& text);

// Plain memory for the records the client hands out; released with free.
void* plainAllocate(std::size_t size);

// The program of a database server tool: the folder of the setting
// DB_TOOLS_PATH when set, else the folder of the running program when the
// tool lies there, else the bare name (looked up in PATH).
std::wstring serverToolPath(const wchar_t* tool);
// Starts a server tool with an argument vector (never through a shell) and
// waits for it to end. With output, what it writes to standard output and
// error is appended line by line.
// True when the tool was started; its exit status is not read.
bool runServerTool(const wchar_t* tool, const std::vector<vc_String>& arguments, std::vector<vc_String>* output);

}  // namespace odbase
