// Database addresses as messages show them: libpq's two forms, the
// postgresql:// address and the key=value connection string, with every
// password in them masked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The address with each password written as ***: the one of user:pass@,
// a password= query parameter, a password=value pair (quoted or not).
// Everything else stays as given. One pass over the text.
std::string MaskedAddress(std::string_view conninfo);

// Why libpq cannot take the address, with its passwords masked; nothing
// when it can. ISO 8859-1, as ESeriesServer carries it.
std::optional<std::string> AddressProblem(const std::string& conninfo);

} // namespace app
