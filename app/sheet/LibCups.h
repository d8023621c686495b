// The print scheduler's client library, opened when a print first talks to
// the scheduler (platform/LazyLibrary.h says why). Included wherever its
// functions are called.
#pragma once

#include "platform/LazyLibrary.h"

#include <cups/cups.h>

namespace app {

// Each function of the CUPS client library the program calls, once:
// the table below and the names looked up in the library come from this
// one list.
#define VANTREL_LIBCUPS_FUNCTIONS(F)                                                                                   \
    F(cupsAddOption)                                                                                                   \
    F(cupsCopyDestInfo)                                                                                                \
    F(cupsDoRequest)                                                                                                   \
    F(cupsEncryption)                                                                                                  \
    F(cupsFindDestDefault)                                                                                             \
    F(cupsFreeDestInfo)                                                                                                \
    F(cupsFreeDests)                                                                                                   \
    F(cupsFreeOptions)                                                                                                 \
    F(cupsGetDestMediaByIndex)                                                                                         \
    F(cupsGetDestMediaCount)                                                                                           \
    F(cupsGetFd)                                                                                                       \
    F(cupsGetNamedDest)                                                                                                \
    F(cupsGetOption)                                                                                                   \
    F(cupsLastError)                                                                                                   \
    F(cupsLastErrorString)                                                                                             \
    F(cupsPrintFile2)                                                                                                  \
    F(cupsServer)                                                                                                      \
    F(httpAddrFreeList)                                                                                                \
    F(httpAddrGetList)                                                                                                 \
    F(httpAddrLength)                                                                                                  \
    F(httpClose)                                                                                                       \
    F(httpConnect2)                                                                                                    \
    F(httpError)                                                                                                       \
    F(httpGetFd)                                                                                                       \
    F(httpSetTimeout)                                                                                                  \
    F(ippDelete)                                                                                                       \
    F(ippErrorString)                                                                                                  \
    F(ippGetResolution)                                                                                                \
    F(ippNewRequest)                                                                                                   \
    F(ippPort)

// One field for each name in the list above, in the list's order, which is also the order of the
// names array LibCups.cpp hands to LoadCalls. A new function needs an entry in that list and a
// #define below: without the entry the #define names a field that does not exist, without the
// #define a call goes to the library's own declaration and past this table.
struct LibCupsCalls {
    // Expanded before the #defines below take effect, so the plain names still mean the
    // declarations in cups.h. LibCups.cpp expands the list after them, so VCL_LAZY_CALL_NAME has
    // to take its argument unexpanded to get the bare name.
    VANTREL_LIBCUPS_FUNCTIONS(VCL_LAZY_CALL_FIELD)
};
// the CUPS client library (libcups.so.2), opened by the first call; raises vcl::Exception when
// it cannot be.
const LibCupsCalls& LibCups();

} // namespace app

// The calls read as the library's own, and go through the table.
#define cupsAddOption (::app::LibCups().cupsAddOption)
// A macro is not expanded again inside itself, so the field keeps its name: cupsCopyDestInfo(http,
// dest) becomes (::app::LibCups().cupsCopyDestInfo)(http, dest). The leading :: makes it work from
// any namespace. cups.h is included above these lines because its declarations would be rewritten
// too if it first came after them.
#define cupsCopyDestInfo (::app::LibCups().cupsCopyDestInfo)
// Takes over the request it is given and frees it, so callers delete the response only.
#define cupsDoRequest (::app::LibCups().cupsDoRequest)
#define cupsEncryption (::app::LibCups().cupsEncryption)
#define cupsFindDestDefault (::app::LibCups().cupsFindDestDefault)
#define cupsFreeDestInfo (::app::LibCups().cupsFreeDestInfo)
// A single destination is freed as an array of one. Its name and instance go with it, so LookUp
// copies them into the queue first.
#define cupsFreeDests (::app::LibCups().cupsFreeDests)
#define cupsFreeOptions (::app::LibCups().cupsFreeOptions)
#define cupsGetDestMediaByIndex (::app::LibCups().cupsGetDestMediaByIndex)
#define cupsGetDestMediaCount (::app::LibCups().cupsGetDestMediaCount)
#define cupsGetFd (::app::LibCups().cupsGetFd)
// A null name asks for the default printer. For "lab/draft" NamedDest passes "lab" and "draft". A
// null result may also mean a silent scheduler, which LookUp rules out before it says there is no
// such printer.
#define cupsGetNamedDest (::app::LibCups().cupsGetNamedDest)
#define cupsGetOption (::app::LibCups().cupsGetOption)
#define cupsLastError (::app::LibCups().cupsLastError)
#define cupsLastErrorString (::app::LibCups().cupsLastErrorString)
#define cupsPrintFile2 (::app::LibCups().cupsPrintFile2)
#define cupsServer (::app::LibCups().cupsServer)
#define httpAddrFreeList (::app::LibCups().httpAddrFreeList)
#define httpAddrGetList (::app::LibCups().httpAddrGetList)
#define httpAddrLength (::app::LibCups().httpAddrLength)
#define httpClose (::app::LibCups().httpClose)
// Its timeout is in milliseconds, that of httpSetTimeout in seconds: a setting of 30 is passed
// here as 30000.
#define httpConnect2 (::app::LibCups().httpConnect2)
#define httpError (::app::LibCups().httpError)
// The deadline's thread asks for the descriptor again at each shutdown, as a reconnect may have
// changed it.
#define httpGetFd (::app::LibCups().httpGetFd)
#define httpSetTimeout (::app::LibCups().httpSetTimeout)
#define ippDelete (::app::LibCups().ippDelete)
#define ippErrorString (::app::LibCups().ippErrorString)
// Returns the resolution across and gives the one down through a pointer. The units matter: 118
// dots per centimetre become 118 x 2.54 = 299.72 per inch.
#define ippGetResolution (::app::LibCups().ippGetResolution)
#define ippNewRequest (::app::LibCups().ippNewRequest)
#define ippPort (::app::LibCups().ippPort)
