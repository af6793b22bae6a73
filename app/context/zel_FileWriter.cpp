#include "zel_FileWriter.h"

#include "ow_ContextServices.h"

#include "vc_Collection.h"
#include "win_codepage.h"
#include "win_file.h"
#include "zel_FileReader.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <type_traits>

#include <unistd.h>

namespace {

const char kNarrowLineEnd[] = "\r\n";
const char kUnicodeLineEnd[] = {'\r', '\0', '\n', '\0'};
const unsigned char kUnicodeMark[] = {0xFF, 0xFE};

// Only a regular file is written: a FIFO would hold the writer until a
// reader comes, a device is no text file.
std::FILE* openFile(const wchar_t* path, bool append)
{
    if (path == nullptr)
        return nullptr;
    const int fd = win::OpenFileToWrite(path, append);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

// The words joined by ";", in narrow or wide text.
template <class Ch, class Tokens>
std::basic_string<Ch> joined(const Tokens& tokens)
{
    std::basic_string<Ch> line;
    const int count = tokens.wordNumber();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += Ch(';');
        if constexpr (std::is_same_v<Ch, wchar_t>)
            line += tokens.word(i).asWChar();
        else
            line += tokens.word(i).asChar();
    }
    return line;
}

// The value text of the object's property, empty when the object has no such
// property.
std::wstring propertyValueText(zel_PropertyObject* object, const std::wstring& name)
{
    return ow_ModelServices::current().propertyValueText(object, name.c_str()).wstr();
}

}  // namespace

zel_FileWriter::zel_FileWriter(const wchar_t* path, bool unicode)
{
    open(path, unicode);
}

zel_FileWriter::~zel_FileWriter()
{
    close();
}

void zel_FileWriter::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void zel_FileWriter::open(const wchar_t* path, bool unicode)
{
    close();
    m_unicode = unicode;
    m_file = openFile(path, false);
    if (m_file != nullptr && m_unicode)
        putBytes(kUnicodeMark, sizeof kUnicodeMark);
}

bool zel_FileWriter::openForAppend(const wchar_t* path, bool unicode)
{
    close();
    m_unicode = unicode;
    // "a": every write goes to the file's end, also when another program
    // appends at the same time.
    m_file = openFile(path, true);
    return m_file != nullptr;
}

void zel_FileWriter::putBytes(const void* data, std::size_t size)
{
    if (m_file != nullptr && size > 0)
        std::fwrite(data, 1, size, m_file);
}

// One write per line, so a line reaches the file whole.
void zel_FileWriter::putWideLine(const wchar_t* text)
{
    if (m_file == nullptr)
        return;
    const std::wstring_view view(text != nullptr ? text : L"");
    std::string bytes;
    if (m_unicode) {
        bytes = win::wideToUtf16le(view);
        bytes.append(kUnicodeLineEnd, sizeof kUnicodeLineEnd);
    } else {
        bytes = win::wideToAnsi(view);
        bytes += kNarrowLineEnd;
    }
    putBytes(bytes.data(), bytes.size());
}

void zel_FileWriter::putNarrowLine(const char* text)
{
    if (m_file == nullptr)
        return;
    if (m_unicode) {
        putWideLine(win::ansiToWide(text != nullptr ? text : "").c_str());
        return;
    }
    std::string bytes(text != nullptr ? text : "");
    bytes += kNarrowLineEnd;
    putBytes(bytes.data(), bytes.size());
}

void zel_FileWriter::writeLine(const char* text)
{
    putNarrowLine(text);
}

void zel_FileWriter::writeLine(const wchar_t* text)
{
    putWideLine(text);
}

void zel_FileWriter::writeLine(const zel_String& text)
{
    putNarrowLine(text.asChar());
}

void zel_FileWriter::writeLine(const zel_UcString& text)
{
    putWideLine(text.asWChar());
}

void zel_FileWriter::writeTokens(const zel_TokenString& tokens)
{
    // Words are converted one by one, as a conversion to the wide token
    // string would: the result is the same line.
    putNarrowLine(joined<char>(tokens).c_str());
}

void zel_FileWriter::writeTokens(const zel_UcTokenString& tokens)
{
    putWideLine(joined<wchar_t>(tokens).c_str());
}

void zel_FileWriter::writeObjectLine(zel_PropertyObject* object, const zel_UcTokenString& columns)
{
    if (object == nullptr || m_file == nullptr)
        return;
    std::wstring line;
    const int count = columns.wordNumber();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += L';';
        line += propertyValueText(object, columns.word(i).asWChar());
    }
    putWideLine(line.c_str());
}

void zel_FileWriter::writeObjectLine(zel_PropertyObject* object, const zel_TokenString& columns)
{
    if (object == nullptr || m_file == nullptr)
        return;
    std::wstring line;
    const int count = columns.wordNumber();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += L';';
        line += propertyValueText(object, win::ansiToWide(columns.word(i).asChar()));
    }
    putWideLine(line.c_str());
}

void zel_FileWriter::writeObjects(vc_Collection<zel_PropertyObject> objects, const zel_TokenString& columns)
{
    writeTokens(columns);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        writeObjectLine(objects.at(i), columns);
}

void zel_FileWriter::writeObjects(vc_Collection<zel_PropertyObject> objects, const zel_UcTokenString& columns)
{
    writeTokens(columns);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        writeObjectLine(objects.at(i), columns);
}

bool zel_FileWriter::appendFile(const wchar_t* path)
{
    if (m_file == nullptr)
        return false;
    zel_FileReader reader{zel_UcString(path)};
    if (!reader.isOpen())
        return false;
    while (!reader.eof())
        writeLine(reader.readLine());
    return true;
}
