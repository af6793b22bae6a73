#pragma once
// Office packages of the tests as their parts: a name and its bytes each,
// written into a zip archive and read back from one.

#include <zip.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zipparts {

using Parts = std::map<std::string, std::string>;

// The parts as a new archive at path (made afresh).
inline void writeArchive(const std::string& path, const Parts& parts)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Every part of the archive at path; none when it cannot be opened.
inline Parts readArchive(const std::string& path)
{
    Parts parts;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr) << path;
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        parts[st.name] = bytes;
    }
    zip_discard(archive);
    return parts;
}

}  // namespace zipparts
