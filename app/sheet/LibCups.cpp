#include "app/sheet/LibCups.h"

#include "platform/LazyLibrary.h"

namespace app {

const LibCupsCalls& LibCups() {
    static const char* const names[] = {VANTREL_LIBCUPS_FUNCTIONS(VCL_LAZY_CALL_NAME)};
    // Looked up once, on whichever thread calls first; a failure is raised
    // again by the next call.
    static const LibCupsCalls calls = vcl::LoadCalls<LibCupsCalls>("libcups.so.2", names);
    return calls;
}

} // namespace app
