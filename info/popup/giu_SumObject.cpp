#include "giu_SumObject.h"
#include "giu_PopupCommands_frame.h"

#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>

namespace giu_SumObject_cpp {

constexpr std::uint32_t kErrorIcon = 16;

// An error box titled "TITLE_ERROR": the main view's, else the layer's own.
// The language text is an argument, never the format.
void errorBox(const vc_String& text)
{
    const vc_String caption = zel_LangInterface::langStr(vc_String(L"TITLE_ERROR"));
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (zel_InfoManager* view = gui.mainView()) {
        view->errorBoxCaption(caption.asWChar(), L"%s", text.asWChar());
        return;
    }
    VWindow* parent = gui.dialogParent();
    ui::Core::instance().messageBox(parent != nullptr ? parent->handle() : 0, text.wstr(), caption.wstr(), kErrorIcon);
}

void errorBoxOf(const wchar_t* key)
{
    errorBox(zel_LangInterface::langStr(vc_String(key)));
}

}  // namespace giu_SumObject_cpp

void giu_explodeSumObject(zel_PropertyObject* sum)
{
    using namespace giu_SumObject_cpp;
    if (sum == nullptr)
        return;
    // getProperty hands out new values: only their presence and the
    // quantity's number are needed.
    zel_OwnedProperty quantity(sum, zel_UcString(L"SUMOBJECT_QUANTITY"));
    zel_OwnedProperty type(sum, zel_UcString(L"SUMOBJECT_TYPE"));
    const bool bothSet = quantity.get() != nullptr && type.get() != nullptr;
    const long wanted = quantity.get() != nullptr ? static_cast<long>(quantity->intValue()) : 0;
    quantity.reset();
    type.reset();
    if (!bothSet) {
        errorBoxOf(L"ERROR_PROPNOTSET");
        return;
    }
    // Without an object manager the user is told that, not of the model.
    zel_ObjectManager* objects = giu_sessionObjectManager();
    if (objects == nullptr)
        return;
    const zel_UcString modelName(sum->getPropertyValue(L"SUMOBJECT_TYPE").asWChar());
    zel_WorldObject* model = dynamic_cast<zel_WorldObject*>(objects->findObjectByName(modelName));
    if (model == nullptr) {
        errorBoxOf(L"INFO_NODEFOBJ");
        return;
    }
    // Only the sub objects of the model's type count against the quantity:
    // the type goes in both lists, as a world object filters by the second.
    vc_Collection<zel_PropertyObject> present;
    const zel_TokenString modelType(model->type().asChar(), ";");
    sum->collectSubObjectsBySpec(present, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, modelType, modelType);
    const long missing = wanted - static_cast<long>(present.count());
    if (missing <= 0)
        return;
    if (missing > kMaxSumObjectCopies) {
        errorBox(zel_LangInterface::langStr(vc_String(L"ERROR_SUMOBJ_TOOMANY")) + L" (" +
                 vc_String(std::to_wstring(missing)) + L" > " + vc_String(std::to_wstring(kMaxSumObjectCopies)) + L")");
        return;
    }
    // The copies are new objects of the model's type: the right the object
    // manager asks before it makes one.
    if (!giu_mayCreateOrSay(model->type()))
        return;
    int linkKind = objects->mayLink(sum, model);
    if (linkKind == 0)
        linkKind = ow_LinkKind::STRUCTURE;
    zel_ObjectCopier copier;
    for (long i = 0; i < missing; ++i) {
        zel_WorldObject* copy = copier.copyObject(model, false, vc_String());
        if (copy != nullptr)
            sum->addSubObject(copy, linkKind);
    }
}
