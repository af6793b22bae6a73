#pragma once
// vc_XmlWriter: a small XML writer with fixed escaping and layout, so that
// the same data always gives the same bytes (the spreadsheet exports of the
// table view and of the table data export are compared byte for byte).
// Elements started on a line of their own are indented by their depth; the
// others stay on their parent's line. An end tag goes on a line of its own
// only when it closes an element that has children on lines of their own.
#include "vc_String.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class vc_XmlWriter {
public:
    void writeHeader(const std::wstring& inner) { m_text += L"<" + inner + L">\n"; }
    void writeStartElement(const std::wstring& name, bool ownLine)
    {
        closeStartTag();
        if (!m_open.empty())
            m_open.back().hasChildren = true;
        if (ownLine) {
            if (!m_open.empty())
                m_open.back().hasBlockChildren = true;
            newLine();
        }
        m_text += L"<" + name;
        m_open.push_back({name, false, false});
        m_startOpen = true;
    }
    void writeAttributeString(const std::wstring& name, const std::wstring& value)
    {
        m_text += L" " + name + L"=\"" + escaped(value, true) + L"\"";
    }
    void writeString(const std::wstring& text)
    {
        closeStartTag();
        if (!m_open.empty())
            m_open.back().hasChildren = true;
        m_text += escaped(text, false);
    }
    void writeElementString(const std::wstring& name, const std::wstring& text)
    {
        writeStartElement(name, true);
        writeString(text);
        writeEndElement(true, false);
    }
    void writeEndElement(bool ownLine, bool)
    {
        const Open open = m_open.back();
        m_open.pop_back();
        if (m_startOpen && !open.hasChildren) {
            m_text += L"/>";
            m_startOpen = false;
            return;
        }
        closeStartTag();
        if (ownLine && open.hasBlockChildren)
            newLine();
        m_text += L"</" + open.name + L">";
    }
    // The opening of a spreadsheet workbook (SpreadsheetML 2003): the
    // declarations, the workbook element with its name spaces, its document
    // properties and its styles ("Default", the number style "s21" and, when
    // asked, the date style "s22"), left open on the workbook for its sheets.
    void writeWorkbookStart(bool withDateStyle)
    {
        writeHeader(L"?xml version=\"1.0\"?");
        writeHeader(L"?mso-application progid=\"Excel.Sheet\"?");
        writeStartElement(L"Workbook", true);
        writeAttributeString(L"xmlns", L"urn:schemas-microsoft-com:office:spreadsheet");
        writeAttributeString(L"xmlns:o", L"urn:schemas-microsoft-com:office:office");
        writeAttributeString(L"xmlns:x", L"urn:schemas-microsoft-com:office:excel");
        writeAttributeString(L"xmlns:ss", L"urn:schemas-microsoft-com:office:spreadsheet");
        writeAttributeString(L"xmlns:html", L"http://www.w3.org/TR/REC-html40");
        writeStartElement(L"DocumentProperties", true);
        writeAttributeString(L"xmlns", L"urn:schemas-microsoft-com:office:office");
        writeElementString(L"Version", L"11.8122");
        writeEndElement(true, false);
        writeStartElement(L"Styles", true);
        writeStartElement(L"Style", true);
        writeAttributeString(L"ss:ID", L"Default");
        writeAttributeString(L"ss:Name", L"Normal");
        writeStartElement(L"Alignment", true);
        writeAttributeString(L"ss:Vertical", L"Bottom");
        writeEndElement(true, false);
        for (const wchar_t* empty : {L"Borders", L"Font", L"Interior", L"NumberFormat", L"Protection"}) {
            writeStartElement(empty, true);
            writeEndElement(true, false);
        }
        writeEndElement(true, false);
        writeStartElement(L"Style", true);
        writeAttributeString(L"ss:ID", L"s21");
        writeStartElement(L"NumberFormat", true);
        writeEndElement(true, false);
        writeEndElement(true, false);
        if (withDateStyle) {
            writeStartElement(L"Style", true);
            writeAttributeString(L"ss:ID", L"s22");
            writeStartElement(L"NumberFormat", true);
            writeAttributeString(L"ss:Format", L"Short Date");
            writeEndElement(true, false);
            writeEndElement(true, false);
        }
        writeEndElement(true, false);
    }
    // The document as UTF-8, ended by a line end.
    std::string bytes() const { return vc_String(m_text + L"\n").copyAsUTF8(); }

