// The installation's mail settings.

#include "ow_MailSettings.h"

#include "vc_Settings.h"
#include "vc_String.h"

#include <cstdlib>
#include <string>

namespace ow_mail_settings {

std::wstring defaultOutbox()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string data = dataHome ? dataHome : "";
    if (data.empty()) {
        const char* home = std::getenv("HOME");
        data = std::string(home ? home : ".") + "/.local/share";
    }
    return vc_String((data + "/voskare/outbox").c_str()).asWChar();
}

}  // namespace ow_mail_settings

win::MailSettings ow_mailSettings()
{
    win::MailSettings settings;
    settings.program = settings::MailProgram.text().asWChar();
    settings.outboxFolder = settings::MailOutbox.text().asWChar();
    if (settings.outboxFolder.empty())
        settings.outboxFolder = ow_mail_settings::defaultOutbox();
    return settings;
}
