// Source unit OWRLDOBJ: revisions of plant objects. A revision of a document counts its revision sign, stamps
// who made it, records the document's values in a revision object ("VCS-REVI", a part of the document) and
// freezes the document's file as a read-only copy beside it, named with "_REVISION_" and the sign.
//
// The revision file's name is built from property values (the sign, or the revision object's file name):
// it is only ever a plain file name in the folder of the document's own file, so no value can place the
// copy anywhere else.

#include "zel_WorldObject.h"

#include "PClass.h"
#include "RevisionReports.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

bool hasRevisions(const zel_String& type)
{
    for (const char* code : {"ZEL-RDOC", "ZEL-REPO", "CadDrawing", "VCS-IPTD", "VCS-IAMD"})
        if (type == code)
            return true;
    return false;
}

// A single file name: no separator, no drive, not "." or "..", not empty.
bool isPlainFileName(const std::wstring& name)
{
    return !name.empty() && name.find_first_of(L"/\\:") == std::wstring::npos && name != L"." && name != L"..";
}

// The folder part of a path, separators made alike, for comparing two paths' folders.
std::wstring folderOf(const std::wstring& path)
{
    const win::PathParts parts = win::SplitPath(path);
    return win::ToNativePath(parts.drive + parts.dir);
}

std::wstring fileNameOf(const std::wstring& path)
{
    const win::PathParts parts = win::SplitPath(path);
    return parts.name + parts.ext;
}

// The translated text with its first "%s" (or "%ls", "%S") replaced by the argument. A translation is never
// handed to a formatter: a "%" it holds by mistake, or on purpose, cannot read what is not there.
std::wstring withArgument(const std::wstring& text, const std::wstring& argument)
{
    for (const wchar_t* marker : {L"%ls", L"%s", L"%S"}) {
        const std::size_t at = text.find(marker);
        if (at != std::wstring::npos)
            return text.substr(0, at) + argument + text.substr(at + std::wcslen(marker));
    }
    // A translation without a place for the argument still names it.
    return text + L" " + argument;
}

void writeRevisionIntoFile(zel_WorldObject& document, const std::wstring& file, zel_WorldObject* revision)
{
    // The revision's values named by "PROP_DOCUPDATE" (separated by ":"), else its sign alone, go into the
    // file as user-defined document properties. A file that cannot take them (no compound document, say)
    // is frozen as it is.
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    if (zel_OwnedProperty update{&document, zel_UcString(L"PROP_DOCUPDATE")}) {
        const zel_UcTokenString words(update->value().asWChar(), L":");
        update.reset();
        for (int i = 0; i < words.wordNumber(); ++i) {
            const std::wstring name = words.word(i).asWChar();
            if (name.empty())
                continue;
            names.append(new vc_String(name.c_str()));
            values.append(new vc_String(revision->getPropertyValue(name.c_str())));
        }
    } else if (zel_OwnedProperty sign{revision, zel_UcString(L"REVISION")}) {
        const std::wstring value = sign->value().asWChar();
        sign.reset();
        ow_FileUtil().writeCustomProperty(win::ToNativePath(file).c_str(), L"REVISION", value.c_str());
    }
    if (names.count() != 0)
        ow_FileUtil().writeCustomProperties(win::ToNativePath(file).c_str(), names, values);
    names.clearAndDestroy();
    values.clearAndDestroy();
}

}  // namespace

bool zel_WorldObject::revisions(bool newRevision, bool force, const zel_UcTokenString& texts)
{
    return revisions(newRevision, force, &texts, false, false, false, false) != 0;
}

int zel_WorldObject::revisions(bool makeRevision, bool force, const zel_UcTokenString* text, bool background,
                               bool skipCount, bool onServer, bool severalReports)
{
    const zel_UcTokenString noText;
    const zel_UcTokenString& words = text ? *text : noText;
    if (!makeRevision)
        return zel_ObjectWithGraphic::revisions(false, force, words) ? 1 : 0;

    if (settings::Quintar.on() && type() == "ZEL-CABI" && zel_ObjectManagerRules::current().hasObjectManager())
        takeHighestOrderRevision();

    int result = 1;
    if (!skipCount) {
        result = zel_ObjectWithGraphic::revisions(true, force, words) ? 1 : 0;
        if (result == 0)
            return 0;
    }
    stampRevision();
    zel_WorldObject* revision = makeRevisionDocument(text, 2, nullptr);
    if (type() == "ZEL-REPO" && !makeRevisionReport(revision, words, background, onServer, severalReports))
        return 0;
    if (!background)
        makeRevisionDocument(text, 1, revision);
    return result;
}

