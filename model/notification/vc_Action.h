#pragma once
// The action records through which changes of the object model travel: the
// update manager makes one for every created object, property change, added
// or removed link, deleted object and property taken out of an object, and
// hands them to its observers at the next flush. They are transient value
// records, owned by the collection that holds them.
//
// A record keeps its object as a pointer, as the observers expect, together
// with the object's identity in the database (its LOID). object() answers
// null once the object is gone from the session or another object lives at
// its address, so a record kept past the object's life never leads to a
// wrong object. The kept key (objectKey) is that identity as well: the undo
// reaches the object through it (objectOfKey) also after the record's
// pointer was reset. A transient object has no identity: its key is 0 and
// its pointer is handed out as it is.

#include <cstdint>
#include <utility>
#include <vector>

#include "vc_Collection.h"
#include "vc_String.h"

class zel_PropertyObject;
class vc_LinkAction;

// A time stamp in the form the C run time's _ftime64_s fills: seconds since
// 1970, milliseconds, then the time-zone offset and daylight flag, which are
// never compared. Both seconds and milliseconds 0: not set.
struct vc_ActionTime {
    int64_t time = 0;
    uint16_t millitm = 0;
    int16_t timezone = 0;
    int16_t dstflag = 0;

    bool isSet() const { return time != 0 || millitm != 0; }
    // By seconds, then milliseconds: negative, 0 or positive.
    int compare(const vc_ActionTime& other) const;
};

// The clock of the records and of the update manager's autosave.
namespace vc_ActionClock {
using Source = vc_ActionTime (*)();
// The current time of the installed source; the system clock by default.
vc_ActionTime now();
// Installs another source (tests run on a clock of their own); null goes
// back to the system clock.
void setSource(Source source);
}  // namespace vc_ActionClock

// The identity of an object as the records keep it: its LOID, 0 for a
// transient object or none.
int64_t vc_objectIdentity(const zel_PropertyObject* object);
// Whether a kept object is still the one its identity names: false for none,
// true for a transient object (identity 0), else the object is live and has
// not been replaced by another at the same address.
bool vc_stillThere(const zel_PropertyObject* object, int64_t identity);

class vc_Action {
public:
    // Object none, key 0, time not set.
    vc_Action();
    // Object and key set to the object, time stamped now.
    explicit vc_Action(zel_PropertyObject* object);
    vc_Action(const vc_Action& other) = default;
    vc_Action& operator=(const vc_Action& other) = default;

    // The object, or null when the record has none or the object is gone.
    zel_PropertyObject* object() const;
    // A non-null object sets the key as well; null leaves the key.
    void setObject(zel_PropertyObject* object);
    // The address the record keeps, whether or not its object is still
    // there: for comparing only, never to be read through.
    const zel_PropertyObject* keptAddress() const { return m_object; }
    // The last object the record was given, also after its object was set
    // to null: the object while it is there, else the object of the kept
    // key; null once it is gone (a transient object is not kept).
    zel_PropertyObject* rememberedObject() const;
    int64_t objectKey() const { return m_objectKey; }
    void setObjectKey(int64_t key) { m_objectKey = key; }
    // The identity kept with the object pointer (0 for none or a transient
    // object): while object() is not null, the object's identity.
    int64_t objectIdentity() const { return m_objectIdentity; }
    const vc_ActionTime& time() const { return m_time; }

    // Whether this record's object is the given one: same address and, for a
    // persistent object, same identity. Never reads the object's memory when
    // the address differs.
    bool isObject(const zel_PropertyObject* object) const;
    // True when other names the same object and this record is not older.
    bool isSameObjectNotOlder(const vc_Action& other) const;
    // True when the link record's linked object is this record's object and
    // this record is not older than it.
    bool isLinkedObjectNotOlder(const vc_LinkAction& link) const;

    // The object a kept key leads to: null for key 0, and for an object that
    // no longer exists or is not a property object. Faults the object in
    // from its database when it is not in memory.
    static zel_PropertyObject* objectOfKey(int64_t key);

protected:
    // A record as it was made earlier: object, its identity then, key and
    // time as given (the object's memory is not read).
    vc_Action(zel_PropertyObject* object, int64_t identity, int64_t key, const vc_ActionTime& time)
        : m_object(object), m_objectIdentity(identity), m_objectKey(key), m_time(time)
    {}

private:
    zel_PropertyObject* m_object = nullptr;
    int64_t m_objectIdentity = 0;  // of m_object, checked before it is handed out
    int64_t m_objectKey = 0;
    vc_ActionTime m_time;
};

// An added or removed link; its object is the owner of the link.
class vc_LinkAction : public vc_Action {
public:
    vc_LinkAction(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind, int32_t removed);
    vc_LinkAction(const vc_LinkAction& other) = default;
    vc_LinkAction& operator=(const vc_LinkAction& other) = default;

