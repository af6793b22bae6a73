// Template expansion through the RTF document interface: each template is
// copied into the run's temporary folder and filled there; the rows of a list
// field are gathered in a further document whose content replaces the field.

#include "zel_ListToRtf.h"

#include "PError.h"
#include "ow_FileUtil.h"
#include "ow_UserManager.h"
#include "rtfInterface.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorReport.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zel_ListToRtf_document {

const char* const kUnit = "OLISTRTF";
constexpr int kPresetObjectLine = 1608;
// Row templates that list themselves stop here instead of recursing without end.
constexpr int kMaxDepth = 64;

// The file name without folder, up to its first ".".
std::wstring baseOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    const std::size_t dot = name.find(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::filesystem::path onDisk(const std::wstring& name)
{
    return std::filesystem::path(win::ToOsPath(win::PathOnDiskNoCase(win::ToNativePath(name))));
}

bool fileExists(const std::wstring& name)
{
    std::error_code error;
    return std::filesystem::exists(onDisk(name), error);
}

void deleteFile(const std::wstring& name)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(win::ToOsPath(win::ToNativePath(name))), error);
}

// The template copied over the document's file, writable.
void copyTemplate(const std::wstring& from, const std::wstring& to)
{
    namespace fs = std::filesystem;
    deleteFile(to);
    std::error_code error;
    const fs::path target(win::ToOsPath(win::ToNativePath(to)));
    fs::copy_file(onDisk(from), target, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
}

int indexOf(const vc_Collection<vc_String>& list, const std::wstring& entry)
{
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (list.at(i) && list.at(i)->wstr() == entry)
            return int(i);
    return -1;
}

// The reference text of a list field: the piece between "<" and ">", its
// first ":" replaced by "_".
std::wstring referenceText(const std::wstring& expression)
{
    const std::size_t open = expression.find(L'<');
    const std::size_t close = expression.find(L'>', open == std::wstring::npos ? 0 : open);
    std::wstring text = open == std::wstring::npos || close == std::wstring::npos
                            ? std::wstring()
                            : expression.substr(open + 1, close - open - 1);
    const std::size_t colon = text.find(L':');
    if (colon != std::wstring::npos)
        text[colon] = L'_';
    return text;
}

// The text of a plain value, "ADD" sums formatted by their own name.
std::wstring plainValue(zel_Property* result, zel_PropertyObject* object)
{
    const std::wstring resultName = vc_String(result->name().asChar()).wstr();
    const std::vector<std::wstring> nameParts = vc_split(resultName, L'(');
    if (nameParts.size() > 1 && nameParts[0] == L"ADD") {
        std::wstring addName = nameParts[1];
        const std::size_t close = addName.find(L')');
        if (close != std::wstring::npos)
            addName.erase(close);
        zel_Property added(zel_String(addName.c_str()), result->value(), object);
        return added.formattedValue().asWChar();
    }
    return result->formattedValue().asWChar();
}

}  // namespace zel_ListToRtf_document

void zel_ListToRtf::insertDocumentFile(const std::wstring& marker, const std::wstring& path, int tableRows,
                                       int repetition)
{
    rtfInterface& documents = rtfInterface::rtfInter();
    std::wstring why;
    if (documents.insertFile(repetition, marker, path, insertFileLimit(), &why) == 0)
        return;
    if (!why.empty())
        reportRefusedFile(why);
    if (repetition >= 0)
        documents.replaceTableText(tableRows, repetition, marker, L"");
    else
        documents.replace(marker, L"", false, false);
}

std::wstring zel_ListToRtf::documentTemplatePath(const zel_UcString& templateName,
                                                 const zel_UcString& templateFolder) const
{
    const std::wstring name = templateName.asWChar();
    const std::wstring folder = templateFolder.asWChar();
    std::wstring path;
    if (folder.empty() || (name.size() >= folder.size() && win::EqualsNoCase(name.substr(0, folder.size()), folder)))
        path = name;
    else
        path = folder + L"\\" + name;
    return vc_lower(path);
}

