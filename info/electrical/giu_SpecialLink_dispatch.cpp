// The recognition of special links, their dispatch to the handlers, and the
// general link with the question whether to migrate the child's sub objects
// or to link the child itself.

#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "PClass.h"
#include "kit.h"
#include "mfc_infoDialog.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <cstring>
#include <initializer_list>

namespace giu_speciallink_dispatch {

using giu_speciallink::isAnyOf;
using giu_speciallink::objectManager;

bool sameType(zel_PropertyObject* a, zel_PropertyObject* b)
{
    return std::strcmp(a->type().asChar(), b->type().asChar()) == 0;
}

bool isDocumentLike(zel_PropertyObject* object)
{
    return isAnyOf(object, {"VCS-DGRP", "ZEL-RDOC", "VCS-REVI", "ZEL-REPO", "CadDrawing"});
}

// The wait cursor with the mouse captured, through the kit's notifier.
void beginWait()
{
    VNotifier::instance().beginBusy();
}

void endWait()
{
    VNotifier::instance().endBusy();
}

// The direct sub objects over the link kinds, of any type.
void subObjects(zel_PropertyObject* object, int kinds, vc_Collection<zel_PropertyObject>& result)
{
    object->collectSubObjectsBySpec(result, kinds, zel_TokenString("", ","), zel_TokenString("", ","));
}

// "REMOVEMAJORS" is 1: the cable set dissolves its intermediate owners.
bool removesMajors(zel_PropertyObject* cableSet)
{
    zel_OwnedProperty value(cableSet, zel_UcString(L"REMOVEMAJORS"));
    if (!value)
        return false;
    const bool on = value->intValue() == 1;
    return on;
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

}  // namespace giu_speciallink_dispatch

bool giu_SpecialLink::isDevice(zel_PropertyObject* object)
{
    return giu_speciallink_dispatch::isAnyOf(object, {"ZEL-LOAD", "ZEL-DEVC", "ZEL-ISWT", "ZEL-ILLU", "ZEL-SOCK",
                                                      "ZEL-SWIT", "ZEL-OUTL", "ZEL-GENR", "ZEL-RECT", "ZEL-SIGN",
                                                      "ZEL-INDI", "ZEL-MOTR", "ZEL-TRNS", "ZEL-RESI", "VCE-FVAL"});
}

bool giu_SpecialLink::isSpecialLink(zel_PropertyObject* owner, zel_PropertyObject* child)
{
    using namespace giu_speciallink_dispatch;
    if (owner == nullptr || child == nullptr)
        return false;
    ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr || users->mayLink(owner->type()) == 0)
        return false;
    if (typeIs(child, "ZEL-CSET") && (typeIs(owner, "VCE-SGRP") || isDevice(owner) || typeIs(owner, "VCE-ERTH")))
        return true;
    if (typeIs(child, "ZEL-TROW") && isAnyOf(owner, {"ZEL-TROW", "ZEL-AREA"}))
        return true;
    if (typeIs(child, "ZEL-PCIR") && isAnyOf(owner, {"ZEL-CABI", "VCS-AKSF"}))
        return true;
    if ((typeIs(child, "VCS-SPCE") && typeIs(owner, "VCS-SPCE")) || isAnyOf(child, {"VCS-DB", "VCS-DBGP", "VCS-NODE"}))
        return false;
    if (sameType(owner, child)) {
        if (isDocumentLike(child)) {
            zel_ObjectManager* objects = objectManager();
            return objects != nullptr && objects->mayLink(owner, child) != 0;
        }
        return !typeIs(child, "Project");
    }
    if (typeIs(child, "ZEL-CSET"))
        return removesMajors(child);
    return false;
}

