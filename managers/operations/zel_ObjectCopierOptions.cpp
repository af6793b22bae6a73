// Source unit UCOPYOBJ: the copy options carried out on copies, the
// automatic-merge id and the revision objects taken out of lists.

#include "zel_ObjectCopier.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_LockObject.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "win_guid.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

namespace {

constexpr const char kCopyOptionsUnit[] = "UCOPYOBJ";

// The title block's check, approval, state, issue and revision fields.
constexpr const wchar_t* kTitleStates[] = {L"CHECKED",     L"CHECK_DATE",  L"APPROVED",   L"APPR_DATE",  L"STDCHECKED",
                                           L"STDCHK_DATE", L"STATE",       L"STATE_USER", L"STATE_DATE", L"ISSUED",
                                           L"ISSUED_USER", L"ISSUED_DATE", L"REVISION"};

vc_TokenString optionWords(const vc_String& options)
{
    return vc_TokenString(options, vc_String(L";"));
}

// The value becomes the empty text and is stored; nothing when the object lacks the property.
void clearProperty(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return;
    value->setValue(L"");
    object->setProperty(value.get(), true);
}

// Back to the definition's standard value; nothing when the object lacks the property.
void resetToStandard(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return;
    object->resetProperty(value.get());
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    return true;
}

// Renews a stamp with the transfer-run bit cleared for the time of the call.
template <class Stamp>
void renewStamp(zel_PropertyObject* object, Stamp stamp)
{
    auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!withGraphic)
        return;
    ow_KernelState& state = ow_KernelState::instance();
    const bool transfer = state.isTransferRun();
    state.setTransferRun(false);
    try {
        stamp(withGraphic);
    } catch (...) {
        state.setTransferRun(transfer);
        throw;
    }
    state.setTransferRun(transfer);
}

// Whether the option word names the object as a revision object.
bool isRevisionObject(zel_PropertyObject* object, const vc_String& word)
{
    if (!object)
        return false;
    if (word.wstr() == L"resetObjectRevision")
        return typeIs(object, "VCS-OREV");
    if (word.wstr() == L"resetDocumentRevision") {
        if (typeIs(object, "VCS-REVI") || typeIs(object, "QBR-IREV"))
            return true;
        const int kind = object->kindCode();
        return (kind == 8 || kind == 5) && !object->getPropertyValue(L"VODUZU-REVISION").isEmpty();
    }
    return false;
}

bool namedAsRevision(zel_PropertyObject* object, const vc_TokenString& words)
{
    for (int w = 0; w < words.wordNumber(); ++w)
        if (isRevisionObject(object, words.word(w)))
            return true;
    return false;
}

}  // namespace

void zel_ObjectCopier::applyResetOptions(zel_PropertyObject* copy, const vc_String& options)
{
    if (!copy || dynamic_cast<ow_LockObject*>(copy) || dynamic_cast<zel_PropertyFormat*>(copy))
        return;
    const vc_TokenString words = optionWords(options);
    for (int w = 0; w < words.wordNumber(); ++w) {
        const std::wstring word = words.word(w).wstr();
        ow_model::guardAccess(copy, kCopyOptionsUnit, __LINE__, [&] {
            if (word == L"resetVisibility") {
                if (!hasProperty(copy, L"P_acl")) {
                    copy->setPropertyText(vc_String(L"P_acl"), vc_String(L""), false);
                } else if (!typeIs(copy, "VCS-DGRP")) {
                    clearProperty(copy, L"P_acl");
                } else {
                    resetToStandard(copy, L"P_acl");
                    resetToStandard(copy, L"P_aclsid");
                }
            } else if (word == L"resetObjectRevision") {
                if (dynamic_cast<ow_Document*>(copy))
                    return;
                clearProperty(copy, L"REVISION");
                clearProperty(copy, L"P_revisioncomment");
                resetToStandard(copy, L"P_lastobjrevisionuser");
                resetToStandard(copy, L"P_lastobjrevisiondate");
            } else if (word == L"resetDocumentRevision") {
                if (auto* document = dynamic_cast<ow_Document*>(copy)) {
                    clearProperty(copy, L"REVISION");
                    clearProperty(copy, L"P_revisioncomment");
                    // The document's own check, approval, state and issue fields.
                    document->resetApprovalProperties();
                } else if (dynamic_cast<zel_ObjectWithGraphic*>(copy)) {
                    clearProperty(copy, L"VODUZU-REVISION");
                } else if (typeIs(copy, "VCS-TITL")) {
                    resetTitleStates(copy);
                }
            } else if (word == L"resetCreator") {
                renewStamp(copy, [](zel_ObjectWithGraphic* object) { object->stampUpdate(true); });
            } else if (word == L"resetCreatorAndCreationTime") {
                renewStamp(copy, [](zel_ObjectWithGraphic* object) { object->stampCreation(true); });
            }
        });
    }
}

