#include "giu_HighlightUtil.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

namespace giu_HighlightUtil_cpp {

// The walk below an object: structure and composite links, downwards.
constexpr const char* kSubtreeSpec = ";SUB;STRUCTURE,COMPOSITE;;;;";

// The lists of one call: the handle texts are deleted when it ends, however it ends.
struct CallLists {
    CallLists() = default;
    CallLists(const CallLists&) = delete;
    CallLists& operator=(const CallLists&) = delete;
    ~CallLists() { clear(); }
    void clear()
    {
        handles.clearAndDestroy();
        cadObjects.clear();
    }
    vc_Collection<zel_UcString> handles;
    vc_Collection<zel_XCadObject> cadObjects;
};

// The object with everything below it.
void subtreeOf(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& objects)
{
    objects.append(object);
    vc_Collection<zel_PropertyObject> below;
    object->collectObjectsBySpec(below, zel_TokenString(kSubtreeSpec, ";"), 0);
    for (uint32_t i = 0; i < below.count(); ++i)
        objects.appendIfAbsent(below.at(i));
}

// Whether the graphic shows its object as text (the reality TEXT of its key).
// Its entry handle is released again whatever happens.
bool isTextGraphic(zel_XObjectGraphic* graphic)
{
    zel_GraphicEntry* entry = graphic->getGraphicEntry();
    struct Release {
        zel_XObjectGraphic* graphic;
        zel_GraphicEntry*& entry;
        ~Release() { graphic->deleteGraphicEntry(entry); }
    } release{graphic, entry};
    return entry != nullptr && entry->graphicKey().getReality() == zel_GraphicKey::Text;
}

}  // namespace giu_HighlightUtil_cpp

void giu_HighlightUtil::collect(const vc_Collection<zel_PropertyObject>& objects, Mode mode,
                                vc_Collection<zel_UcString>& handles, vc_Collection<zel_XCadObject>& cadObjects)
{
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (current == nullptr)
        return;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        vc_Collection<zel_XObjectGraphic> graphics;
        zel_PropertyObject* object = objects.at(i);
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
            graphics.append(graphic);
        else if (auto* plant = dynamic_cast<zel_ObjectWithGraphic*>(object))
            plant->getObjectGraphics(graphics);
        for (uint32_t g = 0; g < graphics.count(); ++g) {
            zel_XObjectGraphic* graphic = graphics.at(g);
            if (graphic == nullptr || graphic->getDrawing() != current)
                continue;
            zel_TokenString words(graphic->getHandles().asChar(), ";");
            if (mode == Mode::Zoom || words.length() != 0)
                cadObjects.append(graphic);
            if (mode == Mode::Highlight) {
                // A text graphic is seen through its property texts; a graphic
                // whose entry or texts cannot be read keeps its own handles.
                try {
                    if (giu_HighlightUtil_cpp::isTextGraphic(graphic)) {
                        vc_Collection<zel_XCadObject> texts;
                        graphic->getPropertyTexts(texts);
                        for (uint32_t t = 0; t < texts.count(); ++t) {
                            zel_XCadObject* text = texts.at(t);
                            if (text->getHandles().length() == 0)
                                continue;
                            words.addWord(text->getHandles());
                            cadObjects.append(text);
                        }
                    }
                } catch (...) {
                }
            }
            const int count = words.wordNumber();
            for (int w = 0; w < count; ++w)
                handles.append(new zel_UcString(words.word(w).asChar()));
        }
    }
}

int giu_HighlightUtil::show(const zel_UcString* prompt, vc_Collection<zel_UcString>& handles,
                            vc_Collection<zel_XCadObject>& cadObjects, bool flag)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return 0;
    const zel_UcString view(kViewName);
    int key = 0;
    // The view changes and the wait happen with the host's interface locked; the lock ends on every way out.
    const zel_HostInterfaceLock locked;
    try {
        host->saveView(view);
        const int marked = host->markObjects(cadObjects);
        key = host->highlightAndWait(prompt, handles, flag);
        host->restoreView(view, key == kKeepViewKey && marked != 2 ? 1 : 0);
    } catch (...) {
        // The host's failure ends the showing; the lock still ends with the scope.
    }
    return key;
}

int giu_HighlightUtil::highlightObjects(const vc_Collection<zel_PropertyObject>& objects, bool flag)
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr)
        return 0;
    giu_HighlightUtil_cpp::CallLists lists;
    collect(objects, Mode::Highlight, lists.handles, lists.cadObjects);
    const zel_UcString prompt(L"");
    return show(&prompt, lists.handles, lists.cadObjects, flag);
}

int giu_HighlightUtil::zoomToObjects(const vc_Collection<zel_PropertyObject>& objects, bool flag)
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr)
        return 0;
    giu_HighlightUtil_cpp::CallLists lists;
    collect(objects, Mode::Zoom, lists.handles, lists.cadObjects);
    show(nullptr, lists.handles, lists.cadObjects, flag);
    return 0;
}

int giu_HighlightUtil::highlightSubtree(zel_PropertyObject* object)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr || object == nullptr)
        return 0;
    host->message(zel_UcString(zel_LangInterface::langStr(vc_String(L"TEXT_WAITFORSPACE")).asWChar()));
    vc_Collection<zel_PropertyObject> objects;
    giu_HighlightUtil_cpp::subtreeOf(object, objects);
    return highlightObjects(objects, false);
}

bool giu_HighlightUtil::collectHandles(zel_PropertyObject* object, vc_Collection<zel_UcString>& handles,
                                       vc_Collection<zel_XCadObject>& cadObjects)
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr || object == nullptr)
        return false;
    vc_Collection<zel_PropertyObject> objects;
    giu_HighlightUtil_cpp::subtreeOf(object, objects);
    collect(objects, Mode::Zoom, handles, cadObjects);
    return true;
}

bool giu_HighlightUtil::collectHandlesOfAll(const vc_Collection<zel_PropertyObject>& objects,
                                            vc_Collection<zel_UcString>& handles,
                                            vc_Collection<zel_XCadObject>& cadObjects)
{
    handles.clearAndDestroy();
    cadObjects.clear();
    for (uint32_t i = 0; i < objects.count(); ++i)
        collectHandles(objects.at(i), handles, cadObjects);
    return true;
}
