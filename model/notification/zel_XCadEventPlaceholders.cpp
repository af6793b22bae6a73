// zel_XCadEvent: the placeholders that tie a drawing file to its drawing
// object and project database (source unit "XCADEVN" in error reports). The
// host keeps named values in two stores inside the drawing: "$ZEL_" names in
// the first, "$QBR_" names in the second; a side file "<drawing>.ddf" (or
// the drawing's name with ".ddf" for its extension), section "VSKR", keys
// "LOID" and "DB", takes precedence when reading. Drawing 0 is the host's
// current drawing.

#include "zel_XCadEvent.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorReport.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cwctype>
#include <string>

namespace {

const wchar_t* const kApplicationName = L"$VOSKARE_APPLICATION_ID";
const wchar_t* const kApplicationValue = L"$VOSKARE_APPLICATION$";
const wchar_t* const kDrawingName = L"$ZEL_CAD_DRAWING_";
const wchar_t* const kDrawingName2 = L"$QBR_CAD_DRAWING_";
const wchar_t* const kDrawingPrefix = L"$ZEL_DWG_LOID:";
const wchar_t* const kDrawingPrefix2 = L"$QBR_DWG_LOID:";
const wchar_t* const kProjectName = L"$ZEL_PROJECT_DB_NAME";
const wchar_t* const kProjectName2 = L"$QBR_PROJECT_DB_NAME";
const wchar_t* const kProjectPrefix = L"$ZEL_PRJ_DB_NAME:";
const wchar_t* const kProjectPrefix2 = L"$QBR_PRJ_DB_NAME:";
constexpr size_t kLoidWidth = 27;
constexpr size_t kNameWidth = 35;
constexpr size_t kSideValueLimit = 199;  // a buffer of 200 characters

// The object id in placeholder form: "X" up to 27 characters, "." as "_".
std::wstring loidPlaceholder(std::wstring text)
{
    if (text.size() < kLoidWidth)
        text.append(kLoidWidth - text.size(), L'X');
    for (wchar_t& c : text)
        if (c == L'.')
            c = L'_';
    return text;
}

std::wstring namePlaceholder(std::wstring name)
{
    if (name.size() < kNameWidth)
        name.append(kNameWidth - name.size(), L'#');
    return name;
}

std::wstring replacePrefix(const std::wstring& value, const std::wstring& from, const std::wstring& to)
{
    return value.compare(0, from.size(), from) == 0 ? to + value.substr(from.size()) : value;
}

// Removes the first occurrence of prefix (the text is used as it is without one).
std::wstring withoutPrefix(const std::wstring& value, const std::wstring& prefix)
{
    const size_t at = value.find(prefix);
    if (at == std::wstring::npos)
        return value;
    return value.substr(0, at) + value.substr(at + prefix.size());
}

// Whether path lies in the project folder: the folder as a whole path part,
// letter case ignored ("/prj2" is not inside "/prj").
bool inProjectFolder(const std::wstring& path)
{
    std::wstring folder = vc_Environment::prjPath().wstr();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    if (folder.empty() || path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const wchar_t a = wchar_t(std::towlower(wint_t(path[i])));
        const wchar_t b = wchar_t(std::towlower(wint_t(folder[i])));
        if (a != b && !(win::IsPathSeparator(a) && win::IsPathSeparator(b)))
            return false;
    }
    return path.size() == folder.size() || win::IsPathSeparator(path[folder.size()]);
}

// The first non-empty value of the key in the side files of the drawing.
std::wstring sideFileValue(const std::wstring& drawingPath, const wchar_t* key)
{
    if (drawingPath.empty())
        return L"";
    std::wstring replaced = drawingPath;
    const size_t slash = replaced.find_last_of(L"\\/");
    const size_t dot = replaced.find_last_of(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        replaced.erase(dot);
    for (const std::wstring& file : {drawingPath + L".ddf", replaced + L".ddf"}) {
        win::Profile profile;
        if (!profile.Load(file))
            continue;
        std::wstring value;
        profile.GetString(L"VSKR", key, value);
        if (value.size() > kSideValueLimit)
            value.resize(kSideValueLimit);
        if (!value.empty())
            return value;
    }
    return L"";
}

}  // namespace

int zel_XCadEvent::writeDrawingPlaceholders(int drawing, const zel_String& loidText)
{
    const std::wstring form = loidPlaceholder(zel_UcString(loidText.asChar()).asWChar());
    setDrawingValue(drawing, zel_UcString(kApplicationName), zel_UcString(kApplicationValue));
    setDrawingValue2(drawing, zel_UcString(kApplicationName), zel_UcString(kApplicationValue));
    setDrawingValue(drawing, zel_UcString(kDrawingName), zel_UcString((kDrawingPrefix + form).c_str()));
    return setDrawingValue2(drawing, zel_UcString(kDrawingName2), zel_UcString((kDrawingPrefix2 + form).c_str()));
}

int zel_XCadEvent::tieCurrentDrawing(int drawing)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!context.currentProject() || !context.currentDrawing())
        return 0;
    return writeDrawingPlaceholders(drawing, getDatabaseMgr()->getDatabase()->loidText(context.currentDrawing()));
}

