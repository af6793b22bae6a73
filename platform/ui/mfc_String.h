#pragma once
// The framework's string: wide text with resource loading and printf-style
// formatting (Windows' conventions: "%s" takes wide text).

#include "mfc_Types.h"
#include "vc_String.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(LPCTSTR text) : m_text(text ? text : L"") {}
    CString(const std::wstring& text) : m_text(text) {}

    CString& operator=(LPCTSTR text)
    {
        m_text = text ? text : L"";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(LPCTSTR text)
    {
        m_text += text ? text : L"";
        return *this;
    }

    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }

    // The string of the resource module in the thread's language; false (and
    // the text emptied) when the module has no such string.
    BOOL LoadString(UINT id);
    // The string in exactly that language.
    BOOL LoadString(HINSTANCE module, UINT id, WORD language);

    template <typename... Args>
    void Format(LPCTSTR format, const Args&... args)
    {
        vc_String text;
        text.format(format, formatArg(args)...);
        m_text = text.wstr();
    }

private:
    static LPCTSTR formatArg(const CString& text) { return text.GetString(); }
    template <typename T>
    static const T& formatArg(const T& value)
    {
        return value;
    }

    std::wstring m_text;
};

inline bool operator==(const CString& a, LPCTSTR b)
{
    return a.str() == (b ? b : L"");
}
