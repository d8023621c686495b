#include "platform/LazyLibrary.h"

#include "platform/SysUtils.h"

#include <dlfcn.h>

namespace vcl {

void OpenLibrary(const char* soname, const char* const* names, std::size_t count, void** functions) {
    auto missing = [&](const char* said) {
        return Exception(Fill(Tr("vcl::LazyLibrary", "Cannot load %1: %2"), {soname, said ? said : ""}));
    };
    // Kept open for the program's life: its functions stay callable.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw missing(dlerror());
    for (std::size_t i = 0; i < count; ++i) {
        functions[i] = dlsym(library, names[i]);
        if (!functions[i]) throw missing(dlerror());
    }
}

} // namespace vcl
