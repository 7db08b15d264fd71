#include "common/error.h"

namespace veska {

std::string withFullStop(std::string utf8Text)
{
    // The last byte of a multi-byte character sorts after "." as well.
    if (!utf8Text.empty() && static_cast<unsigned char>(utf8Text.back()) > '.')
        utf8Text += '.';
    return utf8Text;
}

} // namespace veska