int zel_XCadEvent::prepareNewDrawing(int drawing)
{
    const std::wstring database = namePlaceholder(L"VOSKARE_DATABASE_NAME");
    setDrawingValue(drawing, zel_UcString(kProjectName), zel_UcString((kProjectPrefix + database).c_str()));
    setDrawingValue2(drawing, zel_UcString(kProjectName2), zel_UcString((kProjectPrefix2 + database).c_str()));
    const std::wstring document = loidPlaceholder(L"VOSKARE_DOCUMENT_ID");
    setDrawingValue(drawing, zel_UcString(kDrawingName), zel_UcString((kDrawingPrefix + document).c_str()));
    setDrawingValue2(drawing, zel_UcString(kDrawingName2), zel_UcString((kDrawingPrefix2 + document).c_str()));
    setDrawingName(drawing, zel_UcString(L"NEW_DRAWING"));
    return 1;
}

int zel_XCadEvent::setProjectDbName(int drawing, const zel_UcString& name, bool force)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!force && (!context.currentProject() || !context.currentDrawing()))
        return 0;
    const std::wstring form = namePlaceholder(name.asWChar());
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (!host)
        return 1;
    host->setDrawingValue(drawing, zel_UcString(kProjectName), zel_UcString((kProjectPrefix + form).c_str()));
    return host->setDrawingValue2(drawing, zel_UcString(kProjectName2), zel_UcString((kProjectPrefix2 + form).c_str()));
}

zel_String zel_XCadEvent::drawingLoid(int drawing)
{
    zel_UcString pathText(L"");
    activeDrawingPath(pathText);
    const std::wstring path = pathText.asWChar();
    // A drawing outside the project folder has no object.
    if (!path.empty() && !inProjectFolder(path))
        return zel_String("");
    const std::wstring side = sideFileValue(path, L"LOID");
    if (!side.empty())
        return zel_String(side.c_str());
    zel_UcString read(L"");
    std::wstring value;
    if (getDrawingValue2(drawing, zel_UcString(kDrawingName2), read) == 1 && read.length() != 0) {
        value = read.asWChar();
        setDrawingValue(drawing, zel_UcString(kDrawingName),
                        zel_UcString(replacePrefix(value, kDrawingPrefix2, kDrawingPrefix).c_str()));
    } else {
        read = zel_UcString(L"");
        if (getDrawingValue(drawing, zel_UcString(kDrawingName), read) != 1)
            return zel_String("");
        value = read.asWChar();
    }
    value = value.substr(0, value.find(L'X'));
    value = withoutPrefix(value, value.find(kDrawingPrefix2) != std::wstring::npos ? kDrawingPrefix2 : kDrawingPrefix);
    for (wchar_t& c : value)
        if (c == L'_')
            c = L'.';
    return zel_String(value.c_str());
}

zel_CadDrawing* zel_XCadEvent::drawingObject(int drawing)
{
    const zel_String loid = drawingLoid(drawing);
    if (loid.length() == 0)
        return nullptr;
    try {
        return dynamic_cast<zel_CadDrawing*>(getDatabaseMgr()->getDatabase()->objectFromLoid(loid));
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, "XCADEVN",
                                  828);
    } catch (...) {
        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, "XCADEVN", 828);
    }
    return nullptr;
}

zel_UcString zel_XCadEvent::drawingProjectDbName(int drawing)
{
    zel_UcString pathText(L"");
    activeDrawingPath(pathText);
    const std::wstring side = sideFileValue(pathText.asWChar(), L"DB");
    if (!side.empty())
        return zel_UcString(side.c_str());
    zel_UcString read(L"");
    std::wstring value;
    if (getDrawingValue2(drawing, zel_UcString(kProjectName2), read) == 1 && read.length() != 0) {
        value = read.asWChar();
        setDrawingValue(drawing, zel_UcString(kProjectName),
                        zel_UcString(replacePrefix(value, kProjectPrefix2, kProjectPrefix).c_str()));
    } else {
        read = zel_UcString(L"");
        if (getDrawingValue(drawing, zel_UcString(kProjectName), read) != 1)
            return zel_UcString(L"");
        value = read.asWChar();
    }
    const bool second = value.find(kProjectPrefix2) != std::wstring::npos;
    if (!second && value.find(kProjectPrefix) == std::wstring::npos)
        return zel_UcString(L"");
    value = value.substr(0, value.find(L'#'));
    value = withoutPrefix(value, second ? kProjectPrefix2 : kProjectPrefix);
    return zel_UcString(value.c_str());
}
