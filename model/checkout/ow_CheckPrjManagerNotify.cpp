// Source unit owcheckprjmgr: ow_CheckPrjManager, the status report of a
// checked-in object and the change notification mail.

#include "ow_CheckPrjManager.h"

#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckEntries.h"
#include "ow_Database.h"
#include "ow_MailSettings.h"
#include "ow_ModelGuards.h"
#include "vc_Split.h"
#include "win_mail.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace ow_check;

namespace {

const char kNotifyUnit[] = "owcheckprjmgr";

// The link entries a status report lists start here; a check-in in keep
// mode moves it past the source's link entries it brought into the work
// copy (applyLinkChanges).
int g_linkMark = 0;

std::wstring languageText(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asWChar();
}

// The words of an object as the lists name it: its source reference (the
// object's own LOID words for objects of the source project, whose
// pLoid1/pLoid2 are those words or empty).
bool namesObject(zel_PropertyObject& object, Ref ref)
{
    if (ref == 0)
        return false;
    if (object.loid2() != 0 && sourceRefOf(object) == ref)
        return true;
    return ownRefOf(object) == ref;
}

}  // namespace

void ow_CheckPrjManager::setLinkMark(int mark)
{
    g_linkMark = mark;
}

int ow_CheckPrjManager::linkMark()
{
    return g_linkMark;
}

void ow_CheckPrjManager::collectValueChanges(int start, zel_PropertyObject* object, std::vector<std::wstring>& lines)
{
    if (!object)
        return;
    for (std::size_t i = pChgObj.size(); i-- > std::size_t(std::max(start, 0));) {
        if (!namesObject(*object, refFromField(pChgObj[i])))
            continue;
        const std::wstring text = changeTextAt(i);
        if (!text.empty())
            lines.push_back(text);
    }
}

int ow_CheckPrjManager::collectLinkChanges(int start, zel_PropertyObject* object, std::vector<std::wstring>& lines)
{
    int flags = 0;
    if (!object)
        return flags;
    for (std::size_t i = pMajObj.size(); i-- > std::size_t(std::max(start, 0));) {
        if (!namesObject(*object, refFromField(pMajObj[i])))
            continue;
        const Ref subRef = refFromField(pSubObj[i]);
        zel_PropertyObject* sub =
            isNewObjectRef(subRef) ? newObjectAt(std::size_t(uint32_t(secondWord(subRef)))) : objectOfRef(subRef);
        if (!sub)
            continue;
        const bool removed = isRemoval(pLinkTyp[i]);
        flags |= removed ? 1 : 2;
        lines.push_back(std::wstring(removed ? L"DELSUB" : L"ADDSUB") + L"|" + sub->treeText().asWChar());
    }
    return flags;
}

std::wstring ow_CheckPrjManager::statusReport(int start, zel_PropertyObject* object)
{
    if (!object || !object->project())
        return std::wstring();
    ow_CheckPrjManager* manager = object->checkPrjManager();
    if (!manager)
        return std::wstring();
    const std::wstring loid = vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar()).asWChar();
    const std::wstring tree = object->treeText().asWChar();
    std::wstring report;

    std::vector<std::wstring> changes;
    manager->collectValueChanges(start, object, changes);
    if (!changes.empty()) {
        report += languageText("STATUS_INFORMATION") + L"\n";
        report += loid + languageText("STATUS_OBJEKT") + tree + L"\n";
        for (const std::wstring& change : changes) {
            std::wstring name, oldValue, newValue;
            parseChange(change, name, oldValue, newValue);
            std::wstring label = name;
            zel_OwnedProperty property(object, zel_UcString(name.c_str()));
            if (property) {
                const std::wstring text = property->label().asWChar();
                if (!text.empty())
                    label = text;
            }
            report += loid + languageText("STAUS_ATTRIBUT") + label + languageText("STAUS_FROM_VALUE") + oldValue +
                      languageText("STAUS_TO_VALUE") + newValue + languageText("STAUS_CHANGED") + L"\n";
        }
    }

    std::vector<std::wstring> links;
    const int flags = manager->collectLinkChanges(g_linkMark, object, links);
    if (flags != 0) {
        report += languageText("STATUS_LINK_INFORMATION") + L"\n";
        report += loid + languageText("STATUS_OBJEKT") + tree + L"\n";
        const struct {
            int flag;
            const char* key;
            const wchar_t* word;
        } sections[] = {{2, "STATUS_ADDED_OBJEKT", L"ADDSUB|"}, {1, "STATUS_DEL_OBJEKT", L"DELSUB|"}};
        for (const auto& section : sections) {
            if (!(flags & section.flag))
                continue;
            report += languageText(section.key) + L"\n";
            for (const std::wstring& line : links)
                if (line.rfind(section.word, 0) == 0)
                    report += L"    -->  " + line.substr(7) + L"\n";
            report += L"\n";
        }
    }
    return report;
}

