#include "gi_CheckSt.h"

#include "PdfConverter.h"
#include "QBRDatabaseMgr.h"
#include "gi_KonfigExport.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "ow_MailSettings.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_mail.h"
#include "win_path.h"
#include "zel_CalculationManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

V_CLASS_DEFINE(gi_CheckSt, gi_CheckOut)

namespace gi_CheckSt_cpp {

const wchar_t* const kCrLf = L"\r\n";

vc_String langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// A warning for the error file (with the user, the computer and the time)
// and for the user: the console is no window of the information program, so
// the text is shown as well.
void warn(const wchar_t* key)
{
    zel_ReportScope errors;
    if (!errors)
        return;
    const vc_String text = langText(key);
    errors->reportWarning(text.asWChar());
    errors->showMessage(text.asWChar());
}

void message(const wchar_t* key)
{
    zel_ReportScope errors;
    if (errors)
        errors->showMessage(langText(key).asWChar());
}

vc_String regValue(const wchar_t* key)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(key));
}

void setRegFlag(const wchar_t* key, bool on)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(key), vc_String(on ? L"1" : L"0"));
}

// Whether the object has the property (the value handed out is released).
bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    return bool(zel_OwnedProperty(object, zel_UcString(name)));
}

zel_TokenString noCodes()
{
    return zel_TokenString("", ",");
}

// O's revision records: its sub-objects through composite links of the
// type "VCS-REVI", in the order the walk gives them.
std::vector<zel_PropertyObject*> revisionRecordsOf(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectSubObjectsBySpec(found, ow_LinkKind::COMPOSITE, zel_TokenString("VCS-REVI", ","), noCodes());
    std::vector<zel_PropertyObject*> records;
    for (std::uint32_t i = 0; i < found.count(); ++i)
        if (typeIs(found.at(i), "VCS-REVI"))
            records.push_back(found.at(i));
    return records;
}

// The newest record that was not there before.
zel_PropertyObject* newRecord(const std::vector<zel_PropertyObject*>& before,
                              const std::vector<zel_PropertyObject*>& after)
{
    for (std::size_t i = after.size(); i-- > 0;)
        if (std::find(before.begin(), before.end(), after[i]) == before.end())
            return after[i];
    return nullptr;
}

// The busy state of the kit for the life of the scope, ended early on demand.
class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { end(); }
    void end()
    {
        if (m_on)
            giu_GuiContext::instance().endBusy();
        m_on = false;
    }

private:
    bool m_on = true;
};

}  // namespace gi_CheckSt_cpp

namespace gcs = gi_CheckSt_cpp;

gi_CheckSt::gi_CheckSt() : gi_CheckOut()
{
    initMembers();
}

gi_CheckSt::gi_CheckSt(VWindow* parent) : gi_CheckOut(parent)
{
    initMembers();
}

gi_CheckSt::~gi_CheckSt() = default;

void gi_CheckSt::initMembers()
{
    documentChoiceEnabled = false;
    timer = std::make_unique<VTimer>([this] { onTick(); });
    notifyUsers.clear();
    noRevision = 0;
    useOldControl = nullptr;
    templateChangeAllowed = templatePropertiesDiffer = false;
    readOutFailed = 0;
    setPlacementName(vc_String(L"RevisionDlg"));
}

// --- the entries and the outcome ---------------------------------------------------------------------------

void gi_CheckSt::loadLayout(bool revisionMode)
{
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(revisionMode ? L"CheckRevision" : L"CheckStatus"));
    copyMode = revisionMode;
    if (!loadedDialog())
        return;
    setUpControls();
    showModal();
}

void gi_CheckSt::open(zel_PropertyObject* object, bool revisionMode)
{
    if (object == nullptr)
        return;
    objects.append(object);
    loadLayout(revisionMode);
}

