#include "app/sheet/LibCups.h"

#include "platform/LazyLibrary.h"

namespace app {

const LibCupsCalls& LibCups() {
    static const char* const names[] = {
        "cupsAddOption",
        "cupsCopyDestInfo",
        "cupsDoRequest",
        "cupsEncryption",
        "cupsFindDestDefault",
        "cupsFreeDestInfo",
        "cupsFreeDests",
        "cupsFreeOptions",
        "cupsGetDestMediaByIndex",
        "cupsGetDestMediaCount",
        "cupsGetFd",
        "cupsGetNamedDest",
        "cupsLastError",
        "cupsLastErrorString",
        "cupsPrintFile2",
        "cupsServer",
        "httpAddrFreeList",
        "httpAddrGetList",
        "httpAddrLength",
        "httpClose",
        "httpConnect2",
        "httpError",
        "httpGetFd",
        "httpSetTimeout",
        "ippDelete",
        "ippErrorString",
        "ippGetResolution",
        "ippNewRequest",
        "ippPort",
    };
    // Looked up once, on whichever thread calls first; a failure is raised
    // again by the next call.
    static const LibCupsCalls calls = vcl::LoadCalls<LibCupsCalls>("libcups.so.2", names);
    return calls;
}

} // namespace app