std::wstring zel_ListToRtf::documentPart(const std::wstring& entry, const wchar_t* suffix) const
{
    // A collector is named in the run's folder after its field's reference,
    // which may hold dots of its own: only the extension goes.
    const std::wstring folder = tempFolder.wstr();
    const std::wstring ext = outputExtension.wstr();
    if (!folder.empty() && entry.compare(0, folder.size(), folder) == 0 && entry.size() > folder.size() + ext.size() &&
        entry.compare(entry.size() - ext.size(), ext.size(), ext) == 0)
        return entry.substr(0, entry.size() - ext.size()) + suffix + ext;
    return folder + zel_ListToRtf_document::baseOf(entry) + suffix + ext;
}

std::wstring zel_ListToRtf::mainTemplateFolder() const
{
    return contentFiles.count() && contentFiles.at(0) ? zel_ListToRtf_document::folderOf(contentFiles.at(0)->wstr())
                                                      : std::wstring();
}

void zel_ListToRtf::expandTemplateInDocument(zel_PropertyObject* object, const zel_UcString& templateName,
                                             const zel_UcString& templateFolder, bool force)
{
    using namespace zel_ListToRtf_document;
    if (!object || status != Ready)
        return;
    if (depth >= kMaxDepth) {
        reportConsoleMessage(L"INFO_LISTTEMPLATE_TOO_DEEP");
        return;
    }
    rtfInterface& documents = rtfInterface::rtfInter();
    prepareTranslation(reportObject);
    prepareTranslation(object);
    const std::wstring path = documentTemplatePath(templateName, templateFolder);

    const bool firstUse = indexOf(contentFiles, path) < 0;
    if (firstUse)
        contentFiles.append(new vc_String(path));
    const std::wstring document = documentPart(path, firstUse ? L"_cont" : L"_tmp");
    copyTemplate(path, document);
    if (documents.openRtfFile(document, false, true) == -1)
        return;

    if (depth == 0 && !logoFile.isEmpty())
        documents.replaceLogo(logoFile.wstr());

    const vc_String kind(customDocumentProperty(L"reportProp_1"));
    if (kind.compare(vc_String(L"hasTableOnly"), 0) == 0)
        tableOnly = true;
    if (kind.compare(vc_String(L"hasContentOnly"), 0) == 0)
        contentOnly = true;
    const bool tableOrContent =
        kind.compare(vc_String(L"hasTableOnly"), 0) == 0 || kind.compare(vc_String(L"hasContentOnly"), 0) == 0;

    if (keywordTemplate.wstr() != path) {
        const wchar_t* list = documentKeywordList(nullptr, tableOrContent);
        keywordList = vc_String(list ? list : L"");
        keywordTemplate = vc_String(path);
    }
    if (tableOrContent && !force)
        return;

    ++depth;
    // The field list is kept: rows expanded below replace keywordList.
    const std::vector<std::wstring> fields = vc_split(keywordList.wstr(), L'$');
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
        expandDocumentField(object, fields[i], templateFolder);

    if (!firstUse) {
        documents.closeRtfFile2(document, true);
        documents.switchToParent(documentPart(path, L"_cont"));
        documents.appendContentFile(document);
        documents.delDoubleLineBreakAtEnd();
    }
    --depth;
}

