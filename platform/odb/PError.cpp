#include "PError.h"

#include <cstring>

PError::PError(int number, std::string text) : m_number(number), m_text(std::move(text)) {}

void PError::description(char* buf, int bufLen, int, int) const noexcept
{
    if (!buf || bufLen <= 0)
        return;
    size_t n = m_text.size();
    if (n >= size_t(bufLen))
        n = size_t(bufLen) - 1;
    std::memcpy(buf, m_text.data(), n);
    buf[n] = '\0';
}
