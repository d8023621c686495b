// What every fuzz target stops on: a property it checks that fails, and an
// exception other than the project's own, which bad input may raise.
#pragma once

#include "platform/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace fuzzchecks {

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Runs step; a vcl::Exception is bad input refused, anything else aborts.
template <typename Step> void Guarded(const char* what, Step step) {
    try {
        step();
    } catch (const vcl::Exception&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s threw a foreign exception: %s\n", what, e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "%s threw a foreign exception\n", what);
        std::abort();
    }
}

} // namespace fuzzchecks