void zel_ListToRtf::expandDocumentField(zel_PropertyObject* object, const std::wstring& field,
                                        const zel_UcString& templateFolder)
{
    using namespace zel_ListToRtf_document;
    rtfInterface& documents = rtfInterface::rtfInter();
    const std::wstring marker = L"$" + field + L"$";
    const wchar_t* decoded = decodeUmlauts(field.c_str());
    std::wstring text = decoded ? decoded : L"";

    zel_Property* result = nullptr;
    zel_PropertyObject* owner = object;
    zel_UcString attached;
    vc_Collection<zel_PropertyObject> merged;
    bool usesTableObjects = false;
    result = evaluateExpandedField(object, text, kPresetObjectLine, owner, attached, merged, usesTableObjects);
    const zel_UcString expression(text.c_str());

    std::wstring rowTemplate = attached.asWChar();
    if (!rowTemplate.empty() && rowTemplate.find_first_of(L"\\/") == std::wstring::npos)
        rowTemplate = mainTemplateFolder() + L"\\" + rowTemplate;

    if (!result) {
        if (text == L"TABNUMRESET")
            tableNumber = 1;
        documents.replace(marker, L"", false, false);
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
        expandDocumentList(list, expression.asWChar(), rowTemplate, templateFolder, marker, true, -1);
    } else if (auto* file = dynamic_cast<FileInsertion*>(result)) {
        insertDocumentFile(marker, file->path(), 0, -1);
    } else {
        documents.replace(marker, plainValue(result, object), false, false);
    }
    owner->deleteProperty(result);
}

void zel_ListToRtf::expandDocumentList(const vc_Collection<zel_PropertyObject>& list, const std::wstring& expression,
                                       const std::wstring& rowTemplate, const zel_UcString& templateFolder,
                                       const std::wstring& marker, bool filtered, int repetition)
{
    using namespace zel_ListToRtf_document;
    rtfInterface& documents = rtfInterface::rtfInter();
    if (list.count() == 0) {
        documents.replace(marker, L"", false, false);
        return;
    }
    const bool inTable = repetition >= 0;
    const std::wstring parent = documents.getActivDocName();
    const std::wstring folder = mainTemplateFolder() + L"\\";
    if (!inTable)
        addToReportContainer(&list);
    vc_Collection<vc_String> names;
    vc_Collection<vc_Collection<zel_PropertyObject>> groups;
    vc_Collection<zel_PropertyObject> sumLines;
    vc_Collection<zel_PropertyObject> finalList;
    bool fileReference = false;
    resolveTemplateReference(zel_UcString(expression.c_str()), zel_UcString(rowTemplate.c_str()), vc_String(folder),
                             list, names, groups, sumLines, finalList, fileReference);
    if (filtered)
        ow_UserManager::instance()->filterByAcl(finalList);
    auto freeLists = [&]() {
        releaseValueCache(&sumLines);
        sumLines.clearAndDestroy();
        names.clearAndDestroy();
        groups.clearAndDestroy();
    };
    if (finalList.count() == 0) {
        documents.replace(marker, L"", false, false);
        freeLists();
        return;
    }

    std::wstring referenceProperty;
    if (fileReference) {
        const std::size_t colon = rowTemplate.rfind(L':');
        referenceProperty = colon == std::wstring::npos ? L"" : rowTemplate.substr(colon + 1);
    }
    const bool beforeTable = tableOnly;
    const bool beforeContent = contentOnly;
    const std::wstring collectorPart = tempFolder.wstr() + referenceText(expression) + L"_" + std::to_wstring(depth) +
                                       L"_cont" + outputExtension.wstr();
    bool restarted = false;
    bool declared = false;
    for (std::uint32_t l = 0; l < finalList.count(); ++l) {
        zel_PropertyObject* row = finalList.at(l);
        const std::wstring rowName =
            fileReference ? referencedRowTemplate(row, referenceProperty, folder) : rowTemplate;
        if (l == 0) {
            const std::wstring collector =
                tempFolder.wstr() + referenceText(expression) + L"_" + std::to_wstring(depth) + outputExtension.wstr();
            if (indexOf(contentFiles, collector) < 0) {
                contentFiles.append(new vc_String(collector));
                documents.createRtfFile(collectorPart);
            } else {
                documents.switchToParent(collectorPart);
            }
        }
        if ((inTable && declared) || (!inTable && (tableOnly || contentOnly))) {
            expandTableTemplate(finalList, vc_TokenString(keywordList, vc_String(L"$")), templateFolder);
            const std::wstring working = documentPart(keywordTemplate.wstr(), L"_tmp");
            if (win::EqualsNoCase(documents.getActivDocName(), working)) {
                documents.closeRtfFile2(working, true);
                documents.switchToParent(documentPart(keywordTemplate.wstr(), L"_cont"));
                documents.appendContentFile(working);
                documents.delDoubleLineBreakAtEnd();
            }
            if (!inTable) {
                tableOnly = beforeTable;
                contentOnly = beforeContent;
            }
            break;
        }
        if (rowName.empty())
            continue;
        const bool wasSet = tableOnly || contentOnly;
        if (inTable) {
            tableOnly = false;
            contentOnly = false;
        }
        expandTemplateInDocument(row, zel_UcString(rowName.c_str()), templateFolder, inTable && fileReference);
        const bool setNow = (tableOnly || contentOnly) && (inTable || !wasSet);
        declared = inTable && setNow;
        // In a table repetition a referenced row template was filled whole
        // (the force flag), so it is appended whatever kind it declares, and
        // the list does not start again for it.
        if (fileReference && (inTable || !(tableOnly || contentOnly)))
            appendReferencedRow(rowName, templateFolder, collectorPart, inTable, declared);
        const bool again = inTable ? declared : setNow;
        if (again && finalList.count() == 1 && l == 0 && !restarted) {
            restarted = true;
            l = std::uint32_t(-1);
        }
    }
    if (inTable) {
        tableOnly = beforeTable;
        contentOnly = beforeContent;
    }

    placeRowsDocument(marker, parent);
    freeLists();
}

