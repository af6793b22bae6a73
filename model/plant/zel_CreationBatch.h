#pragma once
// Internal to the making of many world objects in one call
// (zel_WorldObject::makeWorldObjects, zel_WorldObjectBatch.cpp) and to the
// steps it runs: the defaults and values of a new object
// (ow_PropertyManager::valueWithoutStandard), the counters of a filing
// (zel_PropertyObject::assignCounters) and the recalculation of the filed
// object and its majors (zel_WorldObject::recalculate).
//
// While such a call runs, nothing but its own steps changes the session: the
// objects are made, named, given their values and filed one after the other,
// and nothing else runs in between. Some answers those steps ask for again and
// again do not change through them, so they are worked out once in the call
// and kept until it returns, never beyond:
// - the pooled value a definition gives a text: the call only adds values to
//   a pool, each text once, and removes none;
// - whether a type has counting definitions: asked again whenever the
//   definition list grew (the call only adds definitions);
// - that the manager lists no definition of a name for a type: asked again
//   whenever the definition list changed its length (the call only adds
//   definitions);
// - that a new object without a type yet (as its construction reads them)
//   has none of the values its construction asks for first: no stored
//   value, and no definition of those names for no type, asked again
//   whenever the definition list changed its length;
// - whether a setting ("ON" or not) of the environment is on: the call sets
//   none;
// - whether the current project updates the sub-objects of a recalculated
//   object: the call changes no value of the project and no definition of
//   its type, and never changes which project is current;
// - the values a new object of a type gets first, when the first such
//   object of the call got each the short way (setPlainPropertyText): the
//   next one, with no value yet either, finds the same places in a list built
//   the same way and the same pooled values;
// - where the tree text of an object of a type was when a pass of the call
//   last marked one: objects of a type made alike hold it at the same place,
//   and the pooled marker value found there is the proof (one stored value
//   per name), so the search is left out, nothing else.
// - the access record of the objects of a database: it is found by the
//   database's name, and the call connects and disconnects nothing;
// - the texts every new world object records (the library name of the
//   language texts, the user's name): the call changes neither;
// - where the search for a name's stored value in an object's list ended
//   without finding one, for a list of the same links byte for byte: it
//   probes the same values, whose definitions and names the call changes
//   none of, and the links of values that are in memory;
// - the wide form of a value's text that a notice tells: the same units
//   convert to the same text;
// - the access type of a stored value's definition: a stored value keeps
//   its definition, and the call changes no definition;
// - the number the type manager gave a type code: the call removes no code
//   and never numbers a code again once it has a number;
// - the clock, once per object: the making of one object (its defaults,
//   name, values and filings, its majors' changes through them) is taken
//   as one instant, and every time stamp written meanwhile is that of the
//   clock's first reading for the object;
// Outside such a call every answer is asked for as before.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ow_Property;
class ow_PropertyManager;
class ow_TypeManager;
class zel_PropertyObject;
class zel_String;
class zel_UcString;

