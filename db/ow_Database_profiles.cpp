// Backend profiles of databases, their ".be" files beside database exports,
// and the volumes of a database.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"

#include "NameValueList.h"
#include "PDOM.h"
#include "PError.h"
#include "odb_admin.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"

#include <string>

using odbase::kUnit;

namespace {

constexpr int kDefaultVolumeSize = 2047;
constexpr int kMinVolumeSize = 1024;
constexpr int kMaxVolumeSize = 65535;

// A setting's text, or its default when it is empty.
std::string settingOr(const vc_TextSetting& setting)
{
    return setting.read().asChar();
}

// A log buffer size setting in bytes, as the profile's "<n>M".
std::string bufferSizeOr2M(const vc_TextSetting& setting)
{
    const vc_String value = setting.text();
    if (value.isEmpty())
        return "2M";
    return std::to_string(value.asInt() / 1048576) + "M";
}

std::string osPath(const vc_String& path)
{
    return win::ToOsPath(path.wstr());
}

}  // namespace

int ow_Database::volumeSize(bool quiet)
{
    const vc_String value = settings::VersantVolSize.text();
    if (value.isEmpty())
        return kDefaultVolumeSize;
    const int size = value.asInt();
    if (size < kMinVolumeSize) {
        if (!quiet)
            odbase::showInfo("INFO_MIN_VERSANT_VOLSIZE");
        return kDefaultVolumeSize;
    }
    if (size > kMaxVolumeSize) {
        if (!quiet)
            odbase::showInfo("INFO_MAX_VERSANT_VOLSIZE");
        return kDefaultVolumeSize;
    }
    return size;
}

bool ow_Database::writeBackendProfile(const vc_String& name, NameValueList* settings)
{
    const std::string systemVolume = std::to_string(volumeSize(true)) + "M\tsystem";
    const std::string database = odbase::ascii(odbase::withAddressNode(*this, name));
    try {
        NameValueList profile;
        odbase::client().readprofile(O_BACKEND_PROFILE, database.c_str(), &profile);
        if (settings) {
            profile.replace("sysvol", 0, systemVolume.c_str());
            // Given settings come after the computed system volume, so a
            // given "sysvol" wins.
            for (char* entry = settings->get_first_name(); entry; entry = settings->get_next_name()) {
                char* value = settings->get_current_value();
                try {
                    profile.replace(entry, 0, value);
                } catch (const PError&) {
                    // One setting the profile cannot take does not stop the others.
                }
                NameValueList::free(value);
                NameValueList::free(entry);
            }
        } else {
            profile.replace("sysvol", 0, systemVolume.c_str());
            profile.replace("logging", 0, "on");
            profile.replace("locking", 0, "on");
            profile.replace("commit_flush", 0, "off");
            profile.replace("lock_wait_timeout", 0, settingOr(settings::VersantLockWaitTimeout).c_str());
            profile.replace("transaction", 0, "200");
            profile.replace("db_timeout", 0, settingOr(settings::VersantDbTimeout).c_str());
            profile.replace("max_page_buffs", 0, settingOr(settings::VersantMaxPageBuffs).c_str());
            profile.replace("extent_size", 0, "2");
            profile.replace("llog_buf_size", 0, bufferSizeOr2M(settings::VersantLlogBufSize).c_str());
            profile.replace("plog_buf_size", 0, bufferSizeOr2M(settings::VersantPlogBufSize).c_str());
        }
        if (settings::VersantSyslog.is(L"0"))
            profile.replace("be_syslog_level", 0, "0");
        odbase::client().writeprofile(O_BACKEND_PROFILE, database.c_str(), &profile);
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

void ow_Database::readBackendProfile(const vc_String& name, NameValueList* settings)
{
    if (!settings)
        return;
    const std::string database = odbase::ascii(odbase::withAddressNode(*this, name));
    try {
        odbase::client().readprofile(O_BACKEND_PROFILE, database.c_str(), settings);
    } catch (const PError& e) {
        char description[512];
        e.description(description, sizeof description);
        reportCaughtDatabaseError(vc_String(description), kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
}

void ow_Database::freeBackendProfile(o_be_profile* profile)
{
    if (profile && odbase::hasClient())
        dom->freebeprofile(profile);
}

void ow_Database::saveBackendProfileFile(const vc_String& path, NameValueList* settings)
{
    if (!settings)
        return;
    odb::saveBeProfileFile(osPath(path), *settings);
}

bool ow_Database::loadBackendProfileFile(const vc_String& path, NameValueList* settings)
{
    if (!settings)
        return false;
    return odb::loadBeProfileFile(osPath(path), *settings);
}

bool ow_Database::addVolume(const zel_String& database, const zel_String& volume)
{
    try {
        PDOM& client = odbase::client();
        const std::string size = std::to_string(volumeSize(true));
        const std::string options =
            std::string("-n ") + volume.asChar() + " -p .\\" + volume.asChar() + " -s " + size + "M";
        client.utility(O_UTIL_ADDVOL, options.c_str(), database.asChar());
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}
