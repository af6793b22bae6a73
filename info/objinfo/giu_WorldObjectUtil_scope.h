#pragma once
// Scopes of the catalogue take-over: the session's default database and the
// article manager's resort hold are switched for the objects made inside and
// switched back on every way out, an escaping error included.

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"

// The named database is the default for persistent objects made while the
// scope lives; the previous default comes back at its end.
class giu_DefaultDatabaseScope {
public:
    explicit giu_DefaultDatabaseScope(const vc_String& database) : m_previous(theDatabase().defaultDatabaseName())
    {
        theDatabase().setDefaultDatabase(database);
    }
    ~giu_DefaultDatabaseScope() { theDatabase().setDefaultDatabase(m_previous); }
    giu_DefaultDatabaseScope(const giu_DefaultDatabaseScope&) = delete;
    giu_DefaultDatabaseScope& operator=(const giu_DefaultDatabaseScope&) = delete;

private:
    vc_String m_previous;
};

// Holds the resort of the article manager's list while the scope lives.
class giu_ResortHold {
public:
    explicit giu_ResortHold(ow_ArticleManager* manager) : m_manager(manager)
    {
        if (m_manager != nullptr)
            m_manager->resortArticles(1);
    }
    ~giu_ResortHold()
    {
        if (m_manager == nullptr)
            return;
        // The resort at the end may fail in the store; the hold is closed
        // either way.
        try {
            m_manager->resortArticles(-1);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, "iwoutil", __LINE__);
        }
    }
    giu_ResortHold(const giu_ResortHold&) = delete;
    giu_ResortHold& operator=(const giu_ResortHold&) = delete;

private:
    ow_ArticleManager* m_manager;
};
