#pragma once
// Profiles in bytes: the ".be" profile file format (written as version 2,
// read as version 1 or 2) and the text form of the front-end profile. The
// file calls (beProfilePath, saveBeProfileFile, loadBeProfileFile) are
// declared in odb_admin.h.

#include "NameValueList.h"
#include "odb_admin.h"

#include <cstddef>
#include <string>

namespace odb {

constexpr uint32_t kBeProfileVersion1 = 1;
constexpr uint32_t kBeProfileVersion2 = 2;
// The version 1 record, the version number included.
constexpr std::size_t kBeProfileV1Size = 100;

// The version 2 bytes of the list (entries without value or with an empty
// name are skipped).
std::string encodeBeProfile(const NameValueList& list);

// Appends the entries of a version 1 or version 2 image to out. False, with
// out unchanged, for another version or an image that ends early or holds a
// length past its end. Nothing is read outside [data, data + size).
bool decodeBeProfile(const void* data, std::size_t size, NameValueList& out);

// The front-end profile as "name value" lines, and back (unknown names are
// ignored, a malformed line makes it false).
std::string encodeFeProfile(const o_fe_profile& profile);
bool decodeFeProfile(const std::string& text, o_fe_profile& profile);

}  // namespace odb
