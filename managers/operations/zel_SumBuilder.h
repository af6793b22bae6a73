#pragma once
// zel_SumBuilder: condenses a list of objects into sum lines. Objects that
// agree in the values of the grouping properties fall into one line, a new
// transient zel_TableLine that counts them ("SUM"), lists their database ids
// joined by "," ("SUMLOIDS") and carries the first object's grouping values;
// with further columns, numbers are added up and texts joined by ",".
//
// The builder is itself the list of grouping names. Made on the stack for
// one use; the lines it makes belong to the caller. During one build every
// property an object has is read from the object model once (a missing one
// is asked again), kept per object in a list sorted by name.

#include "vc_Collection.h"
#include "zel_UcTokenString.h"

#include <map>
#include <string>
#include <vector>

class zel_Property;
class zel_PropertyObject;
class zel_String;
class zel_TableLine;
class zel_TokenString;

class zel_SumBuilder : public zel_UcTokenString {
public:
    zel_SumBuilder();
    explicit zel_SumBuilder(const zel_UcTokenString& groupNames);
    ~zel_SumBuilder() noexcept(false) override;
    zel_SumBuilder(const zel_SumBuilder&) = delete;
    zel_SumBuilder& operator=(const zel_SumBuilder&) = delete;

    void setGroupProperties(const zel_UcTokenString& groupNames);
    // Kept, and the name list rebuilt from it.
    void setSecondGroupList(const zel_UcTokenString& names);

    // Appends the lines of the objects' groups; an object joins the first
    // line of the list (earlier lines included) it agrees with, the first
    // object always starts a line. The number of lines in the list; 0 and
    // nothing added without grouping names.
    int buildSums(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& lines);
    // The same with the columns of the lines: "SUM", "SUMLOIDS" and the
    // object's own properties, which are added up (integers, numbers,
    // magnitudes) or joined by "," (any other type) when objects join a line.
    int buildSumsWithColumns(const zel_TokenString& columns, const vc_Collection<zel_PropertyObject>& objects,
                             vc_Collection<zel_PropertyObject>& lines);

    // Whether the two agree in the grouping values from that position on:
    // both lack the property or both have equal values. Null never agrees.
    bool sameGroup(int position, zel_PropertyObject* a, zel_PropertyObject* b);
    // Null for a null object.
    zel_TableLine* newSumLine(zel_PropertyObject* object);
    zel_TableLine* newSumLineWithColumns(const zel_TokenString& columns, zel_PropertyObject* object);

    // The object's property of that name, read once per build; null when it has none.
    zel_Property* cachedProperty(zel_PropertyObject* object, const zel_String& name);
    void clearCache();

private:
    void rebuildNames(const zel_UcTokenString& names);
    int build(const zel_TokenString* columns, const vc_Collection<zel_PropertyObject>& objects,
              vc_Collection<zel_PropertyObject>& lines);
    void joinLine(const zel_TokenString* columns, zel_PropertyObject* line, zel_PropertyObject* object);
    bool isGroupName(const std::string& name) const;

    zel_UcTokenString m_secondList;
    std::vector<std::string> m_names;
    // The number of grouping names of the running build; each builder keeps
    // its own, so builds on several builders may overlap.
    int m_groupCount = 0;
    // Per object the values read, sorted byte by byte by narrow name.
    std::map<zel_PropertyObject*, std::vector<zel_Property*>> m_cache;
};
