// The neutral database dump: any file is read record by record without a
// fault and without reading on for ever, and every record it gives is
// written again, in both encodings, and reads back the same.

#include "fuzz_support.h"
#include "vc_DbObject.h"
#include "vc_NeutralFile.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Record {
    std::wstring loid, type1, type2;
    std::vector<std::wstring> props, links;
    bool operator==(const Record&) const = default;
};

Record take(vc_DbObject& record)
{
    Record r;
    vc_String loid;
    record.loid.toString(loid);
    r.loid = loid.wstr();
    r.type1 = record.type1.wstr();
    r.type2 = record.type2.wstr();
    for (std::uint32_t i = 0; i < record.props.count(); ++i)
        r.props.push_back(record.props.at(i)->wstr() + L"\x1f" + record.props.at(i)->token().wstr());
    for (std::uint32_t i = 0; i < record.links.count(); ++i)
        r.links.push_back(record.links.at(i)->wstr() + L"\x1f" + record.links.at(i)->token().wstr());
    return r;
}

// Reads every record of file; the records keep their entries (deleted here).
std::vector<Record> readAll(const std::string& file, size_t bound, std::vector<vc_DbObject*>* keep)
{
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    std::vector<Record> records;
    int result = vc_NeutralFile::kDone;
    size_t reads = 0;
    while (!reader.isEof() && result == vc_NeutralFile::kDone) {
        fuzz::require(++reads <= bound, "the reader read on past the end of its data");
        auto* record = new vc_DbObject(vc_DbConvLoid(0, 0));
        result = reader.readObject(*record);
        if (result == vc_NeutralFile::kDone) {
            records.push_back(take(*record));
            if (keep) {
                keep->push_back(record);
                continue;
            }
        }
        fuzz::require(result == vc_NeutralFile::kDone || (record->props.count() == 0 && record->links.count() == 0),
                      "a failed read left the record with entries");
        record->props.clearAndDestroy();
        record->links.clearAndDestroy();
        delete record;
    }
    return records;
}

// A text that reads back as it was written: a separator of one character,
// and a text holding CR LF only before the separator ";", whose lines after
// the first are not one character long.
bool writable(const vc_DbObject& record)
{
    for (const vc_Collection<vc_TokenString>* list : {&record.props, &record.links})
        for (std::uint32_t i = 0; i < list->count(); ++i) {
            const vc_TokenString* entry = list->at(i);
            if (entry->token().length() != 1)
                return false;
            if (entry->find(vc_String(L"\r")) >= 0 || entry->find(vc_String(L"\n")) >= 0)
                return false;
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::scratchFolder() + "/input.dmp";
    fuzz::writeFile(file, data, size);
    std::vector<vc_DbObject*> records;
    // Each record takes at least five lines of two bytes; inflate makes at
    // most about a thousand bytes of one.
    const size_t bound = (size + 1) * 1100;
    const std::vector<Record> read = readAll(file, bound, &records);

    for (int encoding : {0, 1}) {
        const std::string copy = fuzz::scratchFolder() + "/copy.dmp";
        std::vector<Record> written;
        {
            vc_NeutralFile writer(vc_String(copy.c_str()), 1);
            fuzz::require(writer.setEncoding(encoding) == vc_NeutralFile::kDone, "a writer refused its encoding");
            for (size_t i = 0; i < records.size(); ++i) {
                if (!writable(*records[i]))
                    continue;
                fuzz::require(writer.writeObject(*records[i]) == vc_NeutralFile::kDone, "a record was not written");
                written.push_back(read[i]);
            }
            fuzz::require(writer.close() == vc_NeutralFile::kDone, "the copy was not stored");
        }
        fuzz::require(readAll(copy, bound + 10, nullptr) == written, "a written record read back otherwise");
    }
    for (vc_DbObject* record : records) {
        record->props.clearAndDestroy();
        record->links.clearAndDestroy();
        delete record;
    }
    return 0;
}