void gi_CheckSt::openForObjects(const vc_Collection<zel_PropertyObject>& list, bool revisionMode)
{
    objects.clear();
    for (std::uint32_t i = 0; i < list.count(); ++i)
        objects.append(list.at(i));
    if (objects.count() == 0)
        return;
    loadLayout(revisionMode);
}

bool gi_CheckSt::inBackground()
{
    return isChecked(L"backround");
}

bool gi_CheckSt::onServer()
{
    return isChecked(L"onServer");
}

vc_String gi_CheckSt::notifyUserList() const
{
    std::wstring list;
    for (std::size_t i = 0; i < notifyUsers.size(); ++i)
        list += (i ? L";" : L"") + notifyUsers[i];
    return vc_String(list.c_str());
}

// --- the revision proposal ---------------------------------------------------------------------------------

bool gi_CheckSt::isLaterRevision(const vc_String& a, const vc_String& b)
{
    if (a.wstr().size() != b.wstr().size())
        return a.wstr().size() > b.wstr().size();
    return a.wstr() > b.wstr();
}

vc_String gi_CheckSt::proposeRevision(const std::vector<vc_String>& currentSigns, bool& different)
{
    different = false;
    vc_String proposal;
    bool first = true;
    for (const vc_String& current : currentSigns) {
        const vc_String next = zel_CalculationManager::nextRevision(current);
        if (first) {
            proposal = next;
            first = false;
            continue;
        }
        if (next.wstr() != proposal.wstr()) {
            different = true;
            if (isLaterRevision(next, proposal))
                proposal = next;
        }
    }
    return proposal;
}

// --- control set-up ----------------------------------------------------------------------------------------

void gi_CheckSt::setUpControls()
{
    getUserValue(vc_String(L"ForceRev"), forceRevValue);

    bool allReports = objects.count() > 0;
    bool backgroundAllowed = true;
    const bool xlsAllowed = settings::RgAllowXlsBackground.on();
    std::vector<vc_String> signs;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        signs.push_back(object->getPropertyValue(L"REVISION"));
        if (!typeIs(object, "ZEL-REPO"))
            allReports = false;
        if (auto* document = dynamic_cast<ow_Document*>(object))
            if (!xlsAllowed && vc_endsWithNoCase(document->getFileName().asWChar(), L".xls"))
                backgroundAllowed = false;
    }
    if (VWindow* sign = findControl(vc_String(L"REVISION"))) {
        bool different = false;
        const vc_String proposal = proposeRevision(signs, different);
        if (different)
            gcs::warn(L"SYSWARNING_DIFFERENT_REVS");
        sign->setText(proposal.wstr());
    }

    useOldControl = checkBox(L"useold");
    if (useOldControl != nullptr) {
        useOldControl->setChecked(false);
        useOldControl->disable();
        checkReportTemplate();
    }

    const std::pair<const wchar_t*, void (gi_CheckSt::*)()> handlers[] = {
        {L"sendmail", &gi_CheckSt::onSendMail},
        {L"doButton", &gi_CheckSt::onApplyNotification},
        {L"autonot", &gi_CheckSt::onAutoNotify},
        {L"norevbutton", &gi_CheckSt::onNoRevision},
    };
    for (const auto& [name, handler] : handlers)
        if (auto* button = kit_cast<VButton>(findControl(vc_String(name))))
            button->uponClick([this, handler = handler] { (this->*handler)(); });

    if (VWindow* subObjects = findControl(vc_String(L"subobj"))) {
        bool some = false;
        for (std::uint32_t i = 0; i < objects.count() && !some; ++i) {
            vc_Collection<zel_PropertyObject> below;
            objects.at(i)->collectSubObjectsBySpec(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                                   gcs::noCodes(), gcs::noCodes());
            for (std::uint32_t j = 0; j < below.count() && !some; ++j)
                some = !typeIs(below.at(j), "VCS-REVI");
        }
        if (!some)
            subObjects->disable();
    }

    auto* background = checkBox(L"backround");
    if (background != nullptr) {
        background->uponClick([this] { onBackgroundClicked(); });
        if (!allReports) {
            background->disable();
        } else {
            const vc_String stored = gcs::regValue(L"report_in_background");
            if (stored.isEmpty()) {
                background->setChecked(true);
            } else if (stored.wstr() == L"1") {
                background->setChecked(true);
                gcs::setRegFlag(L"report_on_server", false);
            } else {
                background->setChecked(false);
            }
            if (!backgroundAllowed) {
                background->setChecked(false);
                background->disable();
            }
        }
    }

    if (auto* server = checkBox(L"onServer")) {
        server->uponClick([this] { onServerClicked(); });
        server->setChecked(false);
        server->disable();
        if (settings::ReportGeneratorWorkingPath.text().isEmpty()) {
            server->hide();
        } else {
            server->enable();
            const vc_String stored = gcs::regValue(L"report_on_server");
            if (!stored.isEmpty() && stored.wstr() != L"1") {
                server->setChecked(false);
            } else {
                server->setChecked(true);
                gcs::setRegFlag(L"report_in_background", false);
            }
            if (background != nullptr && background->isChecked())
                server->setChecked(false);
            if (!backgroundAllowed) {
                server->setChecked(false);
                server->disable();
            }
        }
    }

    if (auto* force = checkBox(L"forcerev"))
        force->setChecked(forceRevValue.wstr() == L"1");

    gi_CheckOut::setUpControls();

    if (ow_KernelState::instance().isReadOnly())
        if (VWindow* ok = findControl(vc_String(L"okbutton")))
            ok->disable();
}

