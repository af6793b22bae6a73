#pragma once
// The records of the neutral database dump: an object's logical object id in
// the source database (vc_DbConvLoid) and one record per object
// (vc_DbObject): the id, two type texts, property entries and link entries.
// The dump gives the entries no meaning; each travels as its text and its
// separator.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>

class vc_DbConvLoid {
public:
    // The first number becomes part3, the second part1; part2 starts at 0.
    vc_DbConvLoid(std::uint32_t first, std::uint32_t second) : part1(second), part3(first) {}
    virtual ~vc_DbConvLoid() = default;
    vc_DbConvLoid(const vc_DbConvLoid&) = default;
    vc_DbConvLoid& operator=(const vc_DbConvLoid&) = default;

    // The three parts in unsigned decimal, part1.part2.part3 (12.0.305).
    void toString(vc_String& text) const;
    // The words of the dotted text, from the first on, become part1, part2
    // and part3; a missing or non-numeric word gives 0, a number beyond 32
    // bits the largest part.
    void fromString(const vc_String& text);
    void getParts(std::uint32_t& third, std::uint32_t& second, std::uint32_t& first) const;
    // Sets part3 from the first argument and part1 from the second.
    void setParts(std::uint32_t third, std::uint32_t first);

    std::uint32_t part1 = 0;
    std::uint32_t part2 = 0;
    std::uint32_t part3 = 0;
};

// One record. It refers to its entries and never deletes them: whoever made
// the entries deletes them. The collection operations copy pointers: the
// target is emptied without deleting and then refers to the source's entries.
class vc_DbObject {
public:
    explicit vc_DbObject(const vc_DbConvLoid& id) : loid(id) {}
    virtual ~vc_DbObject() = default;
    vc_DbObject(const vc_DbObject&) = delete;
    vc_DbObject& operator=(const vc_DbObject&) = delete;

    void setLoid(const vc_DbConvLoid& id) { loid = id; }
    void getLoid(vc_DbConvLoid& id) const { id = loid; }
    void setTypes(const vc_String& first, const vc_String& second);
    void getTypes(vc_String& first, vc_String& second) const;
    void setProps(const vc_Collection<vc_TokenString>& entries) { props = entries; }
    void getProps(vc_Collection<vc_TokenString>& entries) const { entries = props; }
    void setLinks(const vc_Collection<vc_TokenString>& entries) { links = entries; }
    void getLinks(vc_Collection<vc_TokenString>& entries) const { entries = links; }
    void setAll(const vc_DbConvLoid& id, const vc_String& first, const vc_String& second,
                const vc_Collection<vc_TokenString>& properties, const vc_Collection<vc_TokenString>& linkEntries);
    void getAll(vc_DbConvLoid& id, vc_String& first, vc_String& second, vc_Collection<vc_TokenString>& properties,
                vc_Collection<vc_TokenString>& linkEntries) const;

    vc_Collection<vc_TokenString> props;
    vc_Collection<vc_TokenString> links;
    vc_String type2;
    vc_String type1;
    vc_DbConvLoid loid;
};