void zel_ObjectCopier::resetTitleStates(zel_PropertyObject* object)
{
    if (!object)
        return;
    for (const wchar_t* name : kTitleStates)
        clearProperty(object, name);
}

void zel_ObjectCopier::applyAutoMerge(zel_PropertyObject* object, const vc_String& options)
{
    if (!object)
        return;
    const vc_TokenString words = optionWords(options);
    for (int w = 0; w < words.wordNumber(); ++w) {
        if (words.word(w).wstr() != L"enableAutoMerge")
            continue;
        ow_model::guardAccess(object, kCopyOptionsUnit, __LINE__, [&] { object->ensureAutoMergeMark(); });
    }
}

void zel_ObjectCopier::removeRevisionObjects(vc_Collection<zel_PropertyObject>& objects, const vc_String& options)
{
    const vc_TokenString words = optionWords(options);
    if (words.wordNumber() == 0)
        return;
    for (std::uint32_t i = objects.count(); i-- > 0;)
        if (namedAsRevision(objects.at(i), words))
            objects.removeAt(i);
}

void zel_ObjectCopier::deleteRevisionCopies(vc_Collection<zel_PersistentObject>& copies, const vc_String& options)
{
    const vc_TokenString words = optionWords(options);
    if (words.wordNumber() == 0)
        return;
    for (std::uint32_t i = copies.count(); i-- > 0;) {
        auto* revision = dynamic_cast<zel_PropertyObject*>(copies.at(i));
        if (!revision || !namedAsRevision(revision, words))
            continue;
        vc_Collection<zel_PropertyObject> subs;
        ow_model::guardAccess(revision, kCopyOptionsUnit, __LINE__, [&] {
            revision->collectSubObjects(subs, 255, zel_TypeNumberList(), zel_TypeNumberList());
        });
        copies.removeAt(i);
        // Its sub objects leave the list wherever they stand; the walk goes on
        // with the next entry not yet examined.
        for (std::uint32_t s = 0; s < subs.count(); ++s) {
            const std::int32_t at = copies.indexOf(subs.at(s));
            if (at < 0)
                continue;
            copies.removeAt(std::uint32_t(at));
            if (std::uint32_t(at) < i)
                --i;
        }
        try {
            delete revision;
        } catch (...) {
            // The revision copy stays; it is out of the list all the same.
        }
    }
}

// --- the copy switches of one copy ----------------------------------------------------------------------------

zel_CopySwitchScope::zel_CopySwitchScope()
    : m_entityCopy(ow_UtilityContext::instance().copyEntitiesWithObjects()),
      m_textCopy(ow_UtilityContext::instance().isSubObjectCopyEnabled()),
      m_skipMode(ow_KernelState::instance().skipMadeByMode())
{}

zel_CopySwitchScope::~zel_CopySwitchScope()
{
    ow_UtilityContext::instance().setCopyEntitiesWithObjects(m_entityCopy);
    ow_UtilityContext::instance().setSubObjectCopyEnabled(m_textCopy);
    ow_KernelState::instance().setSkipMadeByMode(m_skipMode);
}

void zel_CopySwitchScope::entityCopyOff()
{
    ow_UtilityContext::instance().setCopyEntitiesWithObjects(0);
}

void zel_CopySwitchScope::textCopyOff()
{
    ow_UtilityContext::instance().setSubObjectCopyEnabled(0);
}

void zel_CopySwitchScope::skipMadeByObjects()
{
    bool drawing3d = false;
    if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing())
        ow_model::guardAccess(drawing, "OBJCOPY", __LINE__, [&] { drawing3d = drawing->has3dGraphicKey(); });
    ow_KernelState::instance().setSkipMadeByMode(drawing3d ? 2 : 1);
}
