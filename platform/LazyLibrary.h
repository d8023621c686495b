// Shared libraries opened when the program first calls into them. A print
// into a PDF file needs neither the print scheduler's client nor the
// database's, and linked in, they and what they bring (TLS, Kerberos, LDAP)
// took a fifth of a one-sheet run.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

// A table's field and the name looked up for it, each made from a
// library's one list of functions (VANTREL_LIBCUPS_FUNCTIONS, ...).
#define VCL_LAZY_CALL_FIELD(name) decltype(&::name) name;
#define VCL_LAZY_CALL_NAME(name) #name,

namespace vcl {

// Opens the library soname ("libpq.so.5") and looks up each of count names
// into functions; raises vcl::Exception naming the library when it or a
// function is missing.
void OpenLibrary(const char* soname, const char* const* names, std::size_t count, void** functions);

// calls, a struct of nothing but function pointers in the order of names,
// filled from the library.
template <class Calls, std::size_t N> Calls LoadCalls(const char* soname, const char* const (&names)[N]) {
    static_assert(std::is_trivially_copyable_v<Calls> && sizeof(Calls) == N * sizeof(void*), "one name a function");
    void* functions[N];
    OpenLibrary(soname, names, N, functions);
    Calls calls;
    std::memcpy(&calls, functions, sizeof calls);
    return calls;
}

} // namespace vcl