namespace zel_creation {

class Batch;

// Open while a call makes a batch on this thread; with share false it shares
// nothing (the steps ask every time).
class Scope {
public:
    explicit Scope(bool share);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool m_active;
};

namespace detail {
// Set by the outermost Scope that shares; read inline, as every step of a
// making asks for it many times.
inline thread_local Batch* t_current = nullptr;
}  // namespace detail

// The batch the current thread is making; null outside one.
inline Batch* current()
{
    return detail::t_current;
}

// The pooled value the manager's definition of the name for the type gives
// the text, as the call found it before; null when not known yet.
ow_Property* knownPooledValue(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                              const zel_UcString& text);
void rememberPooledValue(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                         const zel_UcString& text, ow_Property* value);

// Whether the type has counting definitions (withFill: count-and-fill ones
// too), as asked before in the call with as many definitions listed; false
// in known when it must be asked.
bool knownCounterDefinition(Batch& batch, const ow_PropertyManager* manager, const zel_String& type, bool withFill,
                            std::size_t definitions, bool& known);
void rememberCounterDefinition(Batch& batch, const ow_PropertyManager* manager, const zel_String& type, bool withFill,
                               std::size_t definitions, bool answer);

// Whether the manager's search found no definition of the name for the type
// before in the call with as many definitions listed.
bool knownNoDefinition(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                       std::size_t definitions);
void rememberNoDefinition(Batch& batch, const ow_PropertyManager* manager, const char* name, const zel_String& type,
                          std::size_t definitions);

// Whether the values a new object's construction asks for first were found
// missing before in the call with as many definitions listed (only the
// manager's last answer is kept).
bool knownNoCreationValues(Batch& batch, const ow_PropertyManager* manager, std::size_t definitions);
void rememberNoCreationValues(Batch& batch, const ow_PropertyManager* manager, std::size_t definitions);

// Whether the setting is "ON", as asked before in the call (the name is a
// literal of the caller's); false in known when it must be asked.
bool knownSetting(Batch& batch, const wchar_t* name, bool& known);
void rememberSetting(Batch& batch, const wchar_t* name, bool on);

// One value a new object got the short way: its place when it was inserted,
// the pooled value's link and the text its notice told.
struct NewValue {
    long position = 0;
    std::uint64_t value = 0;
    std::wstring text;
};
// The values the first new object of the type in the manager's database got
// for these names and texts, in order; null when not known. A token (not
// null) stands for the names and texts: the caller gives the same token in
// the call only with the same names and texts, which are then not compared.
const std::vector<NewValue>* knownNewValues(Batch& batch, const ow_PropertyManager* manager, const zel_String& type,
                                            const char* const* names, const zel_UcString* const* texts,
                                            std::size_t count, const void* token = nullptr);
void rememberNewValues(Batch& batch, const ow_PropertyManager* manager, const zel_String& type,
                       const char* const* names, const zel_UcString* const* texts, std::size_t count, const void* token,
                       std::vector<NewValue> values);

// The access record (an ow_accessData) of an object of the database (its
// name as the engine gives it), as found for an earlier object of the call;
// null when not known. The caller checks it is still listed.
void* knownAccessRecord(Batch& batch, const std::string& database);
void rememberAccessRecord(Batch& batch, const std::string& database, void* record);

// The library name (empty: none) and the user's name every new world object
// of the call records, found on the first ask.
void newObjectTexts(Batch& batch, const zel_UcString*& library, const zel_UcString*& user);

// The clock's seconds for the object the call makes now, read on the first
// ask after startObject.
std::int64_t objectTime(Batch& batch);
// The call goes on to its next object.
void startObject(Batch& batch);

// Where the search for the name among a value list of these links (count
// of them) ended without a value of the name before in the call; false when
// not known. Only short lists are kept.
bool knownNewValuePlace(Batch& batch, const char* name, const std::uint64_t* links, std::size_t count, long& position);
void rememberNewValuePlace(Batch& batch, const char* name, const std::uint64_t* links, std::size_t count,
                           long position);

// The wide form of the units (not empty), converted on the first ask; valid
// until the next ask.
const std::wstring& wideTextOf(Batch& batch, std::u16string_view units);

// The access type of the definition of the stored value (its link) as read
// before in the call; false when not known.
bool knownAccessType(Batch& batch, std::uint64_t value, int& access);
void rememberAccessType(Batch& batch, std::uint64_t value, int access);

// The number the type manager gave the type code before in the call; 0 when
// not known.
int knownTypeNumber(Batch& batch, const ow_TypeManager* manager, const zel_String& type);
void rememberTypeNumber(Batch& batch, const ow_TypeManager* manager, const zel_String& type, int number);

// The current project's update mode as asked before in the call; false in
// known when it must be asked.
bool knownUpdateMode(Batch& batch, bool& known);
void rememberUpdateMode(Batch& batch, bool on);

// The place of the tree text of an object of the type and the link of the
// marker a pass of the call last left there; false when none is known. Only a
// guess: another type may have taken its place since, and the caller proves
// it by the marker it finds there.
bool knownTreeTextPlace(Batch& batch, const zel_String& type, long& position, std::uint64_t& marker);
void rememberTreeTextPlace(Batch& batch, const zel_String& type, long position, std::uint64_t marker);

}  // namespace zel_creation