    zel_PropertyObject* linkedObject() const;
    void setLinkedObject(zel_PropertyObject* object);
    int64_t linkedKey() const { return m_linkedKey; }
    void setLinkedKey(int64_t key) { m_linkedKey = key; }
    bool isLinkedObject(const zel_PropertyObject* object) const;
    // 256 is the catalogue-article link.
    int32_t linkKind() const { return m_linkKind; }
    // 0 when the link was added, 1 when it was removed.
    int32_t removed() const { return m_removed; }

private:
    zel_PropertyObject* m_linkedObject = nullptr;
    int64_t m_linkedIdentity = 0;
    int64_t m_linkedKey = 0;
    int32_t m_linkKind = 0;
    int32_t m_removed = 0;
};

// A changed property, with the texts its setter gave.
class vc_ChangeAction : public vc_Action {
public:
    vc_ChangeAction(zel_PropertyObject* object, const char* propertyName, const wchar_t* oldValue,
                    const wchar_t* newValue, int32_t index);
    // All texts narrow (ANSI code page), widened on storing.
    vc_ChangeAction(zel_PropertyObject* object, const char* propertyName, const char* oldValue, const char* newValue,
                    int32_t index);
    // The record of a change queued earlier and kept in another form until
    // now: every field as it was then (the update manager's queue).
    vc_ChangeAction(zel_PropertyObject* object, int64_t identity, int64_t key, const vc_ActionTime& time,
                    vc_String&& propertyName, vc_String&& oldValue, vc_String&& newValue, int32_t index)
        : vc_Action(object, identity, key, time), m_propertyName(std::move(propertyName)),
          m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue)), m_index(index)
    {}
    vc_ChangeAction(const vc_ChangeAction& other) = default;
    vc_ChangeAction& operator=(const vc_ChangeAction& other) = default;

    const vc_String& propertyName() const { return m_propertyName; }
    void setPropertyName(const vc_String& name) { m_propertyName = name; }
    const vc_String& oldValue() const { return m_oldValue; }
    // The merge of repeated changes keeps the first change's old value.
    void setOldValue(const vc_String& value) { m_oldValue = value; }
    const vc_String& newValue() const { return m_newValue; }
    int32_t index() const { return m_index; }

private:
    vc_String m_propertyName;
    vc_String m_oldValue;
    vc_String m_newValue;
    int32_t m_index = 0;
};

// A snapshot of an object taken just before it is deleted: what observers of
// deletions need once the object is gone.
class vc_DeleteAction : public vc_Action {
public:
    // Captures the object (which must be given): its LOID and LOID text when
    // it is persistent, the CAD handles of an object graphic and, when its
    // project names a tag-number property in "TRACK_TAGNUMBER", the tag
    // number, the change tracking's snapshot and the name.
    explicit vc_DeleteAction(zel_PropertyObject* object);
    // A deletion another client of the database reported: no object, key 0,
    // time not set.
    vc_DeleteAction(const vc_String& loidText, double loid, const vc_String& handles);
    // Copies every field, the property lists deeply.
    vc_DeleteAction(const vc_DeleteAction& other);
    vc_DeleteAction& operator=(const vc_DeleteAction&) = delete;
    // Deletes the strings of both property lists.
    ~vc_DeleteAction();

    // The LOID's two 32-bit words, bit for bit; only ever copied.
    double loid() const { return m_loid; }
    const vc_String& loidText() const { return m_loidText; }
    // The object's pLoid1 (low) and pLoid2 (high) and its database's name as
    // they were before it went: the check-out recording's reference.
    uint64_t sourceWords() const { return m_sourceWords; }
    const vc_String& databaseName() const { return m_databaseName; }
    const vc_String& handles() const { return m_handles; }
    const vc_String& tagNumber() const { return m_tagNumber; }
    const vc_String& name() const { return m_name; }
    bool isTracked() const { return m_tracked; }
    void setTracked(bool tracked) { m_tracked = tracked; }

    // The caller's lists then refer to this record's strings, which stay the
    // record's: the caller must not delete them.
    void getPropertyLists(vc_Collection<vc_String>& names, vc_Collection<vc_String>& values) const;
    // This record takes over the strings of the caller's lists (and deletes
    // the ones it held): the caller must not delete them.
    void setPropertyLists(vc_Collection<vc_String>& names, vc_Collection<vc_String>& values);

    // The properties changed in the batch that ended with this deletion, each
    // with its value from before the first of those changes. The merge drops
    // the change records of a deleted object; the undo needs these values to
    // give the object back as it was.
    struct EarlierValue {
        vc_String propertyName;
        vc_String oldValue;
    };
    const std::vector<EarlierValue>& earlierValues() const { return m_earlierValues; }
    // Keeps the value unless one of the property is kept already: give the
    // changes oldest first.
    void keepEarlierValue(const vc_String& propertyName, const vc_String& oldValue);

private:
    void capture(zel_PropertyObject* object);

    vc_String m_loidText;
    double m_loid = 0.0;
    vc_String m_handles;
    vc_String m_tagNumber;
    bool m_reserved1 = false;
    bool m_reserved2 = false;
    bool m_tracked = false;
    vc_Collection<vc_String> m_propertyNames;
    vc_Collection<vc_String> m_propertyValues;
    vc_String m_name;
    uint64_t m_sourceWords = 0;
    vc_String m_databaseName;
    std::vector<EarlierValue> m_earlierValues;
};