// The row template a row names through the reference property: inside the
// folder of the templates (the name comes from object data), lower-cased,
// with the output's extension; empty when there is none.
std::wstring zel_ListToRtf::referencedRowTemplate(zel_PropertyObject* row, const std::wstring& referenceProperty,
                                                  const std::wstring& folder)
{
    using namespace zel_ListToRtf_document;
    vc_String named = getPropertyValueOf(row, vc_String(referenceProperty));
    ow_FileUtil().appendSuffix(named, outputExtension);
    const std::wstring value = named.wstr();
    // The name comes from object data: it must stay inside the
    // folder of the templates.
    std::wstring rowName = value.empty() ? std::wstring() : win::ConfinePath(win::ToNativePath(folder), value);
    if (!rowName.empty())
        rowName = vc_lower(rowName);
    return rowName;
}

// The filled document of a referenced row template appended to the rows'
// collector: in a table repetition its working or content part, which then
// leaves the run's content files; else the content part saved first, or the
// working part.
void zel_ListToRtf::appendReferencedRow(const std::wstring& rowName, const zel_UcString& templateFolder,
                                        const std::wstring& collectorPart, bool inTable, bool& declared)
{
    using namespace zel_ListToRtf_document;
    rtfInterface& documents = rtfInterface::rtfInter();
    const std::wstring path = documentTemplatePath(zel_UcString(rowName.c_str()), templateFolder);
    const std::wstring content = documentPart(path, L"_cont");
    const std::wstring working = documentPart(path, L"_tmp");
    if (inTable) {
        documents.switchToParent(collectorPart);
        const bool noWorking = !fileExists(working);
        documents.closeRtfFile2(noWorking ? content : working, true);
        documents.appendContentFile(noWorking ? content : working);
        documents.delDoubleLineBreakAtEnd();
        for (int i = int(contentFiles.count()) - 1; i >= 0; --i) {
            const std::wstring entry = contentFiles.at(std::uint32_t(i))->wstr();
            if (documentPart(entry, L"_cont") == content || documentPart(entry, L"_tmp") == working) {
                delete contentFiles.removeAt(std::uint32_t(i));
                deleteFile(content);
                deleteFile(working);
            }
        }
        declared = false;
    } else if (!fileExists(working)) {
        documents.saveRtfFile();
        documents.switchToParent(collectorPart);
        documents.appendContentFile(content);
    } else {
        documents.switchToParent(collectorPart);
        documents.appendContentFile(working);
    }
    if (!inTable)
        documents.delDoubleLineBreakAtEnd();
}

