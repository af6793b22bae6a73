#pragma once
// Helpers shared by the sources of the database object, and by the services
// the layers above implement for it (ow_DatabaseServices.h), which report
// under the same source unit.

#include "vc_String.h"

#include <cstdint>
#include <string>

class PDOM;
class PError;
class ow_KernelState;

namespace odbase {

// The source unit that the layer's reports name.
inline constexpr char kUnit[] = "ODBASE";

ow_KernelState& kernelState();

// The client's database object, made on first need and kept for the process.
PDOM& client();
bool hasClient();

// A name as the client takes it.
std::string ascii(const vc_String& text);

// The keyed message of the session steps: "ODBASE (line <n>) . [<key>]  "
// and the language text of the key.
vc_String keyedMessage(const char* key, int32_t line);
// The keyed message to the error file and the console; with a database error
// its description follows as detail.
void reportKeyed(const char* key, int32_t line);
void reportKeyed(const char* key, const PError& error, int32_t line);
// An information or refusal message (INFO_, MSG_ keys) to the registered
// error manager's message output; nothing when none is registered.
void showInfo(const char* key);
// The access-failure report of a caught database error or other failure under
// "WARNING_ACCESSFAILURESUBOBJECT_IN_DB" (no object).
void reportAccessFailure(const PError* error, int32_t line);

// Whether the running module is the one named.
bool isApplication(const char* name);

void sleepMs(uint32_t ms);

// Forgets the access record accessDataOf last found for a database id: called
// wherever a record leaves the list (its memory may then hold another).
void forgetAccessRecordOfDbid();
// How many times a record left the list (see ow_Database::validityChanges).
std::uint64_t accessRecordChanges();

}  // namespace odbase
