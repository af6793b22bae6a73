// The database object: construction, the administrator login, the four
// database names, node names and addresses, the default database.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "odb_admin.h"
#include "odb_c.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_socket.h"
#include "win_system.h"
#include "win_thread.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

using odbase::kUnit;

// --- helpers of the layer --------------------------------------------------------------------------

namespace odbase {

ow_KernelState& kernelState()
{
    return ow_KernelState::instance();
}

namespace {

// What the database layer tells the user while an open or another step
// waits long (a database being upgraded by another client): the status
// text of the registered error manager.
void showDatabaseNotice(const char* text)
{
    zel_ReportScope scope;
    scope->statusText(vc_String(text).asWChar());
}

}  // namespace

PDOM& client()
{
    if (!dom) {
        new PDOM(0, &std::set_terminate);  // becomes `dom` and lives for the process
        dom->setnoticehandler(&showDatabaseNotice);
    }
    return *dom;
}

bool hasClient()
{
    return dom != nullptr;
}

std::string ascii(const vc_String& text)
{
    return text.asAsciiChar();
}

vc_String keyedMessage(const char* key, int32_t line)
{
    vc_String text;
    text.format(L"%hs (line %d) ", kUnit, line);
    const vc_String keyText(key);
    if (keyText.length() >= 40)
        return text + keyText;
    return text + L". [" + keyText + L"]  " + zel_LangInterface::langStr(keyText);
}

void reportKeyed(const char* key, int32_t line)
{
    zel_ReportScope scope;
    scope->reportAndShow(zel_UcString(keyedMessage(key, line).asWChar()));
}

void reportKeyed(const char* key, const PError& error, int32_t line)
{
    const vc_String detail(error.description());
    zel_ReportScope scope;
    scope->reportDetail(zel_UcString(keyedMessage(key, line).asWChar()), detail.asWChar());
}

void showInfo(const char* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

void reportAccessFailure(const PError* error, int32_t line)
{
    const vc_String key(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    if (error)
        reportObjectDatabaseError(key, *error, nullptr, 2, kUnit, line);
    else
        reportObjectError(key, nullptr, 2, kUnit, line);
}

bool isApplication(const char* name)
{
    return std::strcmp(ow_GlobalContext::instance().applicationName().asChar(), name) == 0;
}

void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace odbase

// --- construction --------------------------------------------------------------------------------------

ow_Database::ow_Database()
{
    setDbaLogin();
    m_session = nullptr;
    m_checkThread.reset();
    m_useInternalIps = settings::UseInternalIps.on();
    m_releasing = false;
    m_zeroUseCount = 0;
}

ow_Database::~ow_Database()
{
    try {
        endSession();
    } catch (...) {
        // The process is ending; closeSession has reported what it could.
    }
    try {
        clearAccessData();
    } catch (...) {
    }
    hostAddressCache.clearAndDestroy();
    registrationList.clearAndDestroy();
    databaseListCache.clear();
}

void ow_Database::DatabaseListCache::clear()
{
    names.clearAndDestroy();
    ids.clearAndDestroy();
    types.clearAndDestroy();
    owners.clearAndDestroy();
    created.clearAndDestroy();
    versions.clearAndDestroy();
}

bool ow_Database::setDbaLogin()
{
    try {
        o_userInfo login = {};
        const std::string account = odbase::ascii(vc_Environment::dbaAccount());
        std::string password = vc_Environment::dbaPassword().asChar();
        std::strncpy(login.user, account.c_str(), sizeof login.user - 1);
        std::strncpy(login.password, password.c_str(), sizeof login.password - 1);
        const o_err rc = o_setuserlogin(&login);
        // The copies of the password go as soon as the client has taken it.
        explicit_bzero(login.password, sizeof login.password);
        explicit_bzero(password.data(), password.size());
        return rc == 0;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

// --- database names ----------------------------------------------------------------------------------------

void ow_Database::storeDatabaseName(vc_String& target, const vc_String& input, const wchar_t* suffix, bool clearOnEmpty,
                                    bool addDefaultNode)
{
    if (clearOnEmpty && input.isEmpty()) {
        target.clear();
        return;
    }
    const vc_TokenString words(input, vc_String(L"@"));
    vc_String database = words.word(0);
    vc_String node = words.word(1);
    if (addDefaultNode && words.wordNumber() == 1)
        node = vc_Environment::defaultHost();

    if (database.wildCardCheck(vc_String(L"*") + suffix, true)) {
        target = input;
    } else {
        target = database + suffix;
        if (!node.isEmpty())
            target += L"@" + node;
    }

    if (m_useInternalIps) {
        vc_TokenString stored(target, vc_String(L"@"));
        if (stored.wordNumber() >= 2) {
            stored.replaceWord(1, addressOfHost(stored.word(1)));
            target = vc_String(stored.asAsciiChar());
        }
    }
}

void ow_Database::setArticleDbName(const vc_String& name)
{
    storeDatabaseName(m_articleDbName, name, L".art", false, true);
}

void ow_Database::setDefinitionDbName(const vc_String& name)
{
    storeDatabaseName(m_definitionDbName, name, L".def", true, true);
}

void ow_Database::setSystemDbName(const vc_String& name)
{
    storeDatabaseName(m_systemDbName, name, L".sys", false, true);
}

void ow_Database::setProjectDbName(const vc_String& name)
{
    storeDatabaseName(m_projectDbName, name, L".prj", true, false);
}

const vc_String& ow_Database::clipboardDbName() const
{
    if (!settings::ClipboardInArtDb.on())
        return m_systemDbName;
    return m_articleDbName;
}

void ow_Database::setProductName()
{
    m_productName = "VOSKARE";
}

// --- default database and connections -------------------------------------------------------------------------

vc_String ow_Database::defaultDatabaseName() const
{
    return vc_String(odbase::client().get_default_db());
}

bool ow_Database::setDefaultDatabase(const vc_String& name)
{
    if (name.isEmpty())
        return false;
    try {
        odbase::client().set_default_db(odbase::ascii(name).c_str());
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::isSessionOpen() const
{
    // The binding has one session per process: one begun outside this object
    // (tools, tests) is this process's session as well. The kernel state may
    // also declare it open.
    return m_session != nullptr || VSession::current() != nullptr || odbase::kernelState().isSessionForcedOpen();
}

bool ow_Database::isConnected(const char* name) const
{
    if (!name)
        return false;
    try {
        o_vstr info = nullptr;
        o_getclientconnectinfo(name, &info, 0);
        if (!info)
            return false;
        o_deletevstr(&info);
        return true;
    } catch (...) {
        return false;
    }
}

bool ow_Database::isConnected(const vc_String& name) const
{
    return isConnected(name.asChar());
}

// --- names of one database ------------------------------------------------------------------------------------------

bool ow_Database::sameDatabase(const vc_String& a, const vc_String& b)
{
    if (!m_useInternalIps && a.find(L'@') >= 0 && b.find(L'@') >= 0)
        return a.compare(b, 0) == 0;

    vc_TokenString first(a, vc_String(L"@"));
    vc_TokenString second(b, vc_String(L"@"));
    if (m_useInternalIps) {
        if (first.wordNumber() >= 2)
            first.replaceWord(1, addressOfHost(first.word(1)));
        if (second.wordNumber() >= 2)
            second.replaceWord(1, addressOfHost(second.word(1)));
    }
    if (first.wordNumber() == second.wordNumber())
        return vc_String(first) == vc_String(second);
    if (first.wordNumber() == 1)
        first.addWord(localHostName());
    else if (second.wordNumber() == 1)
        second.addWord(localHostName());
    return vc_String(first) == vc_String(second);
}

vc_String ow_Database::addressOfHost(const vc_String& host)
{
    for (uint32_t i = 0; i < hostAddressCache.count(); ++i) {
        const vc_TokenString* entry = hostAddressCache.at(i);
        if (entry->word(0) == host)
            return entry->word(1);
    }
    std::wstring address;
    if (!win::HostToIPv4(host.wstr(), address))
        return host;
    hostAddressCache.append(new vc_TokenString(host + L";" + vc_String(address), vc_String(L";")));
    return vc_String(address);
}

vc_String ow_Database::hostOfAddress(const vc_String& address)
{
    for (uint32_t i = 0; i < hostAddressCache.count(); ++i) {
        const vc_TokenString* entry = hostAddressCache.at(i);
        if (entry->word(1) == address)
            return entry->word(0);
    }
    const vc_TokenString parts(address, vc_String(L"."));
    if (parts.wordNumber() >= 5)
        return address;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(parts.word(i).asInt());
    std::wstring host;
    if (!win::IPv4ToHost(bytes, host) || host.empty())
        return address;
    return vc_String(host);
}

vc_String ow_Database::localHostName()
{
    if (!m_localHostName.isEmpty())
        return m_localHostName;
    vc_String name(win::GetHostName());
    if (name.isEmpty())
        name = vc_String(win::GetComputerName()).toLower();
    if (m_useInternalIps)
        name = addressOfHost(name);
    m_localHostName = name;
    return name;
}
