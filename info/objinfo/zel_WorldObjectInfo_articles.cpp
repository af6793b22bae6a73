// The article and catalogue commands of plant objects: data sheets and
// articles from the article database or the catalogue selector, removing an
// article, the objects with the same article, and renewing the article
// database from an article file.
#include "zel_WorldObjectInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "zel_CatalogSelector.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TableReader.h"
#include "zel_UpdateManager.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zel_WorldObjectInfo_articles_cpp {

// The kind of entry the selector offers, set on whichever selector is
// installed when it is set (a scope sets the kind before back through it).
void setSelectorVersion(int version)
{
    zel_CatalogSelector::selector()->setSelectorVersion(version);
}

// The process's working folder for the life of the scope.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
    {
        std::error_code error;
        m_previous = std::filesystem::current_path(error);
        std::filesystem::current_path(folder, error);
    }
    ~WorkingFolder()
    {
        std::error_code error;
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous, error);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

std::filesystem::path catalogueFolder()
{
    return std::filesystem::path(vc_Environment::rootPath().copyAsUTF8()) / "catalog";
}

vc_Collection<zel_PropertyObject> shownAlone(zel_WorldObject* shown)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(shown);
    return objects;
}

}  // namespace zel_WorldObjectInfo_articles_cpp

namespace wart = zel_WorldObjectInfo_articles_cpp;

// Every command that may change the shown object's values rebuilds the
// dialog's property table afterwards (fillTable(true)), so that the table
// never shows, nor writes back, values the object no longer has.

void zel_WorldObjectInfo::createSpecSheet(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_CommandActionScope scope(L"ARTICLE_SPECSHEET", nullptr);
    giu_WorldObjectUtil util;
    vc_Collection<zel_PropertyObject> objects = wart::shownAlone(m_worldObject);
    util.applySpecSheet(objects);
    fillTable(true);
}

void zel_WorldObjectInfo::attachFromSelector()
{
    fillTable(true);
    giu_WorldObjectUtil util;
    util.attachArticle(m_worldObject, false);
    fillTable(true);
}

void zel_WorldObjectInfo::attachArticle(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_CommandActionScope scope(L"ARTICLE_ATTACH", nullptr);
    if (m_catalogueMode == 1) {
        const vc_SaveRestoreBy version(zel_CatalogSelector::selector()->selectorVersion(), &wart::setSelectorVersion,
                                       1);
        attachFromSelector();
        return;
    }
    // The values edited in the dialog go into the object first.
    applyValues();
    fillTable(true);
    giu_WorldObjectUtil util;
    vc_Collection<zel_PropertyObject> objects = wart::shownAlone(m_worldObject);
    util.chooseArticleFromTable(objects, this);
    fillTable(true);
}

void zel_WorldObjectInfo::attachPartsArticle(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    const vc_SaveRestoreBy version(zel_CatalogSelector::selector()->selectorVersion(), &wart::setSelectorVersion, 2);
    attachFromSelector();
}

void zel_WorldObjectInfo::attachCurrentArticle(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    const vc_SaveRestoreBy version(zel_CatalogSelector::selector()->selectorVersion(), &wart::setSelectorVersion, 4);
    attachFromSelector();
}

void zel_WorldObjectInfo::detachArticle(VMenuItem&)
{
    if (m_worldObject == nullptr || !m_worldObject->hasArticle())
        return;
    zel_CommandActionScope scope(L"ARTICLE_DETACH", nullptr);
    giu_WorldObjectUtil util;
    util.removeArticle(m_worldObject);
    fillTable(true);
}

void zel_WorldObjectInfo::showObjectsWithSameArticle(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    if (!m_worldObject->hasArticle()) {
        // Nothing to compare with: the user is told, rather than shown nothing.
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->infoBox(zel_LangInterface::langStr(vc_String(L"TITLE_OBJECTSWITHSAMEARTICLE")).asWChar(),
                          zel_LangInterface::langStr(vc_String(L"INFO_NOARTICLE_NOSAME")).asWChar());
        return;
    }
    giu_WorldObjectUtil util;
    util.showObjectsWithSameArticle(m_worldObject);
    fillTable(true);
}

void zel_WorldObjectInfo::updateArticleDatabase(VMenuItem&)
{
    if (m_catalogueMode != 0 || m_worldObject == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    const bool replace =
        view != nullptr && view->askYesNoDefaultNo(zel_LangInterface::langStr(L"TITLE_ARTDEL").wstr().c_str(),
                                                   zel_LangInterface::langStr(L"ASK_ARTICLE_DELETE").wstr().c_str());
    // The file is chosen, and found readable, before any article goes: a
    // cancelled dialog leaves the article database as it was.
    vc_String path;
    {
        const std::filesystem::path folder = wart::catalogueFolder();
        wart::WorkingFolder inCatalogue(folder);
        if (!gui.chooseFile(true, zel_LangInterface::langStr(L"TEXT_SELECTARTICLEFILE"),
                            vc_String((folder.wstring() + L"/").c_str()),
                            vc_String(L"Articlefile (*.csv)|*.csv|*.*|*.*||"), path))
            return;
    }
    if (!std::ifstream(path.copyAsUTF8()).good())
        return;
    ow_Database& db = theDatabase();
    if (replace) {
        gui.beginBusy();
        ow_accessData* data = db.accessData(db.articleDbName());
        if (ow_ArticleManager* articles = data != nullptr ? data->articleManager : nullptr) {
            if (const zel_OwnedProperty type{m_worldObject, zel_UcString(L"P_type")}) {
                vc_Collection<zel_Property> values;
                values.append(type.get());
                articles->removeArticles(values);
            }
        }
        gui.endBusy();
    }
    zel_WaitDialog wait(gui.dialogParent());
    wait.open();
    wait.restorePlacement(true);
    wait.setProgress(1, zel_LangInterface::langStr(L"TEXT_READARTICLEFILE"));
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(db.articleDbName());
    zel_ArticleFileReader reader(path);
    reader.read();
    db.setDefaultDatabase(previous);
    wait.setProgress(100, zel_LangInterface::langStr(L"TEXT_READY"));
}
