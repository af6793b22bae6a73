// Template markup and its expansion into the plain output file.
//
// A template is cut at every "$": the pieces alternate between literal text
// and field expressions. A field's plain value is written in the form the
// output kind needs (RTF escapes, a CSV field, XML references); a list field
// repeats its row templates, one expansion per object of the list.

#include "zel_ListToRtf.h"

#include "PError.h"
#include "ow_FileUtil.h"
#include "ow_UserManager.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorReport.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zel_ListToRtf_text {

const char* const kUnit = "OLISTRTF";
constexpr int kPresetObjectLine = 2056;

// Row templates may list themselves for objects that list themselves again;
// deeper than this the expansion stops rather than recursing without end.
constexpr int kMaxDepth = 64;

// The folder of a name: the name up to its last separator, empty without one.
std::wstring folderOf(const std::wstring& name)
{
    const std::size_t cut = name.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : name.substr(0, cut);
}

std::wstring joinFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() ? name : folder + L"\\" + name;
}

void replaceAll(std::wstring& text, const std::wstring& what, const std::wstring& by)
{
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
}

// The lines of an inserted file, each followed by the line end of the
// output; empty, with the reason in why, when it is no regular file, holds
// more than maxBytes or cannot be read.
std::wstring readLines(const vc_String& path, bool unicode, std::uint64_t maxBytes, std::wstring& why)
{
    // The reader opens regular files only: a FIFO is not waited for, a
    // device is not read. It takes no more than the limit, even from a file
    // that grows while it is read.
    vc_FileReader reader;
    if (!reader.open(path)) {
        why = path.wstr() + L" is no regular file that can be read";
        return std::wstring();
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(win::ToOsPath(path.wstr())), error);
    const std::wstring tooLarge =
        path.wstr() + L" is larger than " + std::to_wstring(maxBytes) + L" bytes; it is not read";
    if (!error && size > maxBytes) {
        why = tooLarge;
        return std::wstring();
    }
    std::wstring text;
    while (!reader.eof()) {
        text += reader.getLine().wstr();
        text += unicode ? L"\r\n" : L"\n";
        if (text.size() > maxBytes) {
            why = tooLarge;
            return std::wstring();
        }
    }
    return text;
}

// RTF text of a value: backslashes and braces escaped so that the value is
// kept as written, line feeds as paragraph marks.
std::wstring rtfEscaped(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'{' || c == L'}') {
            out += L'\\';
            out += c;
        } else if (c == L'\n') {
            out += L"\\par ";
        } else {
            out += c;
        }
    }
    return out;
}

// Characters above 127 as "\u" and their UTF-16 code, each closed by a blank
// so that a digit or blank that follows stays text; "\uc0 " in front says
// that no substitute characters follow.
std::wstring rtfUnicode(const std::wstring& text)
{
    std::wstring out;
    bool wide = false;
    auto unit = [&out](unsigned code) {
        out += L"\\u";
        out += std::to_wstring(code);
        out += L' ';
    };
    for (wchar_t c : text) {
        const auto code = static_cast<unsigned long>(c);
        if (code <= 127) {
            out += c;
            continue;
        }
        wide = true;
        if (code > 0xFFFF) {
            const unsigned long rest = code - 0x10000;
            unit(unsigned(0xD800 + (rest >> 10)));
            unit(unsigned(0xDC00 + (rest & 0x3FF)));
        } else {
            unit(unsigned(code));
        }
    }
    return wide ? L"\\uc0 " + out : out;
}