void giu_SpecialLink::linkSpecial(zel_PropertyObject* owner, zel_PropertyObject* child)
{
    using namespace giu_speciallink_dispatch;
    // Every special link is made through the object manager: without it
    // nothing may be linked.
    if (owner == nullptr || child == nullptr || objectManager() == nullptr)
        return;
    beginWait();
    const bool cableSet = typeIs(child, "ZEL-CSET");
    if (cableSet && typeIs(owner, "VCE-SGRP"))
        assignCableSetToSignalGroup(owner, child);
    if (cableSet && isDevice(owner))
        assignCableSetToDevice(owner, child);
    if (cableSet && typeIs(owner, "VCE-ERTH"))
        assignCableSetToEarth(owner, child);
    else if (typeIs(child, "ZEL-TROW") && typeIs(owner, "ZEL-TROW"))
        assignTerminalRowToRow(owner, child);
    else if (typeIs(child, "ZEL-TROW") && typeIs(owner, "ZEL-AREA"))
        assignTerminalRowToArea(owner, child);
    else if (typeIs(child, "ZEL-PCIR") && typeIs(owner, "ZEL-CABI"))
        assignCircuitToCabinet(owner, child);
    else if (typeIs(child, "ZEL-PCIR") && typeIs(owner, "VCS-AKSF"))
        assignCircuitToAksObject(owner, child);
    else if (sameType(owner, child))
        linkOrMigrate(owner, child);
    else if (cableSet)
        linkCableSet(owner, child);
    endWait();
}

void giu_SpecialLink::linkOrMigrate(zel_PropertyObject* owner, zel_PropertyObject* child)
{
    using namespace giu_speciallink_dispatch;
    if (owner == nullptr || child == nullptr || objectManager() == nullptr)
        return;
    // The caller may have set the wait cursor: a question must be answerable.
    endWait();
    vc_Collection<zel_PropertyObject> subs;
    if (!owner->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
        subObjects(child, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, subs);
    if (subs.count() == 0) {
        beginWait();
        if (const int kind = objectManager()->mayLink(owner, child))
            owner->addSubObject(child, kind);
        endWait();
        return;
    }

    enum class Answer { Migrate, Link, Cancel };
    Answer answer = Answer::Cancel;
    if (isAnyOf(child, {"VCS-DGRP", "ZEL-RDOC", "VCS-REVI", "ZEL-REPO", "CadDrawing", "VCS-DB", "VCS-DBGP"}) ||
        (child->kindCode() != 1 && !sameType(owner, child))) {
        answer = Answer::Link;
    } else {
        zel_UpdateManagerInfo::instance()->flushPending();
        if (objectManager()->mayLink(owner, child) != 0) {
            const int pressed =
                mfc_infoDialog(5, text(L"TEXT_QUESTION").asWChar(), text(L"TEXT_QUESTIONSHEET").asWChar(),
                               text(L"Q1001_MIGRATE_OR_LINK").asWChar(), text(L"TEXT_MIGRATE").asWChar(),
                               text(L"TEXT_LINK").asWChar(), text(L"TEXT_CANCEL").asWChar(), 5);
            answer = pressed == 1004 ? Answer::Migrate : pressed == 1005 ? Answer::Link : Answer::Cancel;
        } else {
            const int pressed = mfc_infoDialog(4, text(L"TEXT_QUESTION").asWChar(),
                                               text(L"TEXT_QUESTIONSHEET").asWChar(), text(L"Q1003_MIGRATE").asWChar(),
                                               text(L"TEXT_MIGRATE").asWChar(), text(L"TEXT_CANCEL").asWChar(), L"", 5);
            answer = pressed == 1004 ? Answer::Migrate : Answer::Cancel;
        }
    }

    beginWait();
    if (answer == Answer::Migrate) {
        // The child itself stays where it is; its structure sub objects go
        // first, then its composite ones, each when it may go under the owner.
        for (const int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            zel_ObjectManager* objects = objectManager();
            if (objects == nullptr)
                break;
            vc_Collection<zel_PropertyObject> moving;
            subObjects(child, kind, moving);
            for (std::uint32_t i = 0; i < moving.count(); ++i) {
                zel_PropertyObject* sub = moving.at(i);
                // A special link still goes through the object manager's
                // rules: it may not override write protection or a refusal.
                if (objects->mayLink(owner, sub) > 0)
                    owner->addSubObject(sub, kind);
            }
        }
    } else if (answer == Answer::Link) {
        if (const int kind = objectManager()->mayLink(owner, child))
            owner->addSubObject(child, kind);
    }
    endWait();
}
