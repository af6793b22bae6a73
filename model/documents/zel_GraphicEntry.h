#pragma once
// zel_GraphicEntry: the handle through which one object reads and changes its shared graphic entry. It
// names the shared entry, the graphic-entry manager that shares it and the object that links it (none for
// a handle made from values). A change is made on a transient working copy; the manager gives back the
// shared entry equal to the copy (an existing one or a new one), and the object's link moves from the old
// entry to that one. The old entry stays as it was for every other object that links it.
//
// The handle owns nothing: neither the entries, nor the manager, nor the owner. Deleting a handle never
// deletes its entry.

#include "zel_String.h"
#include "zel_UcString.h"

class ow_GraphicEntry;
class ow_GraphicEntryManager;
class vc_String;
class vc_TokenString;
class zel_GraphicKey;
class zel_ObjectWithGraphic;
class zel_TokenString;
template <class T>
class vc_Collection;

class zel_GraphicEntry {
public:
    zel_GraphicEntry();
    zel_GraphicEntry(ow_GraphicEntry* entry, ow_GraphicEntryManager* manager, zel_ObjectWithGraphic* owner);
    // From values, without owner: a transient working entry of the values (the constructors of
    // ow_GraphicEntry), shared through the manager and destroyed again. Token strings handed to the
    // stored-text forms belong to the working entry and go with it.
    zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key, const vc_String& fileName,
                     const vc_String& objectType, const vc_String& typeKeyword, const vc_String& userLayer,
                     double scaleX, double scaleY, double scaleZ, const vc_Collection<vc_TokenString>& assignments,
                     const vc_Collection<vc_TokenString>& variantLines, const vc_String& elementName);
    zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key, const zel_UcString& fileName,
                     const zel_String& objectType, const zel_String& typeKeyword, const zel_UcString& userLayer,
                     double scaleX, double scaleY, double scaleZ, const vc_Collection<zel_TokenString>& assignments,
                     const zel_String& elementName);
    zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key, const zel_UcString& fileName,
                     const zel_String& objectType, int graphicType, const zel_UcString& userLayer, double scaleX,
                     double scaleY, double scaleZ, const vc_Collection<zel_TokenString>& assignments,
                     const zel_String& elementName);
    // No owner; entry and manager as the other's.
    zel_GraphicEntry(const zel_GraphicEntry& other);
    // Takes the other's entry and manager and keeps the owner; an owner's link moves from the previous
    // entry to the new one when both are present and differ.
    zel_GraphicEntry& operator=(const zel_GraphicEntry& other);
    ~zel_GraphicEntry() = default;

    // The same handle, or both with entries that compare equal.
    bool operator==(const zel_GraphicEntry& other) const;

    // Releases a handle (never its entry) and clears the pointer; false for none.
    static bool deleteEntry(zel_GraphicEntry** handle);
    // Releases every handle of the collection, the last first, and empties it; false when one failed.
    static bool deleteAll(vc_Collection<zel_GraphicEntry>& handles);

    // --- reading: only entry, timestamp, getVariantDefinition, appendDefinition, the exchange texts, hasExchangeRule and
    // operator== accept a handle without entry --------------------------------------------------------

    ow_GraphicEntry* entry() const { return m_entry; }
    ow_GraphicEntryManager* manager() const { return m_manager; }
    zel_ObjectWithGraphic* owner() const { return m_owner; }
    // The object whose link follows the entry's copy-on-write changes; null for none. The link itself is
    // not touched.
    void setOwner(zel_ObjectWithGraphic* owner) { m_owner = owner; }
    const zel_GraphicKey& graphicKey() const;
    const zel_UcString& graphicFileName() const;
    int graphicType() const;
    zel_UcString graphicTypeName() const;
    const zel_String& objectType() const;
    const zel_UcString& userLayer() const;
    zel_UcString defaultLayerName() const;
    double scaleX() const;
    double scaleY() const;
    double scaleZ() const;
    bool isDefaultEntry() const;
    const zel_String& graphicElementName() const;
    zel_UcString blockFileName() const;
    zel_UcString slideFileName() const;
    // The entry's own token strings, not copies; the count.
    int getPropertyAssignments(vc_Collection<zel_TokenString>& assignments) const;
    void getVariantDefinition(vc_Collection<vc_TokenString>& lines) const;
    // The entry's definition line (ow_GraphicEntry::definitionLines) appended; nothing without entry.
    void appendDefinition(vc_Collection<vc_TokenString>& lines) const;
    // The value text of the entry's "P_timestamp"; empty without entry or value.
    vc_String timestamp() const;
    // Null without entry.
    const zel_UcString* exchangePropertyName() const;
    const zel_UcString* exchangePropertyValue() const;
    bool hasExchangeRule() const;

    // --- changing by copy-on-write ------------------------------------------------------------------------

    void setGraphicKey(const zel_GraphicKey& key);
    void setGraphicFileName(const zel_UcString& name);
    void setGraphicType(int type);
    // The type of the keyword; 0 for a text without one.
    void setGraphicTypeName(const char* keyword);
    void setUserLayer(const zel_UcString& layer);
    void setGraphicElementName(const zel_String& name);
    void setScale(double x, double y, double z);
    void setScaleX(double x);
    void setScaleY(double y);
    void setScaleZ(double z);

    // --- changing in place (inPlace true: every object that links the entry sees the change) or by
    // copy-on-write ------------------------------------------------------------------------------------------

    void setDefaultEntry(bool on, bool inPlace = false);
    void addPropertyAssignment(zel_TokenString* assignment, bool inPlace = false);
    void deletePropertyAssignments(bool inPlace = false);
    // assignment is one that getPropertyAssignments handed out; in place it is deleted.
    void removePropertyAssignment(zel_TokenString* assignment, bool inPlace = false);
    // The caller keeps its collection and the token strings in it.
    void setPropertyAssignments(const vc_Collection<zel_TokenString>& assignments, bool inPlace = false);

private:
    template <class Change>
    void copyOnWrite(Change&& change, bool relinkOnlyWhenLinked = false);
    // The manager's shared entry for a working copy; none when there is no manager.
    ow_GraphicEntry* shared(ow_GraphicEntry* working) const;
    void relink(ow_GraphicEntry* previous, ow_GraphicEntry* next, bool onlyWhenLinked);

    ow_GraphicEntry* m_entry = nullptr;
    ow_GraphicEntryManager* m_manager = nullptr;
    zel_ObjectWithGraphic* m_owner = nullptr;
};