// --- the report's template ---------------------------------------------------------------------------------

void gi_CheckSt::checkReportTemplate()
{
    if (objects.count() != 1 || !typeIs(objects.at(0), "ZEL-REPO"))
        return;
    auto* report = dynamic_cast<ow_Document*>(objects.at(0));
    if (report == nullptr)
        return;
    try {
        zel_UcString recordedPath;
        zel_UcString currentPath;
        zel_UcString recordedVersion;
        zel_UcString currentVersion;
        const bool a = report->resolveTemplatePath(recordedPath, false) &&
                       win::FileExists(win::ToNativePath(recordedPath.asWChar()));
        const bool b = report->getTemplateGuid(recordedVersion) && recordedVersion.length() > 0;
        const bool c =
            report->resolveTemplatePath(currentPath, true) && win::FileExists(win::ToNativePath(currentPath.asWChar()));
        const bool d = c && report->readTemplateGuid(currentPath, currentVersion) && currentVersion.length() > 0;
        if (!a && !c) {
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->errorBoxCaption(gcs::langText(L"ERROR_ERROR").asWChar(), L"%s",
                                      gcs::langText(L"ERROR_NO_REPORT_TEMPLATE").asWChar());
            return;
        }
        newTemplatePath = vc_String(currentPath.asWChar());
        bool enableOld = false;
        bool checkOld = false;
        bool allowed = false;
        if (!b && d) {
            allowed = true;
        } else if (b && !a && c) {
            allowed = true;
        } else if (b && d && a && c && std::wstring(recordedPath.asWChar()) != currentPath.asWChar()) {
            enableOld = checkOld = allowed = true;
        }
        if (useOldControl != nullptr) {
            enableOld ? useOldControl->enable() : useOldControl->disable();
            useOldControl->setChecked(checkOld);
        }
        templateChangeAllowed = allowed;
        if (recordedVersion.length() > 0 && currentVersion.length() > 0 &&
            std::wstring(recordedVersion.asWChar()) != currentVersion.asWChar())
            templatePropertiesDiffer = true;
    } catch (...) {
    }
}

bool gi_CheckSt::templateChangeWanted()
{
    return templateChangeAllowed && useOldControl != nullptr && !useOldControl->isChecked() &&
           !newTemplatePath.isEmpty();
}

