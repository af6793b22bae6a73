// Graphic entries from a catalogue item: the item's entries become shared
// graphic entries of the object's database, remembered by LOID in
// P_articlegraphicentries; pipeline parts get the generic junction graphic.
#include "giu_WorldObjectUtil.h"

#include "QBRDatabaseMgr.h"
#include "giu_WorldObjectUtil_scope.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>

namespace giu_WorldObjectUtil_graphics_cpp {

const wchar_t kNorm[] = L"\u00D6NORM";

// Graphic property of the junction shape, property of the plant object,
// direction (3 both ways, 2 from the graphic into the object).
const char* const kJunctionAssignments[] = {
    "VC3D_JUNCTION_CIRC_DA,DIAMETER_O,3",
    "VC3D_JUNCTION_CIRC_THICKNESS,THICKNESS,3",
    "VC3D_JUNCTION_CIRC_AREA,PAINT,2",
    "VC3D_JUNCTION_CIRC_COTHICKNESS,COLL_THICK,3",
    "VC3D_JUNCTION_CIRC_DH,PARAMETER_DH,3",
    "VC3D_JUNCTION_CIRC_GRIPS,GRIPS,3",
    "VC3D_JUNCTION_CIRC_INAREA,INSU_AREA,2",
    "VC3D_JUNCTION_CIRC_INTERSECTION,INTERSECTION,3",
    "VC3D_JUNCTION_CIRC_INTHICKNESS,INSU_THICK,3",
    "VC3D_JUNCTION_CIRC_LA,PARAMETER_LA,3",
    "VC3D_JUNCTION_CIRC_LC,LENGTH_CAL,2",
    "VC3D_JUNCTION_CIRC_R,PARAMETER_R,3",
    "VC3D_JUNCTION_CIRC_VOLUME,CONTENTS,2",
    "VC3D_JUNCTION_CIRC_W,PARAMETER_W,3",
    "VC3D_JUNCTION_CIRC_WA,PARAMETER_WA,3",
    "VC3D_JUNCTION_CIRC_DH2,PARAMETER_DH2,3",
    "VC3D_JUNCTION_CIRC_DLA,PARAMETER_DLA,3",
    "VC3D_JUNCTION_CIRC_DLE,PARAMETER_DLE,3",
    "VC3D_JUNCTION_CIRC_DCP1X,PARAMETER_DCP1X,3",
    "VC3D_JUNCTION_CIRC_DCP1Y,PARAMETER_DCP1Y,3",
    "VC3D_JUNCTION_CIRC_DCP1Z,PARAMETER_DCP1Z,3",
    "VC3D_JUNCTION_CIRC_DCP2X,PARAMETER_DCP2X,3",
    "VC3D_JUNCTION_CIRC_DCP2Y,PARAMETER_DCP2Y,3",
    "VC3D_JUNCTION_CIRC_DCP2Z,PARAMETER_DCP2Z,3",
    "VC3D_JUNCTION_CIRC_LEN,PARAMETER_LEN,3",
    "VC3D_JUNCTION_CIRC_RADIUS,PARAMETER_RADIUS,3",
    "VC3D_JUNCTION_CIRC_CUTANG,PARAMETER_CUTANG,3",
    "VC3D_JUNCTION_CIRC_REFX,PARAMETER_REFX,3",
    "VC3D_JUNCTION_CIRC_REFY,PARAMETER_REFY,3",
    "VC3D_JUNCTION_CIRC_REFZ,PARAMETER_REFZ,3",
};

const char kUnit[] = "iwoutil";

// The reality keywords a catalogue entry may name.
bool isRealityKeyword(const vc_String& word)
{
    static const wchar_t* const kRealities[] = {L"3D", L"2D", L"SYMBOL", L"TEXT", L"LAYOUT"};
    for (const wchar_t* reality : kRealities)
        if (word == vc_String(reality))
            return true;
    return false;
}

// An entry that the manager could not create, reported as one error line;
// without a registered error manager a temporary one takes the line.
void reportCreateFailure(int line)
{
    std::wstring text = zel_LangInterface::langStr(L"Error on create graphicentry!").wstr();
    text += L"  ( ";
    text += vc_String(kUnit).wstr();
    text += L" / ";
    text += std::to_wstring(line);
    text += L" )";
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.c_str());
}

// Word 9: ":"-separated assignments whose three parts are joined by "." in
// the catalogue and by "," in the graphic entry.
void buildAssignments(const vc_String& word, vc_Collection<vc_TokenString>& assignments)
{
    if (word.isEmpty())
        return;
    const vc_TokenString parts(word, vc_String(L":"));
    for (int i = 0; i < parts.wordNumber(); ++i) {
        auto* assignment = new vc_TokenString(parts.word(i), vc_String(L"."));
        assignment->replaceToken(vc_String(L","));
        assignments.append(assignment);
    }
}

// P_articlegraphicentries of the object becomes the list (also when empty).
void storeEntryList(zel_PropertyObject* object, const std::wstring& loids)
{
    if (zel_OwnedProperty value{object, zel_UcString(L"P_articlegraphicentries")}) {
        value->setValue(loids.c_str());
        object->setProperty(value.get(), true);
        return;
    }
    object->setPropertyText(vc_String(L"P_articlegraphicentries"), vc_String(loids), false);
}

}  // namespace giu_WorldObjectUtil_graphics_cpp

