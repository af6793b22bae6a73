#include "zel_ErrorReport.h"

#include "PError.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_LayerServices.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int kReportTextLimit = 511;  // the "(line" report
constexpr int kShortReport = 39;       // reports up to this long are language keys

vc_String databaseNameOf(zel_PersistentObject* object)
{
    return zel_DatabaseServices::current().databaseNameOf(object);
}

vc_String loidTextOf(zel_PersistentObject* object)
{
    return zel_DatabaseServices::current().loidText(object);
}

vc_String classNameOf(zel_PersistentObject* object)
{
    return object != nullptr ? vc_String(object->class_name()) : vc_String();
}

// What the property objects tell about themselves: their database name, type
// code and name, and a property definition's object type and name.
vc_String propertyObjectDatabaseName(zel_PersistentObject* object)
{
    return databaseNameOf(object);
}

vc_String propertyObjectType(zel_PersistentObject* object)
{
    return zel_ObjectDescriptions::current().propertyObjectType(object);
}

vc_String propertyObjectName(zel_PersistentObject* object)
{
    return zel_ObjectDescriptions::current().propertyObjectName(object);
}

vc_String definitionObjectType(zel_PersistentObject* object)
{
    return zel_ObjectDescriptions::current().definitionObjectType(object);
}

vc_String definitionName(zel_PersistentObject* object)
{
    return zel_ObjectDescriptions::current().definitionName(object);
}

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(key);
}

vc_String number(int32_t value)
{
    vc_String text;
    text.format(L"%d", value);
    return text;
}

bool localNow(std::tm& local)
{
    const auto now = static_cast<std::time_t>(vc_DateTime::now());
    return localtime_r(&now, &local) != nullptr;
}

}  // namespace

vc_String userMark()
{
    std::wstring computer;
    win::GetEnvironmentVariable(L"COMPUTERNAME", computer);
    return vc_String(L" [") + vc_Environment::userName() + L"@" + computer.c_str() + L"]";
}

vc_String dateTimeText()
{
    char text[64];
    formatDateTime(text, sizeof text);
    return vc_String(text);
}

void formatDateTime(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return;
    std::tm local{};
    if (!localNow(local)) {
        buffer[0] = '\0';
        return;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "%d.%d.%d %d:%d:%d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

vc_String formatDatabaseErrorReport(const vc_String& key, const PError& error, zel_PersistentObject* object,
                                    int32_t mode, const char* unit, int32_t line)
{
    vc_String text = zel_LangInterface::langStr(key);
    char buffer[257];
    error.description(buffer, sizeof buffer);
    const vc_String description(buffer);
    text += L" Line: " + number(line) + L", File: " + vc_String(unit != nullptr ? unit : "");
    switch (mode) {
    case 0:
        text += L", DB: " + propertyObjectDatabaseName(object) + L", Type: " + propertyObjectType(object) +
                L", LOID: " + loidTextOf(object) + L". " + description;
        break;
    case 1:
        text += L", DB: " + databaseNameOf(object) + L", LOID: " + loidTextOf(object) + L". " + description;
        break;
    case 2:
        text += L". " + description;
        break;
    default:
        break;
    }
    return text + userMark();
}

vc_String formatObjectErrorReport(const vc_String& key, zel_PersistentObject* object, int32_t mode)
{
    vc_String text = zel_LangInterface::langStr(key);
    vc_String classPart;
    if (object != nullptr)
        classPart = L", class: " + classNameOf(object);
    switch (mode) {
    case 0:
        text += L". DB: " + propertyObjectDatabaseName(object) + L", Type: " + propertyObjectType(object) +
                L", LOID: " + loidTextOf(object) + classPart;
        break;
    case 1:
        text += L". DB: " + databaseNameOf(object) + L", LOID: " + loidTextOf(object) + classPart;
        break;
    default:
        break;
    }
    return text + userMark();
}

vc_String objectDescription(zel_PersistentObject* object, int32_t mode)
{
    if (mode < 0 || mode > 2)
        return vc_String();
    const vc_String database = mode == 1 ? propertyObjectDatabaseName(object) : databaseNameOf(object);
    vc_String text = lang(L"TEXT_DATABASE") + L" " + database + L", LOID: " + loidTextOf(object);
    if (mode == 1) {
        text += L"\r\n" + lang(L"INFO_OBJTYPE") + propertyObjectType(object);
        text += L"\r\n" + lang(L"P_name") + L": " + propertyObjectName(object);
    } else if (mode == 2) {
        text += L"\r\n" + lang(L"INFO_OBJTYPE") + definitionObjectType(object) + L", " + lang(L"INFO_PROPNAME") +
                definitionName(object);
    }
    const vc_String className = classNameOf(object);
    if (!className.isEmpty())
        text += L"\r\n" + lang(L"CLASS_ZEL-TEXT") + L": " + className;
    return text;
}

void reportObjectDatabaseError(const vc_String& key, const PError& error, zel_PersistentObject* object, int32_t mode,
                               const char* unit, int32_t line)
{
    const vc_String report = formatDatabaseErrorReport(key, error, object, mode, unit, line);
    zel_ReportScope scope(false);
    if (!scope)
        return;
    // Shown as text: a "%" in the report is shown as it is.
    if (report.length() > kShortReport)
        scope->showFormatted(L"%s", report.asWChar());
    else
        scope->showFormatted(L"%s", zel_LangInterface::langStr(report).asWChar());
}

void reportObjectError(const vc_String& key, zel_PersistentObject* object, int32_t mode, const char* unit, int32_t line)
{
    const vc_String report = formatObjectErrorReport(key, object, mode);
    vc_String text = vc_String(unit != nullptr ? unit : "") + L" (line " + number(line) + L") ";
    if (report.length() > kShortReport)
        text += report;
    else
        text += L". [" + report + L"]  " + zel_LangInterface::langStr(report);
    if (text.length() > kReportTextLimit)
        text = text.left(kReportTextLimit);
    dumpCallStack();
    zel_ReportScope scope;
    scope->reportWithCallStack(zel_UcString(text.asWChar()));
}