void gi_CheckSt::applyTemplateChange(ow_Document* document, std::vector<std::pair<std::wstring, std::wstring>>* changed)
{
    if (document == nullptr || !templateChangeWanted())
        return;
    document->setTemplateViewType(zel_UcString(newTemplatePath.asWChar()));
    if (!templatePropertiesDiffer)
        return;
    vc_Collection<zel_UcTokenString> list;
    document->applyTemplateProperties(list);
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_UcTokenString* entry = list.at(i);
        if (changed != nullptr && entry != nullptr && entry->wordNumber() >= 1)
            changed->emplace_back(entry->word(0).asWChar(), entry->wordNumber() >= 2 ? entry->word(1).asWChar() : L"");
    }
    list.clearAndDestroy();
}

// --- the background and server boxes, the settings ---------------------------------------------------------

void gi_CheckSt::onServerClicked()
{
    if (!onServer())
        return;
    gcs::setRegFlag(L"report_on_server", true);
    gcs::setRegFlag(L"report_in_background", false);
    setChecked(L"backround", false);
}

void gi_CheckSt::onBackgroundClicked()
{
    if (!inBackground())
        return;
    gcs::setRegFlag(L"report_on_server", false);
    gcs::setRegFlag(L"report_in_background", true);
    setChecked(L"onServer", false);
}

void gi_CheckSt::storeSettings()
{
    if (auto* background = checkBox(L"backround"))
        gcs::setRegFlag(L"report_in_background", background->isChecked());
    if (auto* server = checkBox(L"onServer"))
        gcs::setRegFlag(L"report_on_server", server->isChecked());
    if (auto* force = checkBox(L"forcerev"))
        setUserValue(vc_String(L"ForceRev"), vc_String(force->isChecked() ? L"1" : L"0"));
}

// --- OK, no revision, close, second sheet ------------------------------------------------------------------

void gi_CheckSt::okPressed()
{
    if (copyMode && !createRevisions())
        return;
    storeSettings();
    auto* background = checkBox(L"backround");
    if (background != nullptr && !background->isChecked()) {
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            auto* document = dynamic_cast<ow_Document*>(objects.at(i));
            if (document == nullptr || typeIs(document, "VCS-REVI"))
                continue;
            document->setPropertyValue(vc_String(L"DMS_SYNC"), L"0");
            vc_Collection<zel_PropertyObject> groups;
            document->collectMajorObjectsBySpec(groups, ow_LinkKind::STRUCTURE, zel_TokenString("QBR-FGRP", ","),
                                                gcs::noCodes());
            for (std::uint32_t g = 0; g < groups.count(); ++g) {
                if (typeIs(groups.at(g), "QBR-FGRP")) {
                    groups.at(g)->setPropertyValue(vc_String(L"DMS_SYNC"), L"0");
                    break;
                }
            }
        }
    }
    zel_InfoObject::okPressed();
}

void gi_CheckSt::onNoRevision()
{
    noRevision = 1;
    zel_InfoObject::close();
    // Neither cancelled nor accepted: the caller makes its report without a
    // revision.
    setAccepted(0);
    zel_InfoObject::setCancelledState(0);
    storeSettings();
    if (objects.count() == 1)
        applyTemplateChange(dynamic_cast<ow_Document*>(objects.at(0)), nullptr);
}

int gi_CheckSt::close()
{
    return zel_InfoObject::close();
}

void gi_CheckSt::showSecondSheet()
{
    selectSheet(1);
    if (VWindow* protocol = findControl(vc_String(L"protocol")))
        protocol->setText(statusText().wstr());
}

// --- the status text and the mail --------------------------------------------------------------------------

