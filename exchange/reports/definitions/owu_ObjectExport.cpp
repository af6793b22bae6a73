#include "owu_ObjectExport.h"

#include "owu_VskrAddIns.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

owu_ObjectExport::owu_ObjectExport()
{
    // A report never overwrites a translation an object already has, but
    // refreshes the language properties it reads.
    translator.setRetranslation(false, true);
}

owu_ObjectExport::~owu_ObjectExport()
{
    if (translatedObjects.count() > 0)
        translator.showLog();
}

void owu_ObjectExport::setSelectedObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    selectedObjects = objects;
}

void owu_ObjectExport::prepareLanguages(int mode, const wchar_t* languageText)
{
    translationMode = mode;
    if (mode == 3) {
        if (!languageText || !*languageText)
            translationMode = 1;
        else
            translationLanguage = vc_String(languageText);
    }
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (translationMode == 1) {
        if (project)
            reportTools.setProject(project);
        return;
    }
    languagesPrepared = true;
    if (!project)
        return;
    translator.initialiseForProject(project);
    if (translationMode == 3) {
        translator.setOutputLanguage(languageText);
        exchangeObjectType = L"REPORT";
    }
    reportTools.setProject(project);

    // Settings read before the languages were known pass the exchange again.
    const vc_String semicolon(L";");
    if (specSheet)
        tableName = exchangeAttributeNames(tableName, semicolon);
    sort.assign(exchangeAttributeNames(sort, semicolon));
    propertyFilter.assign(exchangeAttributeNames(propertyFilter, vc_String(L",&;")));
    addColumns.assign(exchangeAttributeNames(addColumns, vc_String(L",")));
    for (vc_TokenString& set : columnSets)
        set.assign(exchangeAttributeNames(set, semicolon));
}

void owu_ObjectExport::takeReportObjects(zel_PropertyObject* reportDocument)
{
    if (!reportDocument)
        return;
    vc_Collection<zel_PropertyObject> majors;
    reportDocument->collectMajorObjects(majors, 8, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = majors.count(); i-- > 0;) {
        zel_PropertyObject* major = majors.at(i);
        const zel_String& type = major ? major->type() : zel_String();
        if (!major || type == "VCS-DGRP" || type == "ZEL-PLNT" || type == "VCS-FUNT")
            majors.removeAt(i);
    }
    if (majors.count() > 1)
        setSelectedObjects(majors);
}

void owu_ObjectExport::addApplicationProperty(const vc_String& /*outputPath*/)
{
    if (!isApplicationAvailable())
        return;
    documentProperties.emplace_back(vc_String(L"APPLICATION_CD:") + applicationCode, vc_String(L":"));
}

void owu_ObjectExport::selectUserReportContainer()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!settings::ReportContainer.on())
        return;
    zel_PropertyObject* project = context.currentProject();
    const vc_String user = vc_Environment::userName();
    if (!project || user.isEmpty())
        return;
    try {
        ow_NamedContainer* found = nullptr;
        try {
            // The user name is a bound value of the query, never part of its text.
            ow_DirtyHelper guard;
            const PPredicate predicate =
                PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("CTN-REPO")) &&
                PPredicate(PAttribute("zel_PropertyObject::pName.zel_String::pStr") == PBuffer(user.asChar()));
            const PLinkVstr containers =
                PClassObject<ow_NamedContainer>::Pointer()->select(project->databaseName().asAsciiChar(), 1, predicate);
            for (std::size_t i = 0; i < containers.size() && !found; ++i)
                found = static_cast<ow_NamedContainer*>(containers[i].get());
        } catch (const PError& error) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2,
                                      "owu_ObjectExport", __LINE__);
            found = nullptr;
        }
        if (found) {
            found->clearObjects();
        } else {
            found = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer();
            found->setName(zel_UcString(user.asWChar()));
            found->setType("CTN-REPO");
        }
        context.setReportContainer(found);
    } catch (...) {
        // Filing the report's objects is a convenience: the report goes on without.
    }
}

void owu_ObjectExport::startReportAddIn(zel_PropertyObject* object)
{
    if (addInSingle.wstr().empty() && addInMulti.wstr().empty())
        return;
    const vc_String& name = selectedObjects.count() > 0 ? addInMulti : addInSingle;
    owu_VskrAddIns service;
    vc_Collection<VskrAddIn>* addIns = service.addIns();
    for (uint32_t i = 0; i < addIns->count(); ++i) {
        const VskrAddIn* addIn = addIns->at(i);
        if (!addIn || addIn->name.wstr() != name.wstr())
            continue;
        if (selectedObjects.count() > 0) {
            service.runAddIn(addIn, selectedObjects);
        } else {
            vc_Collection<zel_PropertyObject> single;
            single.append(object);
            service.runAddIn(addIn, single);
        }
        return;
    }
}
