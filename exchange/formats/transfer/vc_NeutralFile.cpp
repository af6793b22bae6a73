#include "vc_NeutralFile.h"

#include "CFileComp.h"

#include <zlib.h>

namespace vc_NeutralFile_cpp {

constexpr const wchar_t* kMagic = L"VCDBCONVERT";

// Keys and header words compare without letter case; the writer always
// writes them as spelled here.
bool sameWord(const vc_String& a, const wchar_t* b)
{
    return a.compare(vc_String(b), 0) == 0;
}

}  // namespace vc_NeutralFile_cpp

using vc_NeutralFile_cpp::sameWord;

vc_NeutralFile::vc_NeutralFile(const vc_String& path, int direction)
    : writeMode(direction != 0 ? 1 : 0), stream(new CFileComp(path, direction != 0))
{}

vc_NeutralFile::~vc_NeutralFile()
{
    delete stream;
}

bool vc_NeutralFile::streamOpen() const
{
    return stream && stream->isOpen();
}

int vc_NeutralFile::writeLine(const vc_String& text)
{
    return stream->writeLine(text) == Z_OK ? kDone : kFailed;
}

int vc_NeutralFile::setEncoding(int value)
{
    if (!writeMode || !streamOpen())
        return kNotOpen;
    encoding = value;
    return restart();
}

int vc_NeutralFile::getEncoding(int& value)
{
    if (!writeMode) {
        if (!streamOpen())
            return kNotOpen;
        if (!headerDone) {
            const int read = readHeader();
            if (read != kDone)
                return read;
        }
    }
    value = encoding;
    return kDone;
}

int vc_NeutralFile::restart()
{
    if (!streamOpen())
        return kNotOpen;
    if (writeMode) {
        // The file starts again empty; the dump at the path is replaced only
        // when the new one is complete.
        if (!stream->discardWritten())
            return kFailed;
        dataOffset = -1;
        headerDone = false;
        return kDone;
    }
    if (!headerDone)
        return kDone;
    if (encoding == 1)
        stream->setCompression(false);
    if (!stream->seek(dataOffset))
        return kFailed;
    if (encoding == 1 && stream->setCompression(true) != Z_OK)
        return kFailed;
    return kDone;
}

int vc_NeutralFile::writeHeader()
{
    vc_String header(vc_NeutralFile_cpp::kMagic);
    if (encoding == 0)
        header += L"-A";
    else if (encoding == 1)
        header += L"-CU";
    else
        return kFailed;
    if (writeLine(header) != kDone)
        return kFailed;
    // The offset line has a fixed width so that it can be written again in
    // place once the position of the first record is known.
    const long offsetLine = stream->tell();
    if (offsetLine < 0 || writeLine(vc_String(L"00000000")) != kDone)
        return kFailed;
    const long first = stream->tell();
    if (first < 0 || first > 99999999)
        return kFailed;
    dataOffset = static_cast<int>(first);
    vc_String offset;
    offset.format(L"%08d", dataOffset);
    if (!stream->seek(offsetLine) || writeLine(offset) != kDone || !stream->seek(dataOffset))
        return kFailed;
    return kDone;
}

int vc_NeutralFile::writeObject(const vc_DbObject& record)
{
    if (!writeMode || !streamOpen())
        return kNotOpen;
    if (!headerDone) {
        const int header = writeHeader();
        if (header != kDone)
            return header;
        if (encoding == 1 && stream->setCompression(true) != Z_OK)
            return kFailed;
        headerDone = true;
    }
    vc_String loid;
    record.loid.toString(loid);
    vc_String count;
    if (writeLine(L"LOID=" + loid) != kDone || writeLine(L"TYPE1=" + record.type1) != kDone ||
        writeLine(L"TYPE2=" + record.type2) != kDone)
        return kFailed;
    const auto writeEntries = [&](const wchar_t* key, const vc_Collection<vc_TokenString>& entries) {
        count.format(L"%s=%u", key, entries.count());
        if (writeLine(count) != kDone)
            return kFailed;
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            const vc_TokenString* entry = entries.at(i);
            if (!entry)
                return kFailed;
            if (writeLine(*entry) != kDone || writeLine(entry->token()) != kDone)
                return kFailed;
        }
        return kDone;
    };
    if (writeEntries(L"PropsDefinition", record.props) != kDone)
        return kFailed;
    return writeEntries(L"LinksDefinition", record.links);
}

int vc_NeutralFile::writeObjects(const vc_Collection<vc_DbObject>& records)
{
    for (std::uint32_t i = 0; i < records.count(); ++i) {
        const vc_DbObject* record = records.at(i);
        const int written = record ? writeObject(*record) : kFailed;
        if (written != kDone)
            return written;
    }
    return kDone;
}

int vc_NeutralFile::readHeader()
{
    if (!stream->seek(0))
        return kFailed;
    vc_String line;
    if (stream->readLine(line) != Z_OK)
        return kFailed;
    const int dash = line.find(L'-');
    if (dash < 0 || !sameWord(line.left(dash), vc_NeutralFile_cpp::kMagic))
        return kFailed;
    const vc_String variant = line.mid(dash + 1);
    if (sameWord(variant, L"A")) {
        encoding = 0;
        unicodeText = false;
    } else if (sameWord(variant, L"C")) {
        encoding = 1;
        unicodeText = false;
    } else if (sameWord(variant, L"CU")) {
        encoding = 1;
        unicodeText = true;
    } else {
        return kFailed;
    }
    stream->setUnicode(unicodeText);
    return kDone;
}

