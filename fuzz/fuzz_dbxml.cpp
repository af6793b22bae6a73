// The XML database import's reading: any bytes are read without a fault;
// a file that loads names a database of at most 30 characters without
// blanks; the tree holds every element once (children in range, nothing
// outside), and no text of it ever holds the contents of a file that the
// input could name as an outside entity; a document that is refused says
// why. The corpus holds documents of many character references and of
// entities used thousands of times, whose cost must stay in step with
// their size.

#include "fuzz_support.h"
#include "owu_DbXmlImport.h"
#include "vc_String.h"
#include "vc_XmlData.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kSecret[] = "SECRET-OF-THE-SCRATCH-FOLDER";

std::string secretFile()
{
    return fuzz::scratchFolder() + "/secret.txt";
}

bool holdsSecret(const vc_String& text)
{
    return text.wstr().find(L"SECRET-OF-THE-SCRATCH") != std::wstring::npos;
}

// Walks the tree with its own stack; aborts on a broken invariant.
void checkTree(const vc_XmlElement* root, bool inputHasSecret)
{
    std::vector<const vc_XmlElement*> pending{root};
    while (!pending.empty()) {
        const vc_XmlElement* element = pending.back();
        pending.pop_back();
        if (!element || element->getElementName().isEmpty())
            std::abort();
        if (!inputHasSecret && holdsSecret(element->getElementValue()))
            std::abort();
        if (element->getChildAt(-1) || element->getChildAt(element->getChildCount()))
            std::abort();
        for (int i = 0; i < element->getChildCount(); ++i)
            pending.push_back(element->getChildAt(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::writeFile(secretFile(), reinterpret_cast<const uint8_t*>(kSecret), sizeof kSecret - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Point any outside entity of the input at the secret file.
    for (std::size_t at = bytes.find("@SECRET@"); at != std::string::npos; at = bytes.find("@SECRET@", at))
        bytes.replace(at, 8, "file://" + secretFile());
    const bool inputHasSecret = bytes.find("SECRET-OF-THE-SCRATCH") != std::string::npos;

    vc_XmlData xml;
    if (xml.readMemory(bytes))
        checkTree(xml.root(), inputHasSecret);
    else
        fuzz::require(!xml.error().isEmpty() && !holdsSecret(xml.error()), "a refusal without a reason");

    owu_DbXmlImport import;
    if (import.loadText(bytes)) {
        const vc_String name = import.databaseName();
        if (name.isEmpty() || name.length() > 30 || name.find(L' ') >= 0)
            std::abort();
    } else if (!import.databaseName().isEmpty()) {
        std::abort();
    }
    return 0;
}
