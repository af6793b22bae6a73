#include "zel_Generate3DCmd.h"

#include "cm_DrawingOpener.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

zel_Generate3DCmd::zel_Generate3DCmd(const zel_Generate3DCmd& /*other*/) : zel_Command()
{
    reportNotCopyable("zel_Generate3DCmd");
}

zel_Generate3DCmd::~zel_Generate3DCmd() = default;

int zel_Generate3DCmd::step()
{
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    zel_XCadEvent* cad = utility.cadApplication();
    if (cad == nullptr) {
        cm_DrawingOpener::reportError("zel_Generate3DCmd.cpp", __LINE__, L"ERROR_NOCADAPPLICATION");
        return 1;
    }
    if (cad->selectDrawingEntities() == 0)
        return 1;

    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<zel_UcString> classNames;
    zel_UcString className(L"zel_ObjectWithGraphic");
    classNames.append(&className);
    cad->selectedObjectsOfTypes(classNames, objects);

    zel_GraphicKey key;
    vc_Collection<zel_GraphicKey>* keys = utility.entryCollection();
    if (keys != nullptr && keys->count() > 0 && keys->at(0) != nullptr)
        key = *keys->at(0);
    key.set3D(true);

    const zel_Point origin(0.0, 0.0, 0.0);
    const zel_Angle angle(0.0);
    for (uint32_t i = 0; i < objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (object == nullptr || object->findObjectGraphic(key) != nullptr)
            continue;
        zel_GraphicEntry* entry = object->findGraphicEntry(key, true);
        if (entry == nullptr)
            continue;
        object->insertGraphic(entry, &origin, 1.0, 1.0, &angle);
        zel_GraphicEntry::deleteEntry(&entry);
    }
    cad->generationFinished();
    return 1;
}