namespace giu_graphics = giu_WorldObjectUtil_graphics_cpp;

const char* const* giu_WorldObjectUtil::junctionAssignments(int& count)
{
    count = int(sizeof(giu_graphics::kJunctionAssignments) / sizeof(giu_graphics::kJunctionAssignments[0]));
    return giu_graphics::kJunctionAssignments;
}

void giu_WorldObjectUtil::takeOverGraphicEntries(zel_PropertyObject* object,
                                                 vc_Collection<vc_Collection<vc_TokenString>>& entries,
                                                 vc_String& firstEntryType)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (graphic == nullptr)
        return;
    giu_DefaultDatabaseScope inObjectDatabase(object->databaseName());
    ow_GraphicEntryManager* manager = object->graphicEntryManager();
    zel_GraphicKey key;
    const zel_GraphicKey symbolKey(zel_UcString(giu_graphics::kNorm), zel_UcString(L"SYMBOL"), zel_String("ZELEPID"));
    std::wstring loids;
    for (std::uint32_t i = 0; i < entries.count(); ++i) {
        vc_Collection<vc_TokenString>* lines = entries.at(i);
        if (lines == nullptr || lines->count() == 0)
            continue;
        // The first line describes the entry; the others are its variant
        // definition. The caller's list is whole again when this step ends.
        vc_TokenString* first = lines->removeAt(0);
        struct PutBack {
            vc_Collection<vc_TokenString>* lines;
            vc_TokenString* first;
            vc_Collection<vc_TokenString> assignments;
            ~PutBack()
            {
                lines->insertAt(0, first);
                assignments.clearAndDestroy();
            }
        } putBack{lines, first, {}};
        if (first == nullptr)
            continue;
        const vc_String reality = first->word(0);
        if (giu_graphics::isRealityKeyword(reality))
            key.setRealityName(zel_UcString(reality.asWChar()));
        key.setViewType(zel_String(first->word(1).asChar()));
        if (i == 0)
            firstEntryType = first->word(10);
        giu_graphics::buildAssignments(first->word(9), putBack.assignments);
        vc_String fileName = first->word(2);
        if (fileName.isEmpty()) {
            zel_GraphicEntry* symbol = graphic->findGraphicEntry(symbolKey, true);
            if (symbol != nullptr) {
                fileName = vc_String(symbol->graphicFileName().asWChar());
                zel_GraphicEntry::deleteEntry(&symbol);
            }
        }
        zel_GraphicEntry made(manager, key, fileName, vc_String(object->type().asChar()), first->word(3),
                              first->word(8), first->word(4).asDouble(), first->word(5).asDouble(),
                              first->word(6).asDouble(), putBack.assignments, *lines, vc_String());
        if (made.entry() == nullptr) {
            giu_graphics::reportCreateFailure(__LINE__);
            continue;
        }
        if (first->word(7).asInt() >= 1)
            made.setDefaultEntry(true, false);
        graphic->addGraphicEntry(&made);
        if (!loids.empty())
            loids += L";";
        loids += vc_String(theDatabase().loidText(made.entry()).asChar()).wstr();
    }
    giu_graphics::storeEntryList(object, loids);
}

void giu_WorldObjectUtil::addJunctionEntry(zel_ObjectWithGraphic* object, const vc_String& firstEntryType)
{
    zel_GraphicEntry* current = object->findGraphicEntryForActiveKeys();
    const bool keepCatalogueEntries = current != nullptr && firstEntryType == vc_String(L"ZEL-POLT");
    if (current != nullptr)
        zel_GraphicEntry::deleteEntry(&current);
    if (keepCatalogueEntries)
        return;
    giu_DefaultDatabaseScope inObjectDatabase(object->databaseName());
    object->removeAllGraphicEntries();
    zel_GraphicKey key;
    key.setRealityName(zel_UcString(L"3D"));
    key.setViewType(zel_String("ZODIDOZO"));
    key.setNormName(zel_UcString(giu_graphics::kNorm));
    vc_Collection<vc_TokenString> assignments;
    int count = 0;
    const char* const* table = junctionAssignments(count);
    for (int i = 0; i < count; ++i) {
        auto* assignment = new vc_TokenString(vc_String(table[i]), vc_String(L","));
        assignments.append(assignment);
    }
    const vc_Collection<vc_TokenString> noVariants;
    zel_GraphicEntry made(object->graphicEntryManager(), key, vc_String(L"\\ZEL-AN\\ZEL-POLT\\polt0001.dwg"),
                          vc_String(L"ZEL-POLT"), vc_String(L"VC3D_JUNCTION_CIRC"), vc_String(), 1.0, 1.0, 1.0,
                          assignments, noVariants, vc_String());
    assignments.clearAndDestroy();
    if (made.entry() == nullptr) {
        giu_graphics::reportCreateFailure(__LINE__);
        return;
    }
    made.setDefaultEntry(true, false);
    object->addGraphicEntry(&made);
}