private:
    struct Open {
        std::wstring name;
        bool hasChildren;
        bool hasBlockChildren;
    };
    void closeStartTag()
    {
        if (m_startOpen)
            m_text += L">";
        m_startOpen = false;
    }
    void newLine()
    {
        if (!m_text.empty() && m_text.back() != L'\n')
            m_text += L"\n";
        m_text.append(m_open.size(), L' ');
    }
    static std::wstring escaped(const std::wstring& text, bool attribute)
    {
        std::wstring out;
        for (wchar_t c : text) {
            switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                out += attribute ? L"&quot;" : L"\"";
                break;
            case L'\r':
                out += L"&#13;";
                break;
            case L'\n':
                out += L"&#10;";
                break;
            case L'\t':
                out += L"&#9;";
                break;
            default:
                // Other control characters cannot stand in XML 1.0.
                if (c >= 0x20)
                    out += c;
            }
        }
        return out;
    }

    std::wstring m_text;
    std::vector<Open> m_open;
    bool m_startOpen = false;
};

// vc_SpreadsheetXml: the one writer of the SpreadsheetML 2003 sheet of the
// table exports (the table view's and the table data export's): the workbook
// with its styles, one worksheet of the given name holding a table of the
// given size with the 60-point default column, then the rows of cells;
// bytes() closes the table, the sheet and the workbook. Cells go on lines of
// their own (cellLines) or each row on one line.
class vc_SpreadsheetXml {
public:
    vc_SpreadsheetXml(const std::wstring& sheetName, std::size_t columns, std::size_t rows, bool withDateStyle,
                      bool cellLines)
        : m_cellLines(cellLines)
    {
        m_xml.writeWorkbookStart(withDateStyle);
        m_xml.writeStartElement(L"Worksheet", true);
        m_xml.writeAttributeString(L"ss:Name", sheetName);
        m_xml.writeStartElement(L"Table", true);
        m_xml.writeAttributeString(L"ss:ExpandedColumnCount", std::to_wstring(columns));
        m_xml.writeAttributeString(L"ss:ExpandedRowCount", std::to_wstring(rows));
        m_xml.writeAttributeString(L"x:FullColumns", L"1");
        m_xml.writeAttributeString(L"x:FullRows", L"1");
        m_xml.writeAttributeString(L"ss:DefaultColumnWidth", L"60");
        m_xml.writeStartElement(L"Column", true);
        m_xml.writeAttributeString(L"ss:AutoFitWidth", L"0");
        m_xml.writeAttributeString(L"ss:Width", L"60");
        m_xml.writeEndElement(true, false);
    }
    void beginRow() { m_xml.writeStartElement(L"Row", true); }
    void endRow() { m_xml.writeEndElement(true, false); }
    // A cell of the type ("String", "Number", "DateTime"), with the style
    // when one is given.
    void cell(const wchar_t* type, const wchar_t* style, const std::wstring& text)
    {
        m_xml.writeStartElement(L"Cell", m_cellLines);
        if (style != nullptr)
            m_xml.writeAttributeString(L"ss:StyleID", style);
        m_xml.writeStartElement(L"Data", m_cellLines);
        m_xml.writeAttributeString(L"ss:Type", type);
        m_xml.writeString(text);
        m_xml.writeEndElement(m_cellLines, false);
        m_xml.writeEndElement(true, false);
    }
    std::string bytes()
    {
        if (!m_closed) {
            m_xml.writeEndElement(true, false);
            m_xml.writeEndElement(true, false);
            m_xml.writeEndElement(true, false);
            m_closed = true;
        }
        return m_xml.bytes();
    }

private:
    vc_XmlWriter m_xml;
    bool m_cellLines;
    bool m_closed = false;
};
