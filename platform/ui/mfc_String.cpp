#include "mfc_String.h"

#include "mfc_App.h"
#include "ui_Resources.h"

BOOL CString::LoadString(UINT id)
{
    m_text.clear();
    HINSTANCE module = AfxGetResourceHandle();
    if (module == nullptr)
        return FALSE;
    return module->string(static_cast<int>(id), GetThreadUILanguage(), m_text) ? TRUE : FALSE;
}

BOOL CString::LoadString(HINSTANCE module, UINT id, WORD language)
{
    m_text.clear();
    if (module == nullptr)
        return FALSE;
    return module->stringExact(static_cast<int>(id), language, m_text) ? TRUE : FALSE;
}
