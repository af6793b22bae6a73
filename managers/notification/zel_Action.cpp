// zel_Action: the stored change notice, its construction and its stored
// layout (source unit "OACTION" in error reports).

#include "zel_Action.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_XObjectGraphic.h"

#include <cstdlib>
#include <string>

using namespace zel_schema;

namespace {

const char* const kActionUnit = "OACTION";

}  // namespace

bool zel_Action::constructed()
{
    if (vpp_o_during_scap_p())
        return false;
    PClassObject<zel_Action>::Pointer()->vppConstruct(this);
    return true;
}

void zel_Action::setFirst(zel_PropertyObject* object)
{
    pObj1 = object;
    if (object)
        pLoid = getDatabaseMgr()->getDatabase()->loidText(object);
}

zel_Action::zel_Action() : pActType(0)
{
    constructed();
}

zel_Action::zel_Action(const zel_Action& other) : zel_PersistentObject(), pActType(0)
{
    if (!constructed())
        return;
    pActType = other.pActType;
    pAction = other.pAction;
    pLoid = other.pLoid;
    pObj1 = other.pObj1;
    pObj2 = other.pObj2;
}

zel_Action::zel_Action(int32_t kind) : pActType(0)
{
    if (constructed())
        pActType = kind;
}

zel_Action::zel_Action(int32_t kind, zel_PropertyObject* object) : pActType(0)
{
    if (!constructed())
        return;
    pActType = kind;
    setFirst(object);
    if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
        pAction = graphic->getHandles();
}

zel_Action::zel_Action(int32_t kind, const zel_String& loidText) : pActType(0)
{
    if (!constructed())
        return;
    pActType = kind;
    pLoid = loidText;
}

zel_Action::zel_Action(int32_t kind, zel_PropertyObject* first, zel_PropertyObject* second) : pActType(0)
{
    if (!constructed())
        return;
    pActType = kind;
    if (!isLink())
        return;
    setFirst(first);
    pObj2 = second;
}

zel_Action::zel_Action(int32_t kind, zel_PropertyObject* object, const zel_String& text) : pActType(0)
{
    if (!constructed())
        return;
    pActType = kind;
    if (kind != Text)
        return;
    setFirst(object);
    pAction = text;
}

zel_Action::zel_Action(int32_t kind, zel_PropertyObject* object, const zel_String& name, const zel_String& firstValue,
                       const zel_String& secondValue)
    : pActType(0)
{
    if (!constructed())
        return;
    pActType = kind;
    if (kind != Change)
        return;
    setFirst(object);
    zel_TokenString words("", ";");
    words.addWord(name);
    words.addWord(firstValue);
    words.addWord(secondValue);
    pAction = words;
}

void zel_Action::setActionNumber(int32_t number)
{
    if (!prepareChange())
        return;
    pAction = zel_String(std::to_string(number).c_str());
}

int32_t zel_Action::actionNumber() const
{
    const char* text = pAction.asChar();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end == text ? 0 : static_cast<int32_t>(value);
}

zel_PropertyObject* zel_Action::object1()
{
    if (pActType == NoObject)
        return nullptr;
    try {
        if (pObj1.is_deleted()) {
            pObj1.clear();
            return nullptr;
        }
        return pObj1.get();
    } catch (...) {
        pObj1.clear();
        reportCaughtException(kActionUnit, 402);
        return nullptr;
    }
}

zel_PropertyObject* zel_Action::object2()
{
    try {
        return pObj2.get();
    } catch (...) {
        pObj2.clear();
        reportCaughtException(kActionUnit, 475);
        return nullptr;
    }
}

zel_Action::zel_Action(_V_ACT* act) : zel_PersistentObject(act), pAction(act), pLoid(act), pObj1(act), pObj2(act) {}

zel_Action::~zel_Action() noexcept(false) {}

int zel_Action::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Action> p(obj);
    zel_Action* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Action>::Pointer(), 11);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pActType, "pActType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pAction, "pAction");
    if (rc == 0)
        rc = describeString(ctx, s, s->pLoid, "pLoid");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObj1, "pObj1", 8, 1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObj2, "pObj2", 8, 1, "zel_PropertyObject");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_Action, 36)