vc_String gi_CheckSt::statusText()
{
    if (objects.count() == 0)
        return vc_String();
    zel_PropertyObject* object = objects.at(0);
    if (object->project() == nullptr)
        return vc_String();
    ow_CheckPrjManager* manager = object->checkPrjManager();
    if (manager == nullptr)
        return vc_String();
    const std::wstring loid = vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar()).wstr();
    const std::wstring tree = object->treeText().asWChar();
    std::wstring text;

    std::vector<std::wstring> changes;
    manager->collectValueChanges(0, object, changes);
    if (!changes.empty()) {
        text += gcs::langText(L"STATUS_INFORMATION").wstr() + gcs::kCrLf + loid +
                gcs::langText(L"STATUS_OBJEKT").wstr() + tree + gcs::kCrLf + gcs::kCrLf;
        for (const std::wstring& change : changes) {
            const zel_UcTokenString words(change.c_str(), L"|");
            const std::wstring name = words.word(0).asWChar();
            std::wstring label = name;
            if (zel_OwnedProperty property{object, zel_UcString(name.c_str())}) {
                label = property->label().asWChar();
            }
            text += loid + gcs::langText(L"STAUS_ATTRIBUT").wstr() + label + gcs::langText(L"STAUS_FROM_VALUE").wstr() +
                    words.word(1).asWChar() + gcs::langText(L"STAUS_TO_VALUE").wstr() + words.word(2).asWChar() +
                    gcs::langText(L"STAUS_CHANGED").wstr() + gcs::kCrLf;
        }
    }

    std::vector<std::wstring> links;
    const int flags = manager->collectLinkChanges(0, object, links);
    if (!links.empty()) {
        text += gcs::langText(L"STATUS_LINK_INFORMATION").wstr() + gcs::kCrLf + loid +
                gcs::langText(L"STATUS_OBJEKT").wstr() + tree + gcs::kCrLf;
        const struct {
            int flag;
            const wchar_t* key;
            const wchar_t* word;
        } parts[] = {{2, L"STATUS_ADDED_OBJEKT", L"ADDSUB"}, {1, L"STATUS_DEL_OBJEKT", L"DELSUB"}};
        for (const auto& part : parts) {
            if ((flags & part.flag) == 0)
                continue;
            text += gcs::langText(part.key).wstr() + gcs::kCrLf;
            for (const std::wstring& link : links) {
                const std::size_t bar = link.find(L'|');
                if (link.compare(0, bar, part.word) == 0)
                    text +=
                        L"    -->  " + (bar == std::wstring::npos ? std::wstring() : link.substr(bar + 1)) + gcs::kCrLf;
            }
            text += gcs::kCrLf;
        }
    }
    return vc_String(text.c_str());
}

void gi_CheckSt::onSendMail()
{
    gcs::Busy busy;
    win::MailMessage mail;
    mail.body = statusText().wstr();
    mail.subject = gcs::langText(L"VOSKARE_NOTIFICATION_SYSTEM").wstr();
    if (objects.count() > 0 && objects.at(0)->project() != nullptr)
        mail.subject += objects.at(0)->project()->name().asWChar();
    win::MailSettings settings = ow_mailSettings();
    settings.date = mailDate;
    std::wstring path;
    std::string error;
    busy.end();
    // The draft takes the place of the mail program's compose window: the
    // user is told where it lies, or why there is none.
    zel_ReportScope errors;
    if (!win::SaveDraft(mail, settings, path, error)) {
        gcs::warn(L"SYSWARNING_NO_MAILER_FOUND");
        return;
    }
    if (errors)
        errors->showMessage((gcs::langText(L"INFO_MAIL_DRAFT_SAVED").wstr() + L" " + path).c_str());
}

// --- the users to notify -----------------------------------------------------------------------------------