// A whole number or decimal, signed or not: such a value is data in any
// spreadsheet, never a formula.
bool isPlainNumber(const std::wstring& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= L'0' && text[i] <= L'9')
            digits = true;
        else if ((text[i] == L'.' || text[i] == L',') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A CSV field: a value that begins like a formula gets a leading "'" (plain
// numbers aside); a value with a separator, a quotation mark, CR or LF is
// quoted with its quotation marks doubled.
std::wstring csvField(const std::wstring& text)
{
    std::wstring value = text;
    if (!value.empty() && std::wstring(L"=+-@").find(value.front()) != std::wstring::npos && !isPlainNumber(value))
        value.insert(0, 1, L'\'');
    if (value.find_first_of(L",;\"\r\n") == std::wstring::npos)
        return value;
    std::wstring quoted = L"\"";
    for (wchar_t c : value) {
        if (c == L'"')
            quoted += L'"';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

// The rule of the last literal: after its last "\intbl" the first "\par "
// is left out.
std::wstring lastLiteral(const std::wstring& text)
{
    static const std::wstring intbl = L"\\intbl";
    const std::size_t at = text.rfind(intbl);
    if (at == std::wstring::npos)
        return text;
    std::wstring after = text.substr(at + intbl.size());
    const std::size_t par = after.find(L"\\par ");
    if (par != std::wstring::npos)
        after.erase(par, 5);
    return text.substr(0, at) + intbl + after;
}

// The rule after an empty list: a first word of exactly LF and "\par" is
// dropped with the blank after it.
std::wstring afterEmptyList(const std::wstring& text)
{
    static const std::wstring word = L"\n\\par";
    if (text.compare(0, word.size(), word) != 0)
        return text;
    if (text.size() == word.size())
        return std::wstring();
    if (text[word.size()] == L' ')
        return text.substr(word.size() + 1);
    return text;
}

// The row template that an object's property names, inside the folder of the
// templates; empty when the name leads out of it.
std::wstring confinedRowTemplate(const std::wstring& folder, const std::wstring& name)
{
    std::error_code error;
    std::filesystem::path root(win::ToOsPath(win::ToNativePath(folder.empty() ? L"." : folder)));
    root = std::filesystem::absolute(root, error);
    if (error)
        return std::wstring();
    return win::ConfinePath(win::FromOsPath(root.string()), name);
}

// Deletes the property objects of a list the caller owns.
void deleteObjects(vc_Collection<zel_PropertyObject>& list)
{
    list.clearAndDestroy();
}

}  // namespace zel_ListToRtf_text

void zel_ListToRtf::expandTemplateToFile(zel_PropertyObject* object, const zel_UcString& templateName,
                                         const zel_UcString& templateFolder)
{
    using namespace zel_ListToRtf_text;
    if (!object || status != Ready)
        return;
    if (depth >= kMaxDepth) {
        reportConsoleMessage(L"INFO_LISTTEMPLATE_TOO_DEEP");
        return;
    }
    prepareTranslation(reportObject);
    prepareTranslation(object);

    const std::wstring name = templateName.asWChar();
    const std::wstring folder = templateFolder.asWChar();
    std::wstring path;
    if (folder.empty())
        path = name;
    else if (name.size() >= folder.size() && win::EqualsNoCase(name.substr(0, folder.size()), folder))
        path = name;
    else
        path = folder + L"\\" + name;
    path = vc_lower(path);

    auto cached = templateTexts.find(path);
    if (cached == templateTexts.end()) {
        openTemplateFile(path.c_str());
        if (status != Ready)
            return;
        std::wstring read;
        while (!sourceReader.eof()) {
            read += sourceReader.getLine().wstr();
            read += unicodeOutput ? L"\r\n" : L"\n";
        }
        sourceReader.close();
        cached = templateTexts.emplace(path, std::move(read)).first;
    }
    const std::wstring& text = cached->second;
    const std::vector<std::wstring> pieces = vc_split(text, L"$");
    const std::size_t n = pieces.size();

    ++depth;
    bool emptyListBefore = false;
    for (std::size_t i = 1; i < n; i += 2) {
        const std::wstring literal = emptyListBefore ? afterEmptyList(pieces[i - 1]) : pieces[i - 1];
        writer.writeString(literal.c_str());
        emptyListBefore = false;
        expandField(object, zel_UcString(pieces[i].c_str()), templateName, templateFolder, emptyListBefore);
    }
    const std::wstring last = lastLiteral(pieces[n - 1]);
    if (!last.empty())
        writer.writeString(last.c_str());
    --depth;
}

void zel_ListToRtf::closeOutputFile()
{
    writer.close();
}

zel_Property* zel_ListToRtf::evaluateExpandedField(zel_PropertyObject* object, std::wstring& text, int reportLine,
                                                   zel_PropertyObject*& owner, zel_UcString& attached,
                                                   vc_Collection<zel_PropertyObject>& merged, bool& usesTableObjects)
{
    using namespace zel_ListToRtf_text;
    zel_Property* result = nullptr;
    usesTableObjects = false;
    if (text.find(L"P_tableobjects.") != std::wstring::npos) {
        usesTableObjects = true;
        replaceAll(text, L"P_tableobjects.", L"P_treeobjects.");
    }
    const zel_UcString expression(text.c_str());
    if (usesTableObjects && depth == 1 && objects.count() != 0) {
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* preset = objects.at(i);
            if (!preset)
                continue;
            try {
                zel_UcString fieldText;
                zel_Property* one = evaluateField(preset, expression, fieldText);
                if (!one)
                    continue;
                if (one->valueList())
                    merged.appendAll(*one->valueList());
                if (!result) {
                    result = one;
                    owner = preset;
                    attached = fieldText;
                } else {
                    preset->deleteProperty(one);
                }
            } catch (const PError& error) {
                reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, kUnit,
                                          reportLine);
            } catch (...) {
                reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUnit, reportLine);
            }
        }
        return result;
    }
    return evaluateField(object, expression, attached);
}