bool zel_WorldObject::makeRevisionReport(zel_WorldObject* revision, const zel_UcTokenString& text, bool background,
                                         bool onServer, bool severalReports)
{
    RevisionReports::Request request;
    vc_Collection<zel_PropertyObject> owners;
    collectMajorObjectsBySpec(owners, ow_LinkKind::COMPOSITE, zel_TokenString("", ","), zel_TokenString("", ","));
    // A report that stands on no composite owner is its project's.
    request.ownerIsProject = owners.count() == 0;
    request.owner = request.ownerIsProject ? static_cast<zel_PropertyObject*>(project()) : owners.at(0);
    if (request.owner == nullptr)
        return true;
    if (auto* document = dynamic_cast<ow_Document*>(this))
        document->resolveTemplatePath(request.templatePath, true);
    {
        zel_OwnedProperty file(this, zel_UcString(L"P_filename"));
        if (!file)
            return true;
        request.outputFile = vc_String(file->value().asWChar());
    }
    if (request.templatePath.length() == 0 || request.outputFile.isEmpty())
        return true;
    if (!reportLanguageAvailable())
        return false;
    if (zel_OwnedProperty mode{this, zel_UcString(L"REPORTLANGUAGE")})
        request.languageMode = mode->intValue();
    if (request.languageMode == 3)
        if (zel_OwnedProperty output{this, zel_UcString(L"REPORTOUTPUTLANGUAGE")})
            request.outputLanguage = vc_String(output->value().asWChar());
    request.document = this;
    request.revision = revision;
    request.revisionText = vc_String(text.asWChar());
    request.background = background;
    request.onServer = onServer;
    request.severalReports = severalReports;
    if (RevisionReports* reports = RevisionReports::installed())
        reports->run(request);
    return true;
}

void zel_WorldObject::takeHighestOrderRevision()
{
    vc_Collection<zel_PropertyObject> orders;
    collectSubObjectsBySpec(orders, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-OREV", ","),
                            zel_TokenString("VCS-OREV", ","));
    zel_UcString highest(L"");
    for (std::uint32_t i = 0; i < orders.count(); ++i) {
        zel_OwnedProperty sign(orders.at(i), zel_UcString(L"REVISION"));
        if (!sign)
            continue;
        const zel_UcString text = sign->value();
        sign.reset();
        if (highest < text)
            highest = text;
    }
    if (zel_OwnedProperty own{this, zel_UcString(L"REVISION")}) {
        own->setValue(highest);
        setProperty(own.get(), true);
    }
}

bool zel_WorldObject::reportLanguageAvailable()
{
    int mode = 1;
    if (zel_OwnedProperty language{this, zel_UcString(L"REPORTLANGUAGE")}) {
        mode = language->intValue();
    }
    if (mode != 3)
        return true;
    zel_OwnedProperty output(this, zel_UcString(L"REPORTOUTPUTLANGUAGE"));
    if (!output)
        return true;
    const std::wstring wanted = output->value().asWChar();
    output.reset();
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (!current)
        return true;
    const zel_UcTokenString languages(current->getPropertyValue(L"P_languages").asWChar(), L";");
    for (int i = 0; i < languages.wordNumber(); ++i)
        if (vc_upper(languages.word(i).asWChar()) == vc_upper(wanted))
            return true;
    const std::wstring format = zel_LangInterface::langStr(vc_String(L"ERROR_REPORTLANG_NOT_AVAILABLE")).wstr();
    const std::wstring argument = zel_LangInterface::langStr(vc_String(wanted.c_str())).wstr();
    const vc_String message = zel_LangInterface::langStr(vc_String(withArgument(format, argument).c_str()));
    zel_ReportScope report(false);
    if (report)
        report->showMessage(message.asWChar());
    return false;
}

