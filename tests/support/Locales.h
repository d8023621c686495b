// Real locales for the tests, made with localedef into a private folder, so
// that the program meets the C library's and Qt's locale as a user's machine
// has it, not LANG alone.
#pragma once

#include <string>

namespace testsupport {

// The folder (for LOCPATH) holding de_DE.UTF-8, de_DE.ISO-8859-1 and
// fr_FR.UTF-8, made once per test process.
const std::string& PrivateLocales();

} // namespace testsupport
