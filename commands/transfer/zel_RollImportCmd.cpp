// The roll import: zones, segments and rolls of a roll plan from a ".rg2" file.
#include "zel_RollImportCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_FileReader.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <cwctype>
#include <string>

namespace zel_RollImportCmd_cpp {

std::wstring field(const zel_UcTokenString& line, int number)
{
    if (number > line.wordNumber())
        return std::wstring();
    return line.word(number - 1).asWChar();
}

zel_PropertyObject* create(const std::wstring& type)
{
    // The session's object manager, else the definition database's (then
    // registered: nothing may have needed it yet in this session).
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    if (manager == nullptr || type.empty())
        return nullptr;
    return manager->createObject(type.c_str());
}

// The direct structure sub objects whose type code is one of the types
// (";"); every one for no types.
void subObjects(zel_PropertyObject* parent, const std::wstring& types, vc_Collection<zel_PropertyObject>& out)
{
    vc_Collection<zel_PropertyObject> all;
    parent->collectSubObjects(all, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    const std::wstring wanted = L";" + types + L";";
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        const std::wstring type = vc_String(all.at(i)->type().asChar()).wstr();
        if (types.empty() || wanted.find(L";" + type + L";") != std::wstring::npos)
            out.append(all.at(i));
    }
}

bool has(zel_PropertyObject* object, const wchar_t* name, const std::wstring& value)
{
    zel_OwnedProperty found(object, zel_UcString(name));
    if (!found)
        return false;
    const bool same = std::wstring(found->value().asWChar()) == value;
    return same;
}

void setText(zel_PropertyObject* object, const char* name, const std::wstring& value, bool readOnly = false)
{
    zel_Property property(name, value.c_str(), object);
    property.setReadOnly(readOnly);
    object->setProperty(&property, true);
}

// A missing field leaves the value empty rather than a number 0.
void setMillimetres(zel_PropertyObject* object, const char* name, const std::wstring& value)
{
    if (value.empty()) {
        setText(object, name, value);
        return;
    }
    zel_Property property(name, L"", object);
    property.setMagnitudeValue(zel_Magnitude(zel_UcString(value.c_str()), zel_UcString(L"mm")));
    object->setProperty(&property, true);
}

}  // namespace zel_RollImportCmd_cpp

namespace zri = zel_RollImportCmd_cpp;

int zel_RollImportCmd::step()
{
    switch (stepCount()) {
    case 1:
        return chooseFile();
    case 2:
        return importFile();
    default:
        return 1;
    }
}

int zel_RollImportCmd::chooseFile()
{
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(L"TITLE_SELRG2FILE"),
                                               vc_String(L"*.rg2"), vc_String(L"*.rg2|*.rg2|*.*|*.*||"), path))
        return 1;
    fileName = zel_UcString(path.wstr().c_str());
    return 0;
}

int zel_RollImportCmd::importFile()
{
    if (rollPlan == nullptr)
        return 1;
    zel_FileReader reader(fileName);
    if (!reader.isOpen()) {
        // The user chose the file: a file that cannot be read is told, not
        // passed over as if it held no rolls.
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->errorBoxCaption(
                zel_LangInterface::langStr(L"MENU_IMPORTROLLS").wstr().c_str(), L"%s\n%s",
                zel_MessageArgs::of(zel_LangInterface::langStr(L"ERROR_FILEOPEN"), vc_String(fileName.asWChar())));
        return 1;
    }
    while (!reader.eof()) {
        const wchar_t* text = reader.readLine();
        if (text == nullptr)
            break;
        const zel_UcString line(text);
        if (zel_FileReader::isCommentLine(line))
            continue;
        importLine(zel_UcTokenString(line, L";"));
    }
    return 0;
}

void zel_RollImportCmd::importLine(const zel_UcTokenString& line)
{
    findOrCreateRoll(findOrCreateSegment(findOrCreateZone(rollPlan, line), line), line);
}

zel_PropertyObject* zel_RollImportCmd::findOrCreateZone(zel_PropertyObject* plan, const zel_UcTokenString& line)
{
    if (plan == nullptr)
        return nullptr;
    std::wstring kind = zri::field(line, 1);
    for (wchar_t& c : kind)
        c = static_cast<wchar_t>(std::towupper(c));
    std::wstring type;
    if (kind == L"BIEGEZONE")
        type = L"WUB-BEND";
    else if (kind == L"RICHTZONE")
        type = L"WUB-DIRC";
    vc_Collection<zel_PropertyObject> zones;
    zri::subObjects(plan, type, zones);
    if (zones.count() == 1)
        return zones.at(0);
    if (zones.count() > 1)
        return nullptr;
    zel_PropertyObject* zone = zri::create(type);
    if (zone != nullptr)
        plan->addSubObject(zone, ow_LinkKind::STRUCTURE);
    return zone;
}

zel_PropertyObject* zel_RollImportCmd::findOrCreateSegment(zel_PropertyObject* zone, const zel_UcTokenString& line)
{
    if (zone == nullptr)
        return nullptr;
    const std::wstring number = zri::field(line, 2);
    vc_Collection<zel_PropertyObject> segments;
    zri::subObjects(zone, L"WUB-SEGM", segments);
    for (std::uint32_t i = 0; i < segments.count(); ++i)
        if (zri::has(segments.at(i), L"SEGNR", number))
            return segments.at(i);
    zel_PropertyObject* segment = zri::create(L"WUB-SEGM");
    if (segment == nullptr)
        return nullptr;
    zri::setText(segment, "SEGNR", number);
    zone->addSubObject(segment, ow_LinkKind::STRUCTURE);
    return segment;
}

zel_PropertyObject* zel_RollImportCmd::findOrCreateRoll(zel_PropertyObject* segment, const zel_UcTokenString& line)
{
    if (segment == nullptr)
        return nullptr;
    const std::wstring number = zri::field(line, 3);
    const std::wstring typeCode = zri::field(line, 4);
    const std::wstring rollType = zri::field(line, 5);
    // The roll this file made before: its number and the roll type it wrote,
    // of either type it can have been made with.
    std::wstring types = L"WUB-ROLL";
    if (!typeCode.empty() && typeCode != L"WUB-ROLL" && typeCode.find(L';') == std::wstring::npos)
        types += L";" + typeCode;
    vc_Collection<zel_PropertyObject> rolls;
    zri::subObjects(segment, types, rolls);
    for (std::uint32_t i = 0; i < rolls.count(); ++i)
        if (zri::has(rolls.at(i), L"ROLLSEGNR", number) && zri::has(rolls.at(i), L"ROLLTYPE", rollType))
            return rolls.at(i);
    zel_PropertyObject* roll = zri::create(typeCode);
    if (roll == nullptr)
        roll = zri::create(L"WUB-ROLL");
    if (roll == nullptr)
        return nullptr;
    zri::setText(roll, "ROLLSEGNR", number);
    zri::setText(roll, "ROLLTYPE", rollType);
    zri::setText(roll, "DRIVETYPE", zri::field(line, 6));
    zri::setMillimetres(roll, "DIAMETER", zri::field(line, 7));
    zri::setMillimetres(roll, "POSITION_X", zri::field(line, 8));
    zri::setMillimetres(roll, "POSITION_Y", zri::field(line, 9));
    zri::setText(roll, "POS_INPUT", L"I", true);
    segment->addSubObject(roll, ow_LinkKind::STRUCTURE);
    return roll;
}
