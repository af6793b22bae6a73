#pragma once
// What the records of open and closed check sessions share: the texts they
// are made with, who recorded which entry, and the order of their object
// lists by database identity.

#include <cstdint>
#include <string>

#include "PLink.h"
#include "zel_PropertyObject.h"

class vc_LinkAction;
class vc_String;
template <class T>
class vc_Collection;
class zel_PropertyObject;

namespace ow_session {

// The host of a local database name "database@host": the text after the
// first "@" up to a further "@"; this computer's host name when the name has
// no "@". A name that ends in "@" names an empty host.
vc_String hostOfDatabaseName(const std::string& databaseName);

// Writes "STATE", "USERNAME", "HOSTNAME", "LOCAL_DB", "LOCAL_PRJ", "DATE"
// (today, day.month.year) and "TIME" in that order as stored texts.
void writeSessionProperties(zel_PropertyObject& record, const wchar_t* state, const vc_String& user,
                            const std::string& databaseName, const vc_String& project, const vc_String& time);

// The ordering key of a link: its two identity words compared as unsigned
// 32-bit numbers, the first word first.
inline uint64_t orderKey(const PLink& link)
{
    const o_uid uid = link.get_loid();
    return (uint64_t(uint32_t(uid.word[0])) << 32) | uint32_t(uid.word[1]);
}

// The record is about to be deleted: it leaves the current project (a
// removed structure link in the actions, told to the update manager).
void leaveCurrentProject(zel_PropertyObject& record, vc_Collection<vc_LinkAction>& actions);

// The objects of a record's list as its structure sub objects (nothing for
// other link kinds): readable objects of the listed types (any type for an
// empty list), CAD-side objects and objects without kind left out. An entry
// whose object cannot be read is removed, after write access is granted when
// askWriteAccess is set (otherwise it stays when refused).
void collectRecordObjects(zel_PropertyObject& record, LinkVstr<zel_PropertyObject>& list,
                          vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& types,
                          bool askWriteAccess);

// Fills user and host from the record's "USERNAME" and "HOSTNAME".
void authorTexts(zel_PropertyObject& record, vc_String& user, vc_String& host);

}  // namespace ow_session
