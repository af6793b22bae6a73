#include "zel_Exception.h"

#include "PError.h"

#include <string>

bool zel_Exception::description(char* buffer, int32_t size) const
{
    if (buffer == nullptr)
        return false;
    // The binding keeps no text per error number yet, so an error made from
    // the number alone describes itself with an empty text.
    const PError error(m_code, std::string());
    error.description(buffer, size);
    return true;
}
