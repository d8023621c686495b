// Drives the masking of database addresses, which every message that
// names a server goes through, with arbitrary text.
//
// Aborts when masking a masked address changes it again, when an address
// libpq takes with a password reads back, once masked, with any other
// password than ***, or when the check of an address and libpq disagree.
#include "app/series/PgAddress.h"
#include "fuzz/FuzzChecks.h"

#include <libpq-fe.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using fuzzchecks::Check;

namespace {

// Whether libpq takes the address, and its password if it has one.
bool Parsed(const std::string& address, std::optional<std::string>& password) {
    PQconninfoOption* options = PQconninfoParse(address.c_str(), nullptr);
    if (!options) return false;
    password.reset();
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val) password = o->val;
    PQconninfoFree(options);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libpq reads a C string.
    const std::string address(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::string masked = app::MaskedAddress(address);
    Check(app::MaskedAddress(masked) == masked, "masking a masked address changed it");

    std::optional<std::string> password;
    const bool taken = Parsed(address, password);
    fuzzchecks::Guarded("AddressProblem", [&] {
        const std::optional<std::string> problem = app::AddressProblem(address);
        Check(problem.has_value() != taken, "libpq's verdict and the check's differ");
    });
    if (taken && password && !password->empty()) {
        std::optional<std::string> after;
        Check(Parsed(masked, after), "the masked address no longer parses");
        Check(after && *after == "***", "the masked address keeps a password");
    }
    return 0;
}
