// Writing the fill values on OK: every object of the opening table in
// turn gets the composed text of all entries; quick links go to the chosen
// object (or are undone for the "none" line); magnitudes get their unit,
// memos their line ends; values outside the limits are refused. Counting
// entries advance for every object processed.
#include "zel_NumberingToolInfo.h"

#include "ITblInterface.h"
#include "giu_DocumentUtil.h"
#include "kit_Notifier.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cwctype>

namespace zel_NumberingToolInfo_apply_cpp {

constexpr const wchar_t* kEmptyValue = L"999999999";

bool isFileName(const std::wstring& name)
{
    const std::wstring wanted = L"p_filename";
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towlower(name[i]) != std::wint_t(wanted[i]))
            return false;
    return true;
}

std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

ow_Document* asDocument(zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<ow_Document>::Pointer(), 1)
               ? static_cast<ow_Document*>(object)
               : nullptr;
}

// Reads a document's file in when it lies on disk; true when its file is
// then held in the database.
bool fileInDatabase(ow_Document* document)
{
    bool read = true;
    if (!document->hasNoFile()) {
        giu_DocumentUtil util;
        read = util.readInDocument(document, false);
    }
    return read && document->hasNoFile();
}

// The unit a bare number of the property stands in.
zel_UcString unitOf(zel_Property* property)
{
    if (zel_PropertyFormat* format = property->propertyFormat())
        return format->unit();
    return property->definitionUnit();
}

}  // namespace zel_NumberingToolInfo_apply_cpp

namespace zta = zel_NumberingToolInfo_apply_cpp;

void zel_NumberingToolInfo::reportMessage(const wchar_t* key, const std::wstring& argument)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    if (!argument.empty()) {
        const std::size_t at = text.find(L"%s");
        text = at != std::wstring::npos ? text.replace(at, 2, argument) : text + L" " + argument;
        if (text.size() > 500)
            text.resize(500);
    }
    errors->showMessage(text.c_str());
}

void zel_NumberingToolInfo::storeValues()
{
    if (m_fillList == nullptr || m_table == nullptr || m_firstEntry == nullptr)
        return;
    const vc_String name = columnProperty();
    const zel_UcString ucName(name.wstr().c_str());
    const bool fileName = zta::isFileName(name.wstr());
    const bool mayFill = fileName && ow_UserManager::instance()->mayFillFileNames() != 0;
    VNotifier::instance().beginBusy();
    int n = 0;

    if (mayFill)
        for (int i = 0; i < m_table->numberingObjectCount(); ++i)
            if (ow_Document* document = zta::asDocument(m_table->numberingObject(i)))
                if (!zta::fileInDatabase(document))
                    reportMessage(L"ERROR_CANNOT_RENAME_FILES_NOT_IN_DB", document->filePath().asWChar());

    {
        zel_CommandActionScope command(L"FILL_AND_NUMBER", nullptr);
        for (int i = 0; i < m_table->numberingObjectCount(); ++i) {
            zel_PropertyObject* object = m_table->numberingObject(i);
            if (object == nullptr)
                continue;
            const std::wstring t = composeText(n, false, false);
            zel_Property* property = object->getProperty(ucName);
            if (property == nullptr)
                continue;
            struct Release {
                zel_PropertyObject* object;
                zel_Property*& property;
                ~Release() { object->deleteProperty(property); }
            } release{object, property};

            const int access = property->accessType();
            zel_PropertyObject* owner = property->owner();
            const bool quickLink = access == ow_PropertyAccessType::QUICKCOMPLINK ||
                                   access == ow_PropertyAccessType::QUICKLINK ||
                                   access == ow_PropertyAccessType::MAJORQUICKLINK;
            if (owner != nullptr && quickLink && !property->isReadOnly()) {
                const int kind =
                    access == ow_PropertyAccessType::QUICKCOMPLINK ? ow_LinkKind::COMPOSITE : ow_LinkKind::STRUCTURE;
                if (m_chosenObject != nullptr) {
                    m_chosenObject->addSubObject(owner, kind);
                } else {
                    const vc_TokenString parts(vc_String(property->resolvedFormula().asWChar()), vc_String(L"."));
                    const int typesPart = access == ow_PropertyAccessType::MAJORQUICKLINK ? 1 : 0;
                    const zel_TokenString types(parts.word(typesPart).asChar(), ":");
                    vc_Collection<zel_PropertyObject> majors;
                    owner->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, types, zel_TokenString("", ","));
                    owner->collectMajorObjectsBySpec(majors, ow_LinkKind::COMPOSITE, types, zel_TokenString("", ","));
                    ow_UserManager::instance()->filterByAcl(majors);
                    giu_DocumentUtil documents;
                    for (std::uint32_t m = 0; m < majors.count(); ++m) {
                        zel_PropertyObject* major = majors.at(m);
                        if (major->type() == zel_String("VCS-DGRP") &&
                            !documents.checkDocumentsReadIn(owner, true, false))
                            continue;
                        major->removeSubObject(owner, kind);
                    }
                }
            }

            std::wstring b = t;
            const int type = property->dataType();
            if (type == ow_PropertyDataType::MAGNITUDE && t != zta::kEmptyValue) {
                std::wstring withUnit = t;
                if (t.find(L' ') == std::wstring::npos)
                    withUnit += std::wstring(L" ") + zta::unitOf(property).asWChar();
                b = zel_Magnitude(zel_UcString(withUnit.c_str())).text().asWChar();
            } else if (type == ow_PropertyDataType::MEMO) {
                b = zta::replaceAll(t, L"||", L"\r\n");
            }

            bool readOnly = property->isReadOnly();
            if (readOnly && fileName && mayFill) {
                if (ow_Document* document = zta::asDocument(object)) {
                    if (zta::fileInDatabase(document)) {
                        readOnly = false;
                    } else {
                        reportMessage(L"ERROR_CANNOT_RENAME_FILES_NOT_IN_DB", document->filePath().asWChar());
                        continue;
                    }
                }
            }
            if (readOnly)
                continue;
            if (t != zta::kEmptyValue) {
                const int limits = property->checkLimits(zel_UcString(b.c_str()));
                if (limits == 1 || limits == 2) {
                    reportMessage(limits == 1 ? L"HINT_VALUELOWERMIN_NOCHANGE" : L"HINT_VALUEHIGHERMAX_NOCHANGE");
                    continue;
                }
            }
            if (std::wstring(property->value().asWChar()) != t) {
                if (type == ow_PropertyDataType::MAGNITUDE && t != zta::kEmptyValue)
                    property->setMagnitudeValue(zel_Magnitude(zel_UcString(b.c_str())));
                else if (type == ow_PropertyDataType::MEMO)
                    property->setValueText(b.c_str(), 0);
                else
                    property->setValueText(t.c_str(), 0);
                object->setProperty(property, true);
            }
            ++n;
        }
    }
    VNotifier::instance().endBusy();
}