zel_WorldObject* zel_WorldObject::makeRevisionDocument(const zel_UcTokenString* text, int mode,
                                                       zel_WorldObject* revision)
{
    if (!hasRevisions(type()))
        return nullptr;
    std::wstring source;
    if (type() == "CadDrawing") {
        source = name().asWChar();
    } else {
        zel_OwnedProperty file(this, zel_UcString(L"P_filename"));
        if (!file)
            return nullptr;
        source = file->value().asWChar();
    }

    std::wstring target = revision ? std::wstring(revision->getPropertyValue(L"P_filename").wstr()) : L"";
    if (target.empty()) {
        zel_OwnedProperty sign(this, zel_UcString(L"REVISION"));
        if (!sign)
            return nullptr;
        const std::wstring signText = sign->value().asWChar();
        sign.reset();
        const win::PathParts parts = win::SplitPath(source);
        target = parts.drive + parts.dir + parts.name + L"_REVISION_" + signText + parts.ext;
        zel_PropertyObject* owner = project();
        if (owner && owner->is_instance_of(PClassObject<zel_Project>::Pointer()) &&
            is_instance_of(PClassObject<ow_Document>::Pointer()))
            target = static_cast<zel_Project*>(owner)
                         ->makeUniqueDocumentFileName(vc_String(target.c_str()), static_cast<ow_Document*>(this))
                         .wstr();
    }
    // The copy stays beside the document's file, under a plain name.
    if (!isPlainFileName(fileNameOf(target)) || folderOf(target) != folderOf(source))
        return nullptr;

    if (mode != 2 && source != L"L") {
        if (revision)
            writeRevisionIntoFile(*this, source, revision);
        if (!win::CopyFile(win::ToNativePath(source), win::ToNativePath(target), true))
            return nullptr;
        win::SetFileReadOnly(win::ToNativePath(target));
    }
    if (mode == 1)
        return revision;

    zel_WorldObject* made = nullptr;
    {
        ow_model::DefaultDatabaseSwitch inOwnDatabase(this);
        made = zel_ObjectManagerRules::current().createObject(L"VCS-REVI");
    }
    if (!made)
        return nullptr;
    copyValuesIntoRevision(made);
    if (settings::Quintar.on()) {
        zel_String created;
        made->getCreationDateText(created);
        made->setPropertyValue(vc_String(L"DRAWN"), vc_Environment::userName().asWChar());
        made->setPropertyValue(vc_String(L"DRAWN_DATE"), vc_String(created.asChar()).asWChar());
        made->setPropertyValue(vc_String(L"SFB_ID"), text ? text->word(2).asWChar() : L"");
    }
    if (!source.empty())
        if (zel_OwnedProperty file{made, zel_UcString(L"P_filename")}) {
            file->setValue(target.c_str());
            made->setProperty(file.get(), true);
        }
    addSubObject(made, ow_LinkKind::COMPOSITE);
    return made;
}

void zel_WorldObject::copyValuesIntoRevision(zel_WorldObject* revision)
{
    const bool copyAll = settings::CopyAllDocPropsOnRevi.on();
    vc_Collection<zel_Property> values;
    getProperties(values, 0x8);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        const zel_String name = values.at(i)->name();
        const zel_UcString wideName(vc_String(name.asChar()).asWChar());
        zel_OwnedProperty target(revision, wideName);
        if (!target && (name == "P_lastobjrevisionuser" || name == "P_lastobjrevisiondate")) {
            auto* made = new zel_Property(name, L"", revision);
            revision->setPropertyFrom(made);
            target.reset(made);
        }
        zel_OwnedProperty own(this, target ? getProperty(wideName) : nullptr);
        if (target && own &&
            (copyAll || own->isRevisionProperty() || name == "REVISION" || name == "P_comment" ||
             name == "P_revisioncomment")) {
            target->setValue(own->value());
            revision->setProperty(target.get(), true);
        }
    }
    deletePropertyList(values);
}
