// ow_Document: the texts a document derives from its revisions, and the reset of its approval properties.

#include "ow_Document.h"

#include "vc_Collection.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_TokenString.h"

#include <string>

namespace {

// The approval, state and issue properties a new revision starts without.
constexpr const char* kApprovalProperties[] = {"CHECKED",     "CHECK_DATE",  "APPROVED",   "APPR_DATE",  "STDCHECKED",
                                               "STDCHK_DATE", "STATE",       "STATE_USER", "STATE_DATE", "ISSUED",
                                               "ISSUED_USER", "ISSUED_DATE", "REVISION"};

}  // namespace

void ow_Document::collectRevisions(vc_Collection<zel_PropertyObject>& revisions, bool byCreation)
{
    vc_Collection<zel_PropertyObject> found;
    collectSubObjectsBySpec(found, ow_LinkKind::COMPOSITE, zel_TokenString(zel_String("VCS-REVI"), ";"),
                            zel_TokenString());
    // The walk names the type as a filter; only revisions count, whatever the type manager knows.
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i) && std::string(found.at(i)->type().asChar()) == "VCS-REVI")
            revisions.append(found.at(i));
    zel_ObjectSorter sorter;
    if (byCreation)
        sorter.setCreationTimeOrder();
    else
        sorter.setKeys(zel_TokenString(zel_String("REVISION,DSC"), ","));
    if (revisions.count() > 1)
        sorter.sort(revisions);
}

zel_Property* ow_Document::revisionProperty(const std::wstring& name)
{
    std::wstring value;
    bool known = true;
    if (name == L"OJM_REVISIONTEXT") {
        vc_Collection<zel_PropertyObject> revisions;
        collectRevisions(revisions, false);
        auto line = [&](uint32_t i) {
            zel_PropertyObject* r = revisions.at(i);
            return getPropertyValueOf(r, L"P_lastcomment").wstr() + L"\t" +
                   getPropertyValueOf(r, L"DRAWN_DATE").wstr() + L"\t" + getPropertyValueOf(r, L"SFB_ID").wstr() +
                   L"\t" + getPropertyValueOf(r, L"REVISION").wstr();
        };
        for (uint32_t i = 0; i < revisions.count() && i < 11; ++i) {
            if (i > 0)
                value += L"\n";
            value += line(i);
            if (i + 11 < revisions.count())
                value += L"\t" + line(i + 11);
        }
    } else if (name == L"OJM_LASTUPDATE_DATE" || name == L"OJM_LASTUPDATE_USER") {
        vc_Collection<zel_PropertyObject> revisions;
        collectRevisions(revisions, false);
        const bool date = name == L"OJM_LASTUPDATE_DATE";
        value = revisions.count() > 0 ? getPropertyValueOf(revisions.at(0), date ? L"DRAWN_DATE" : L"DRAWN").wstr()
                                      : getPropertyValueOf(this, date ? L"P_updatedate" : L"P_updateuser").wstr();
    } else if (name == L"P_lastrevision" || name == L"P_lastrevisiondate" || name == L"P_lastrevisiondatetime" ||
               name == L"P_lastrevisionuser") {
        vc_Collection<zel_PropertyObject> revisions;
        collectRevisions(revisions, true);
        if (revisions.count() > 0) {
            zel_PropertyObject* last = revisions.at(revisions.count() - 1);
            value = name == L"P_lastrevision"       ? getPropertyValueOf(last, L"REVISION").wstr()
                    : name == L"P_lastrevisiondate" ? getPropertyValueOf(last, L"P_creationdate").wstr()
                    : name == L"P_lastrevisionuser" ? getPropertyValueOf(last, L"P_creationuser").wstr()
                                                    : getPropertyValueOf(last, L"P_creationdatetime").wstr();
        }
    } else {
        known = false;
    }
    if (!known)
        return nullptr;
    auto* made = new zel_Property(vc_String(name).asChar(), value.c_str(), this);
    made->setReadOnly(true);
    return made;
}

bool ow_Document::resetApprovalProperties()
{
    resetApprovalPropertiesOf(*this);
    return true;
}

void ow_Document::resetApprovalPropertiesOf(zel_PropertyObject& object)
{
    for (const char* name : kApprovalProperties) {
        zel_OwnedProperty value(&object, zel_UcString(vc_String(name).asWChar()));
        if (!value)
            continue;
        value->setValue(L"");
        object.setProperty(value.get(), true);
    }
}