void gi_CheckSt::onAutoNotify()
{
    if (!isChecked(L"autonot")) {
        notifyUsers.clear();
        return;
    }
    if (objects.count() == 0 || objects.at(0)->project() == nullptr)
        return;
    gcs::Busy busy;
    zel_PropertyObject* project = objects.at(0)->project();
    vc_Collection<zel_PropertyObject> userLinks;
    vc_Collection<zel_PropertyObject> found;
    project->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-ULNK", ","), gcs::noCodes());
    for (std::uint32_t i = 0; i < found.count(); ++i)
        if (typeIs(found.at(i), "VCS-ULNK"))
            userLinks.append(found.at(i));
    vc_Collection<zel_PropertyObject> preselected;
    const zel_UcTokenString named(objects.at(0)->getPropertyValue(L"NOTIFICATION").asWChar(), L";");
    for (int w = 0; w < named.wordNumber(); ++w) {
        const std::wstring name = named.word(w).asWChar();
        for (std::uint32_t i = 0; i < userLinks.count(); ++i) {
            if (std::wstring(userLinks.at(i)->name().asWChar()) == name) {
                preselected.append(userLinks.at(i));
                break;
            }
        }
    }
    busy.end();
    vc_Collection<zel_PropertyObject> chosen;
    const vc_String title = gcs::langText(L"TITLE_ASKWHICHUSERSTONOTIFY");
    zel_TableDialog::runShared(this, [&](zel_TableDialog& table) {
        table.runSelection(chosen, title.asWChar(), userLinks, zel_TokenString("P_name", ";"), 1, preselected);
    });
    notifyUsers.clear();
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        notifyUsers.push_back(chosen.at(i)->name().asWChar());
}

void gi_CheckSt::collectTargetSet(vc_SSPCollection<zel_PropertyObject>& set, bool withSubObjects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (withSubObjects)
            object->collectSubObjectSet(set, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                        zel_TypeNumberList(), 0);
        if (set.contains(object) == nullptr)
            set.insert(object);
    }
}

void gi_CheckSt::onApplyNotification()
{
    vc_SSPCollection<zel_PropertyObject> set;
    collectTargetSet(set, isChecked(L"subobj"));
    const vc_String value = isChecked(L"autonot") ? notifyUserList() : vc_String();
    for (std::uint32_t i = 0; i < set.count(); ++i) {
        zel_PropertyObject* object = set.at(i);
        if (object != nullptr && gcs::hasProperty(object, L"NOTIFICATION"))
            object->setPropertyValue(vc_String(L"NOTIFICATION"), value.asWChar());
    }
    gcs::message(L"NOTIFICATION_SET");
}

// --- the revision step -------------------------------------------------------------------------------------

