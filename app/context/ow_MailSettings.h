#pragma once
// The installation's mail settings, the same for every notice the system
// sends: "MAIL_PROGRAM" names a sendmail-compatible program (empty: none),
// "MAIL_OUTBOX" the folder the ".eml" files go to when there is no program
// (empty: "voskare/outbox" in the user's data folder, $XDG_DATA_HOME or
// ~/.local/share).

#include "win_mail.h"

win::MailSettings ow_mailSettings();
