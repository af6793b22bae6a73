#pragma once
// CatalogSelector: a catalogue that parts are taken from. The connection
// manager asks the registered error manager (selectCatalogObject); a host
// that provides a catalogue gives its error manager the hooks
// (CatalogErrorHooks) over its selector, which answer that question and
// leave everything else to the manager.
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
#include "zel_String.h"

#include <vector>

class zel_PropertyObject;

class CatalogSelector {
public:
    virtual ~CatalogSelector() = default;
    // Fills the new part from the first entry of the pipe specification, of the part's type, that matches
    // one of the queries (tried in order); true when one matched. Nothing is changed otherwise.
    virtual bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                        const vc_String& pipeSpecName) = 0;
    // For each entry of the catalogue and the type code that one of the queries selects (in entry order),
    // one list with a token string "value;column" per requested column the entry has. A catalogue that
    // cannot list answers nothing.
    virtual void query(const zel_String& /*typeCode*/, const vc_String& /*catalogName*/,
                       const vc_Collection<vc_TokenString>& /*queries*/, const vc_TokenString& /*columns*/,
                       std::vector<std::vector<vc_TokenString>>& /*result*/)
    {}
};

// The catalogue hooks of a host's error manager: selectCatalogObject (and
// with it fillFromCatalog) and queryCatalog ask the selector (not owned);
// everything else is the base manager's. A program gives its own manager the
// hooks (CatalogErrorHooks<zel_InfoErrorManager>, say) over the
// installation's catalogue (InstallationCatalogue).
template <class Base>
class CatalogErrorHooks : public Base {
public:
    explicit CatalogErrorHooks(CatalogSelector* selector = nullptr) : m_selector(selector) {}
    void setSelector(CatalogSelector* selector) { m_selector = selector; }
    CatalogSelector* selector() const { return m_selector; }
    bool selectCatalogObject(zel_PropertyObject* object, vc_Collection<vc_TokenString>& queries,
                             const vc_String& pipeSpecName) override
    {
        return m_selector && object && m_selector->select(*object, queries, pipeSpecName);
    }
    void queryCatalog(const zel_String& typeCode, const vc_String& catalogName,
                      const vc_Collection<vc_TokenString>& selections, std::vector<std::vector<vc_TokenString>>& result,
                      const vc_Collection<vc_String>& /*rights1*/, const vc_Collection<vc_String>& /*rights2*/,
                      const zel_UcString& /*userName*/, const vc_String& /*userManagerText*/,
                      const vc_TokenString& /*selectorTokens*/, const vc_String& /*language*/,
                      const vc_TokenString& columns) override
    {
        if (m_selector)
            m_selector->query(typeCode, catalogName, selections, columns, result);
    }

private:
    CatalogSelector* m_selector = nullptr;
};

// The plain error manager with the catalogue hooks.
using CatalogErrorManager = CatalogErrorHooks<zel_ErrorManager>;