int vc_NeutralFile::readHeaderAndOffset()
{
    const int header = readHeader();
    if (header != kDone)
        return header;
    vc_String line;
    if (stream->isEof() || stream->readLine(line) != Z_OK)
        return kFailed;
    dataOffset = line.asInt();
    if (dataOffset < 0 || !stream->seek(dataOffset))
        return kFailed;
    return kDone;
}

int vc_NeutralFile::readKeyLine(const wchar_t* key, vc_String& value)
{
    vc_String line;
    if (stream->isEof() || stream->readLine(line) != Z_OK)
        return kFailed;
    const int equals = line.find(L'=');
    if (equals < 0 || !sameWord(line.left(equals), key))
        return kFailed;
    value = line.mid(equals + 1);
    return kDone;
}

int vc_NeutralFile::readEntries(int count, vc_Collection<vc_TokenString>& into)
{
    // The count comes from the file: nothing is reserved for it, so a count
    // beyond what the file holds only meets the end of data.
    for (int i = 0; i < count; ++i) {
        vc_String text;
        vc_String separator;
        if (stream->isEof() || stream->readLine(text) != Z_OK)
            return kFailed;
        if (stream->isEof() || stream->readLine(separator) != Z_OK)
            return kFailed;
        if (separator.length() != 1) {
            // A text over several lines, closed by a line ";" alone.
            vc_String line = separator;
            for (;;) {
                text += L"\r\n";
                text += line;
                if (stream->isEof() || stream->readLine(line) != Z_OK)
                    return kFailed;
                if (line == L";")
                    break;
            }
            separator = L";";
        }
        into.append(new vc_TokenString(text, separator));
    }
    return kDone;
}

int vc_NeutralFile::readObject(vc_DbObject& record)
{
    if (writeMode || !streamOpen())
        return kNotOpen;
    if (!headerDone) {
        const int header = readHeaderAndOffset();
        if (header != kDone)
            return header;
        if (encoding == 1 && stream->setCompression(true) != Z_OK)
            return kFailed;
        headerDone = true;
    }
    // The entries of the last record belong to the caller, who may have
    // deleted them already: a failed read must not leave the record pointing
    // at them.
    record.props.clear();
    record.links.clear();

    vc_String value;
    if (readKeyLine(L"LOID", value) != kDone)
        return kFailed;
    record.loid.fromString(value);
    vc_String type1;
    if (readKeyLine(L"TYPE1", type1) != kDone)
        return kFailed;
    if (readKeyLine(L"TYPE2", value) != kDone)
        return kFailed;
    record.setTypes(type1, value);

    vc_ObjectCollection<vc_TokenString> props;
    vc_ObjectCollection<vc_TokenString> links;
    if (readKeyLine(L"PropsDefinition", value) != kDone || readEntries(value.asInt(), props) != kDone)
        return kFailed;
    if (readKeyLine(L"LinksDefinition", value) != kDone || readEntries(value.asInt(), links) != kDone)
        return kFailed;
    record.setProps(props);
    record.setLinks(links);
    props.setOwner(0);
    links.setOwner(0);
    return kDone;
}

int vc_NeutralFile::readObjects(int count, vc_Collection<vc_DbObject>& records, int& read)
{
    records.clear();
    read = 0;
    for (int i = 0; i < count; ++i) {
        if (isEof())
            break;
        auto* record = new vc_DbObject(vc_DbConvLoid(0, 0));
        const int result = readObject(*record);
        if (result != kDone) {
            delete record;
            return result;
        }
        records.append(record);
        ++read;
    }
    return kDone;
}

bool vc_NeutralFile::isEof()
{
    return !writeMode && streamOpen() && stream->isEof();
}

int vc_NeutralFile::close()
{
    return stream->close() == Z_OK ? kDone : kFailed;
}

bool vc_readNeutralRecords(const vc_String& fileName, std::vector<vc_NeutralRecord>& records)
{
    vc_NeutralFile file(fileName, 0);
    int encoding = 0;
    if (file.getEncoding(encoding) != vc_NeutralFile::kDone)
        return false;
    while (!file.isEof()) {
        vc_DbObject record(vc_DbConvLoid(0, 0));
        const bool read = file.readObject(record) == vc_NeutralFile::kDone;
        vc_NeutralRecord texts;
        vc_String loid;
        record.loid.toString(loid);
        texts.loid = loid.wstr();
        texts.type1 = record.type1.wstr();
        texts.type2 = record.type2.wstr();
        for (std::uint32_t i = 0; i < record.props.count(); ++i) {
            const std::wstring text = record.props.at(i)->wstr();
            const std::size_t at = text.find(L';');
            texts.values.emplace_back(at == std::wstring::npos ? text : text.substr(0, at),
                                      at == std::wstring::npos ? std::wstring() : text.substr(at + 1));
            delete record.props.at(i);
        }
        for (std::uint32_t i = 0; i < record.links.count(); ++i) {
            texts.links.push_back(record.links.at(i)->wstr());
            delete record.links.at(i);
        }
        if (!read)
            return false;
        records.push_back(std::move(texts));
    }
    return true;
}
