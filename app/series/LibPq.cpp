#include "app/series/LibPq.h"

#include "platform/LazyLibrary.h"

namespace app {

const LibPqCalls& LibPq() {
    static const char* const names[] = {VANTREL_LIBPQ_FUNCTIONS(VCL_LAZY_CALL_NAME)};
    // Looked up once, on whichever thread calls first; a failure is raised
    // again by the next call.
    static const LibPqCalls calls = vcl::LoadCalls<LibPqCalls>("libpq.so.5", names);
    return calls;
}

} // namespace app
