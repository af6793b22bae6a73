#include "cmd_DataVerification.h"

#include "giu_GuiContext.h"
#include "mi_DataVerificationDialog.h"
#include "owu_VerificationData.h"
#include "zel_InfoManager.h"

void cmd_DataVerification::setData(owu_VerificationData* data, const vc_String& columns, const vc_String& fileName)
{
    m_data = data;
    m_columns = columns;
    m_fileName = fileName;
}

int cmd_DataVerification::step()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    void* handed = view != nullptr ? view->newDataVerificationDialog() : nullptr;
    if (auto* dialog = static_cast<mi_DataVerificationDialog*>(handed)) {
        dialog->setData(m_data, m_columns, m_fileName);
        dialog->run();
        m_accepted = dialog->isAccepted();
        view->deleteDataVerificationDialog(handed);
    }
    if (m_accepted && m_data != nullptr)
        m_data->applyVerification();
    return 1;
}