bool gi_CheckSt::createRevisions()
{
    gcs::Busy busy;
    const bool withSubObjects = isChecked(L"subobj");
    const bool force = isChecked(L"forcerev");
    const bool background = isChecked(L"backround");
    const bool server = isChecked(L"onServer");
    setUserValue(vc_String(L"ForceRev"), vc_String(force ? L"1" : L"0"));

    vc_SSPCollection<zel_PropertyObject> targets;
    collectTargetSet(targets, withSubObjects);
    // The set's order is that of the addresses; the revision walks the
    // objects in the order they were listed, then their sub-objects.
    std::vector<zel_PropertyObject*> order;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (targets.contains(objects.at(i)) != nullptr)
            order.push_back(objects.at(i));
    for (std::uint32_t i = 0; i < targets.count(); ++i)
        if (std::find(order.begin(), order.end(), targets.at(i)) == order.end())
            order.push_back(targets.at(i));

    zel_UcTokenString texts(L"", L"|");
    if (VWindow* comment = findControl(vc_String(L"revisionstext")))
        texts.addWord(zel_UcString(comment->text().c_str()));
    if (VWindow* sign = findControl(vc_String(L"REVISION"))) {
        const std::wstring value = sign->text();
        if (vc_trimmed(value, L" \t\r\n").empty()) {
            busy.end();
            gcs::warn(L"SYSWARNING_ENTER_REVSIGN");
            sign->setFocus();
            return false;
        }
        texts.addWord(zel_UcString(value.c_str()));
    }
    if (VWindow* extra = findControl(vc_String(L"QUINTAR_SFB")))
        if (quintarOn())
            texts.addWord(zel_UcString(extra->text().c_str()));

    vc_Collection<ow_Document> documents;
    int reportCount = 0;
    for (zel_PropertyObject* object : order) {
        if (auto* document = dynamic_cast<ow_Document*>(object)) {
            documents.append(document);
            reportCount += typeIs(object, "ZEL-REPO") ? 1 : 0;
        }
    }
    const bool severalReports = reportCount > 1;
    if (documents.count() > 0) {
        giu_DocumentUtil files;
        files.readInDocuments(documents, true);
        if (!files.readOutDocuments(documents, true, false)) {
            busy.end();
            cancelPressed();
            readOutFailed = 1;
            return false;
        }
    }

    const vc_String exportPath = settings::RevisionExportPath.text();
    const vc_String pdfPath = settings::RevisionPdfExportPath.text();
    const bool pdfCopies = exportPath.isEmpty() && !pdfPath.isEmpty() && !background;
    const bool templateChange = templateChangeWanted();

    bool drawings = false;
    bool result = true;
    for (zel_PropertyObject* object : order) {
        if (object->kindCode() == 5)
            drawings = true;
        auto* document = dynamic_cast<ow_Document*>(object);
        const bool changesTemplate = templateChange && document != nullptr;
        std::wstring oldViewType;
        std::vector<std::pair<std::wstring, std::wstring>> changed;
        std::vector<zel_PropertyObject*> before;
        if (changesTemplate) {
            oldViewType = object->getPropertyValue(L"VIEWTYPE").wstr();
            applyTemplateChange(document, &changed);
            before = gcs::revisionRecordsOf(object);
        } else if (pdfCopies) {
            before = gcs::revisionRecordsOf(object);
        }

        // An object an earlier OK of this dialog revised keeps that revision.
        if (revisedSet.contains(object) == nullptr) {
            bool revised = false;
            if (auto* world = dynamic_cast<zel_WorldObject*>(object))
                revised = world->revisions(true, force, &texts, background, false, server, severalReports) != 0;
            else
                revised = object->revisions(true, force, texts);
            if (revised)
                revisedSet.insert(object);
            else
                result = false;
        }

        if (!changesTemplate && !pdfCopies)
            continue;
        zel_PropertyObject* record = gcs::newRecord(before, gcs::revisionRecordsOf(object));
        if (record == nullptr)
            continue;
        if (changesTemplate) {
            record->setPropertyValue(vc_String(L"VIEWTYPE"), oldViewType.c_str());
            if (templatePropertiesDiffer)
                for (const auto& [name, former] : changed)
                    if (gcs::hasProperty(record, name.c_str()))
                        record->setPropertyValue(vc_String(name.c_str()), former.c_str());
        }
        if (pdfCopies) {
            PdfConverter& converter = PdfConverter::installed();
            if (converter.isConfigured()) {
                const vc_String former = converter.outputFolder();
                converter.setOutputFolder(pdfPath);
                try {
                    converter.convertDocument(record);
                } catch (...) {
                }
                converter.setOutputFolder(former);
            }
        }
    }

    vc_Environment::setRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"), vc_String());
    busy.end();
    if (drawings)
        gcs::warn(L"SYSWARNING_DWGS_REV");

    if (!exportPath.isEmpty() && !background && objects.count() > 0) {
        gi_KonfigExport exporter(giu_GuiContext::instance().dialogParent());
        zel_PropertyObject* first = objects.at(0);
        if (first->kindCode() == 5)
            if (auto* drawing = dynamic_cast<ow_Document*>(first)) {
                zel_UcString own;
                drawing->getFilePath(own);
                exporter.setDrawingFile(vc_String(own.asWChar()));
            }
        exporter.open(first, &targets, force, texts, false);
    }
    return result;
}
