#pragma once
// CatalogSelector: a catalogue that parts are taken from. The connection
// manager asks the registered error manager (selectCatalogObject); a host
// that provides a catalogue registers a CatalogErrorManager over its
// selector, which answers that question and leaves everything else to the
// ordinary error manager.
//
// A query is a token string with the separator ";": the words "0" and "1",
// then criteria of three words each: a property name, "=" or "<>", and a
// value (possibly the empty word). A value may list alternatives separated
// by "||"; "=" holds when the entry's value equals one of them, "<>" when it
// equals none. An entry without the property has the empty value.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"

class zel_PropertyObject;

class CatalogSelector {
public:
    virtual ~CatalogSelector() = default;
    // Fills the new part from the first entry of the pipe specification, of the part's type, that matches
    // one of the queries (tried in order); true when one matched. Nothing is changed otherwise.
    virtual bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                        const vc_String& pipeSpecName) = 0;
};

// The error manager of a host with a catalogue: selectCatalogObject asks the selector (not owned).
class CatalogErrorManager : public zel_ErrorManager {
public:
    explicit CatalogErrorManager(CatalogSelector* selector = nullptr) : m_selector(selector) {}
    void setSelector(CatalogSelector* selector) { m_selector = selector; }
    CatalogSelector* selector() const { return m_selector; }
    bool selectCatalogObject(zel_PropertyObject* object, vc_Collection<vc_TokenString>& queries,
                             const vc_String& pipeSpecName) override
    {
        return m_selector && object && m_selector->select(*object, queries, pipeSpecName);
    }

private:
    CatalogSelector* m_selector = nullptr;
};
