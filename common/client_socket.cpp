/*
 * Decides whether a connect request may keep the active connection: none active gives false, the
 * same host gives true, and another host throws.
 */
#include "common/client_socket.h"

#include "common/error.h"
#include "common/platform_errors.h"

#include <algorithm>
#include <cctype>

namespace veska {

bool keepsActiveConnection(bool active, std::string_view currentHost, std::string_view host)
{
    if (!active)
        return false;
    // The four-iterator std::equal also requires equal lengths, and case is ignored byte by byte.
    const bool same = std::equal(host.begin(), host.end(), currentHost.begin(), currentHost.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
    if (!same)
        throw Error(socketActiveText());
    return true;
}

} // namespace veska