void ow_CheckPrjManager::resolveMailAddresses(std::vector<std::wstring>& recipients)
{
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    const vc_String system = db.systemDbName();
    if (system.isEmpty())
        return;
    const bool connected = db.isConnected(system);
    if (!connected && !db.connectDatabase(system))
        return;
    zel_WorldObject* users = db.userManagerObject();
    if (users) {
        vc_Collection<zel_PropertyObject> entries;
        users->collectSubObjects(entries, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < entries.count(); ++i) {
            ow_model::guardAccess(users, kNotifyUnit, __LINE__, [&] {
                zel_PropertyObject* user = entries.at(i);
                if (!user || std::string(user->class_name()) != "ow_User")
                    return;
                const std::wstring name = user->name().asWChar();
                for (std::wstring& recipient : recipients) {
                    if (recipient != name)
                        continue;
                    // The address the user stores: a standard value of the type names nobody.
                    zel_Property* stored = user->storedPropertyByName(zel_String("EMAIL"));
                    if (!stored)
                        continue;
                    const std::wstring mail = stored->value().asWChar();
                    user->deleteProperty(stored);
                    if (!mail.empty())
                        recipient = mail;
                }
            });
        }
    }
    if (!connected)
        db.disconnectDatabase(system);
}

int ow_CheckPrjManager::sendChangeNotification(int start, const vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !objects.at(0))
        return 0;
    zel_PropertyObject* project = objects.at(0)->project();
    if (!project)
        return 0;
    const std::wstring mode = project->getPropertyValue(L"NOTIFICATION_MODE").asWChar();
    if (!mode.empty() && (std::wcstol(mode.c_str(), nullptr, 10) & 1) == 0)
        return 0;

    std::vector<std::wstring> recipients;
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        const std::vector<std::wstring> words =
            vc_split(object->getPropertyValue(L"NOTIFICATION").wstr(), L';', vc_Pieces::trimmed);
        if (words.empty())
            continue;
        const std::wstring report = statusReport(start, object);
        for (const std::wstring& word : words) {
            std::size_t k = 0;
            while (k < recipients.size() && recipients[k] != word)
                ++k;
            if (k == recipients.size()) {
                recipients.push_back(word);
                texts.push_back(report);
            } else {
                texts[k] += report;
            }
        }
    }
    if (recipients.empty())
        return 0;
    resolveMailAddresses(recipients);

    const win::MailSettings settings = ow_mailSettings();
    const std::wstring subject = languageText("VOSKARE_NOTIFICATION_SYSTEM") + project->name().asWChar();
    int sent = 0;
    for (std::size_t k = 0; k < recipients.size(); ++k) {
        win::MailMessage message;
        message.to = {recipients[k]};
        message.subject = subject;
        message.body = texts[k];
        std::string error;
        if (win::SendMail(message, settings, error)) {
            ++sent;
            continue;
        }
        // A recipient that is no address (or a failing delivery) is reported;
        // the others still get their mail.
        zel_ReportScope scope(true);
        if (scope)
            scope->report(zel_UcString(
                (languageText("ERROR_NOTIFICATION_MAIL") + std::wstring(vc_String(error.c_str()).asWChar())).c_str()));
    }
    return sent;
}
