// ow_Document: the template a document was made from ("VIEWTYPE": the template's path relative to the report
// folder, ":" and its identifier), found again after its folder moved, and the property values it hands on.
//
// The report folder is the configuration variable REPORT_PATH. A template path read from "VIEWTYPE" or the
// folder map "report.tpm" is followed only inside the report folder (docs/paths.md).

#include "ow_Document.h"

#include "vc_Collection.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

namespace {

std::wstring reportFolder()
{
    std::wstring folder = settings::ReportPath.text().wstr();
    while (folder.size() > 1 && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

bool hasTemplateExtension(const std::wstring& path)
{
    return win::EqualsNoCase(win::SplitPath(path).ext, L".tpl");
}

// Whether the template lies inside the report folder once ".." is resolved and the disk has followed its
// links: a stored path that begins with the report folder may still climb out of it, and a "start.tpl"
// below it may be a link to elsewhere.
bool insideReportFolder(const std::wstring& report, const std::wstring& path)
{
    return !report.empty() && win::IsInsideFolder(report, path);
}

// The lines of a text file (UTF-8 or the ANSI code page, as vc_String reads narrow text); false when it
// cannot be read.
// The lines of a template or of the folder map, read by the base library's
// text reader (narrow, UTF-8 or UTF-16 with its mark).
bool readLines(const std::wstring& path, std::vector<std::wstring>& lines)
{
    vc_FileReader reader;
    if (!reader.open(vc_String(path.c_str())))
        return false;
    while (!reader.eof())
        lines.push_back(reader.getLine().wstr());
    return !reader.failed();
}

bool keyIs(const std::wstring& line, const wchar_t* key)
{
    const std::wstring k(key);
    return line.size() > k.size() && win::EqualsNoCase(std::wstring_view(line).substr(0, k.size()), k) &&
           line[k.size()] == L'=';
}

// Every "start.tpl" below the folder, links to folders not entered.
void collectTemplates(const std::wstring& folder, std::vector<std::wstring>& found, int depth = 0)
{
    if (depth > 64)
        return;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*"))) {
        const std::wstring path = win::JoinPath(folder, entry.name);
        if (entry.isDirectory) {
            if (!entry.isSymbolicLink)
                collectTemplates(path, found, depth + 1);
        } else if (win::EqualsNoCase(entry.name, L"start.tpl")) {
            found.push_back(path);
        }
    }
}

}  // namespace

bool ow_Document::isDrawingDocument() const
{
    return std::string(pType.asChar()) == "CadDrawing";
}

bool ow_Document::readTemplateGuid(const zel_UcString& templatePath, zel_UcString& guid)
{
    const std::wstring path = templatePath.asWChar();
    std::vector<std::wstring> lines;
    if (isDrawingDocument() || !hasTemplateExtension(path) || !readLines(path, lines))
        return false;
    for (const std::wstring& line : lines) {
        if (!keyIs(line, L"APP_GUID"))
            continue;
        const std::wstring value = line.substr(9);
        const std::wstring id = value.substr(0, value.find(L'='));
        guid = zel_UcString(id.c_str());
        return !id.empty();
    }
    return false;
}

bool ow_Document::setTemplateViewType(const zel_UcString& templatePath)
{
    if (isDrawingDocument())
        return false;
    const std::wstring path = templatePath.asWChar();
    const std::wstring report = reportFolder();
    std::wstring value = path;
    if (!report.empty() && vc_startsWithNoCase(path, report) && path.size() > report.size() &&
        win::IsPathSeparator(path[report.size()]))
        value = L"\\" + path.substr(report.size() + 1);
    zel_UcString guid;
    if (readTemplateGuid(templatePath, guid))
        value += L":" + std::wstring(guid.asWChar());
    if (zel_OwnedProperty viewType{this, zel_UcString(L"VIEWTYPE")}) {
        viewType->setValue(value.c_str());
        setProperty(viewType.get(), true);
    } else {
        zel_Property made("VIEWTYPE", value.c_str(), this);
        setPropertyFrom(&made);
    }
    return true;
}

bool ow_Document::getTemplateGuid(zel_UcString& guid)
{
    if (isDrawingDocument())
        return false;
    const std::wstring viewType = getPropertyValue(L"VIEWTYPE").wstr();
    const std::vector<std::wstring> words = vc_split(viewType, L':');
    std::wstring id;
    if (words.size() == 3)
        id = words[2];
    else if (words.size() == 2 && (reportFolder().empty() || !vc_startsWithNoCase(viewType, reportFolder())))
        id = words[1];
    else if (words.size() > 3)
        id = words[1];
    guid = zel_UcString(id.c_str());
    return !id.empty();
}

bool ow_Document::findTemplateByGuid(const zel_UcString& guid, zel_UcString& templatePath)
{
    const std::wstring report = reportFolder();
    if (isDrawingDocument() || report.empty() || guid.length() == 0)
        return false;
    std::vector<std::wstring> templates;
    collectTemplates(report, templates);
    int matches = 0;
    std::wstring last;
    for (const std::wstring& candidate : templates) {
        zel_UcString id;
        if (insideReportFolder(report, candidate) && readTemplateGuid(zel_UcString(candidate.c_str()), id) &&
            std::wstring(id.asWChar()) == guid.asWChar()) {
            ++matches;
            last = candidate;
        }
    }
    if (matches != 1)
        return false;
    templatePath = zel_UcString(last.c_str());
    return true;
}

bool ow_Document::resolveTemplatePath(zel_UcString& templatePath, bool checkGuid)
{
    if (isDrawingDocument())
        return false;
    const std::wstring report = reportFolder();
    const std::wstring viewType = getPropertyValue(L"VIEWTYPE").wstr();
    const std::vector<std::wstring> words = vc_split(viewType, L':');
    std::wstring path;
    std::wstring id;
    if (words.size() == 2 && !report.empty() && vc_startsWithNoCase(viewType, report)) {
        if (!insideReportFolder(report, viewType))
            return false;
        templatePath = zel_UcString(viewType.c_str());
        return true;
    }
    if (words.size() >= 3) {
        path = words[0] + L":" + words[1];
        id = words[2];
    } else {
        path = words[0];
        id = words.size() == 2 ? words[1] : std::wstring();
    }
    if (!report.empty() && vc_startsWithNoCase(path, report)) {
        if (!insideReportFolder(report, path))
            return false;
        templatePath = zel_UcString(path.c_str());
        return true;
    }
    std::wstring relative = path;
    while (!relative.empty() && win::IsPathSeparator(relative.front()))
        relative.erase(0, 1);
    // Stored paths and map lines are followed only inside the report folder.
    auto inside = [&](const std::wstring& rel) {
        return report.empty() || rel.empty() || win::ConfinePath(report, rel).empty() ? std::wstring()
                                                                                      : win::JoinPath(report, rel);
    };
    std::wstring candidate = inside(relative);
    if (candidate.empty() || !win::FileExists(candidate)) {
        candidate.clear();
        std::vector<std::wstring> map;
        const std::size_t slash = relative.rfind(L'\\');
        if (slash != std::wstring::npos && readLines(win::JoinPath(report, L"report.tpm"), map)) {
            const std::wstring key = relative.substr(0, slash) + L";";
            for (const std::wstring& line : map) {
                if (line.find(L';') == std::wstring::npos || key.empty() || !vc_startsWithNoCase(line, key))
                    continue;
                std::wstring moved = line.substr(key.size());
                while (!moved.empty() && win::IsPathSeparator(moved.back()))
                    moved.pop_back();
                candidate = inside(moved + L"\\" + relative.substr(slash + 1));
                break;
            }
        }
        if (!candidate.empty() && !win::FileExists(candidate))
            candidate.clear();
        if (candidate.empty() && words.size() < 2)
            return false;
    }
    if (!checkGuid) {
        templatePath = zel_UcString(candidate.c_str());
        return !candidate.empty();
    }
    if (id.empty()) {
        templatePath = zel_UcString(candidate.c_str());
        return true;
    }
    zel_UcString found;
    if (!candidate.empty()) {
        if (!readTemplateGuid(zel_UcString(candidate.c_str()), found))
            return false;
        if (std::wstring(found.asWChar()) == id) {
            templatePath = zel_UcString(candidate.c_str());
            return true;
        }
    }
    return findTemplateByGuid(zel_UcString(id.c_str()), templatePath);
}

void ow_Document::applyTemplateProperties(vc_Collection<zel_UcTokenString>& changed)
{
    changed.clearAndDestroy();
    zel_UcString path;
    std::vector<std::wstring> lines;
    if (!resolveTemplatePath(path, true) || !hasTemplateExtension(path.asWChar()) || !readLines(path.asWChar(), lines))
        return;
    for (const std::wstring& line : lines) {
        if (!keyIs(line, L"APP_PROPERTY"))
            continue;
        const std::wstring rest = line.substr(13);
        const std::size_t colon = rest.find(L':');
        if (colon == std::wstring::npos)
            continue;
        const std::wstring name = rest.substr(0, colon);
        const std::wstring value = rest.substr(colon + 1);
        if (value.rfind(L"$ONCREATION$", 0) == 0)
            continue;
        zel_OwnedProperty property(this, zel_UcString(name.c_str()));
        if (!property)
            continue;
        auto* entry = new zel_UcTokenString();
        entry->addWord(zel_UcString(name.c_str()));
        entry->addWord(property->value());
        changed.append(entry);
        property->setValue(value.c_str());
        setProperty(property.get(), true);
    }
}