// The rows' document takes the marker's place in the document being filled
// and is closed; its parts leave the run's content files. No row document
// opened leaves the marker empty.
void zel_ListToRtf::placeRowsDocument(const std::wstring& marker, const std::wstring& parent)
{
    using namespace zel_ListToRtf_document;
    rtfInterface& documents = rtfInterface::rtfInter();
    const std::wstring rows = documents.getActivDocName();
    if (win::EqualsNoCase(rows, parent)) {
        // No row document was opened: the document being filled stays open.
        documents.replace(marker, L"", false, false);
    } else {
        documents.addBookMarke();
        documents.switchToParent(parent);
        documents.replaceWithContents(marker, rows);
        documents.closeRtfFile2(rows, false);
        for (int i = int(contentFiles.count()) - 1; i >= 0; --i) {
            const std::wstring entry = contentFiles.at(std::uint32_t(i))->wstr();
            const std::wstring content = documentPart(entry, L"_cont");
            const std::wstring working = documentPart(entry, L"_tmp");
            if (win::EqualsNoCase(working, rows)) {
                deleteFile(working);
            } else if (win::EqualsNoCase(content, rows)) {
                delete contentFiles.removeAt(std::uint32_t(i));
                deleteFile(content);
                deleteFile(working);
            }
        }
    }
}

void zel_ListToRtf::expandTableTemplate(const vc_Collection<zel_PropertyObject>& list, const vc_TokenString& fields,
                                        const zel_UcString& templateFolder)
{
    using namespace zel_ListToRtf_document;
    rtfInterface& documents = rtfInterface::rtfInter();
    const int n = int(list.count());
    if (n == 0)
        return;
    // The mode is the template's: nested lists change the flags while they
    // run and give them back.
    const bool tableMode = tableOnly;
    if (tableMode)
        documents.initPropertyTable(n - 1);
    else
        documents.initDocContent(n - 1);
    const std::vector<std::wstring> pieces = vc_split(fields.wstr(), L'$');
    for (int i = 0; i < n; ++i) {
        zel_PropertyObject* object = list.at(std::uint32_t(i));
        if (!object)
            continue;
        prepareTranslation(object);
        for (std::size_t f = 0; f + 1 < pieces.size(); ++f) {
            const std::wstring marker = L"$" + pieces[f] + L"$";
            const wchar_t* decoded = decodeUmlauts(pieces[f].c_str());
            zel_UcString attached;
            zel_Property* result = evaluateField(object, zel_UcString(decoded ? decoded : L""), attached);
            std::wstring text;
            if (result && result->valueList()) {
                std::wstring rowTemplate = attached.asWChar();
                if (!rowTemplate.empty() && rowTemplate.find_first_of(L"\\/") == std::wstring::npos)
                    rowTemplate = mainTemplateFolder() + L"\\" + rowTemplate;
                const vc_Collection<zel_PropertyObject> own = inStoredOrder(*result->valueList());
                expandDocumentList(own, decoded ? decoded : L"", rowTemplate, templateFolder, marker, false, i);
                object->deleteProperty(result);
                continue;
            }
            if (auto* file = dynamic_cast<FileInsertion*>(result)) {
                const std::wstring path = file->path();
                object->deleteProperty(result);
                insertDocumentFile(marker, path, n, tableMode ? i : -1);
                continue;
            }
            if (result) {
                text = plainValue(result, object);
                object->deleteProperty(result);
            }
            if (tableMode)
                documents.replaceTableText(n, i, marker, text);
            else
                documents.replace(marker, text, false, false);
        }
    }
    if (tableMode)
        documents.releasePropertyTable();
}