void zel_ListToRtf::expandField(zel_PropertyObject* object, const zel_UcString& field, const zel_UcString& templateName,
                                const zel_UcString& templateFolder, bool& afterEmptyList)
{
    using namespace zel_ListToRtf_text;
    const wchar_t* decoded = decodeUmlauts(field.asWChar());
    std::wstring text = decoded ? decoded : L"";

    // Table objects: in the main template of a run with preset objects the
    // field is asked of each preset object and their lists are merged.
    zel_Property* result = nullptr;
    // The object the result was asked of: it releases the result (a table
    // line keeps the values it hands out).
    zel_PropertyObject* owner = object;
    zel_UcString attached;
    vc_Collection<zel_PropertyObject> merged;
    bool usesTableObjects = false;
    result = evaluateExpandedField(object, text, kPresetObjectLine, owner, attached, merged, usesTableObjects);
    const zel_UcString expression(text.c_str());

    // Row templates are named relative to the folder of the template that
    // names them; a template named without a folder is read from the
    // template folder, and so are its rows (also where the row template is
    // read for its sort and sum fields).
    std::wstring nameFolder = folderOf(templateName.asWChar());
    if (nameFolder.empty())
        nameFolder = templateFolder.asWChar();
    std::wstring rowTemplate = attached.asWChar();
    if (!rowTemplate.empty())
        rowTemplate = joinFolder(nameFolder, rowTemplate);

    if (!result) {
        if (text == L"TABNUMRESET")
            tableNumber = 1;
        else if (settings::ShowNullProperty.on())
            writer.writeString(L"???");
        return;
    }

    if (vc_Collection<zel_PropertyObject>* values = result->valueList()) {
        // The preset objects keep the order they were given in; a list value
        // is put into its defined order.
        vc_Collection<zel_PropertyObject> list;
        if (depth == 1 && objects.count() != 0)
            list = usesTableObjects ? inStoredOrder(merged) : objects;
        else
            list = inStoredOrder(*values);
        // Only the objects the user may read are listed.
        ow_UserManager::instance()->filterByAcl(list);
        if (list.count() == 0) {
            afterEmptyList = true;
        } else {
            addToReportContainer(&list);
            vc_Collection<vc_String> names;
            vc_Collection<vc_Collection<zel_PropertyObject>> groups;
            vc_Collection<zel_PropertyObject> sumLines;
            vc_Collection<zel_PropertyObject> finalList;
            bool fileReference = false;
            resolveTemplateReference(expression, zel_UcString(rowTemplate.c_str()), vc_String(nameFolder + L"\\"), list,
                                     names, groups, sumLines, finalList, fileReference);
            zel_UcString referenceProperty;
            if (fileReference) {
                const std::wstring reference = attached.asWChar();
                const std::size_t colon = reference.find(L':');
                referenceProperty =
                    zel_UcString(colon == std::wstring::npos ? L"" : reference.substr(colon + 1).c_str());
            }
            for (std::uint32_t i = 0; i < finalList.count(); ++i) {
                zel_PropertyObject* row = finalList.at(i);
                std::wstring rowName = rowTemplate;
                if (fileReference) {
                    rowName.clear();
                    vc_String named = getPropertyValueOf(row, vc_String(referenceProperty.asWChar()));
                    if (!named.isEmpty()) {
                        ow_FileUtil().appendSuffix(named, outputExtension);
                        const std::wstring value = named.wstr();
                        // The name comes from object data: it must stay inside
                        // the folder of the templates.
                        rowName = confinedRowTemplate(nameFolder, joinFolder(nameFolder, value));
                        if (rowName.empty()) {
                            writer.writeString(L"Filename not found");
                            continue;
                        }
                    }
                }
                if (rowName.empty())
                    writer.writeString(L"Filename not found");
                expandTemplateToFile(row, zel_UcString(rowName.c_str()), templateFolder);
            }
            releaseValueCache(&sumLines);
            deleteObjects(sumLines);
            names.clearAndDestroy();
            groups.clearAndDestroy();
        }
        owner->deleteProperty(result);
        return;
    }

    // A plain value.
    std::wstring value;
    const std::wstring resultName = vc_String(result->name().asChar()).wstr();
    const std::vector<std::wstring> nameParts = vc_split(resultName, L"(");
    std::wstring addName;
    if (nameParts.size() > 1 && nameParts[0] == L"ADD") {
        addName = nameParts[1];
        const std::size_t close = addName.find(L')');
        if (close != std::wstring::npos)
            addName.erase(close);
    }
    if (nameParts.size() > 1 && nameParts[0] == L"ADD") {
        zel_Property* added = new zel_Property(zel_String(addName.c_str()), result->value(), object);
        value = added->formattedValue().asWChar();
        delete added;
    } else {
        value = result->formattedValue().asWChar();
    }
    bool raw = false;
    if (auto* inserted = dynamic_cast<FileInsertion*>(result)) {
        const std::wstring file = inserted->path();
        std::wstring why;
        value = readLines(vc_String(file), unicodeOutput, insertFileLimit(), why);
        if (!why.empty())
            reportRefusedFile(why);
        const std::wstring lower = vc_lower(file);
        const std::size_t dot = lower.rfind(L'.');
        raw = dot == std::wstring::npos || lower.substr(dot + 1) != L"txt";
    }

    if (isRtfOutput) {
        value = rtfUnicode(raw ? value : rtfEscaped(value));
    } else if (isCsvOutput) {
        if (!raw)
            value = csvField(value);
    } else if (isXmlOutput) {
        zel_UcTokenString markup(value.c_str());
        escapeMarkup(markup);
        value = markup.asWChar();
    } else if (!raw) {
        replaceAll(value, L"\n", L"\\par ");
    }
    writer.writeString(value.c_str());
    owner->deleteProperty(result);
}
