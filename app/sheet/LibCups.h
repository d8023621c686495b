// The print scheduler's client library, opened when a print first talks to
// the scheduler (platform/LazyLibrary.h says why). Included wherever its
// functions are called.
#pragma once

#include <cups/cups.h>

namespace app {

// The functions of the CUPS client library the program calls.
struct LibCupsCalls {
    decltype(&::cupsAddOption) cupsAddOption;
    decltype(&::cupsCopyDestInfo) cupsCopyDestInfo;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsFindDestDefault) cupsFindDestDefault;
    decltype(&::cupsFreeDestInfo) cupsFreeDestInfo;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsFreeOptions) cupsFreeOptions;
    decltype(&::cupsGetDestMediaByIndex) cupsGetDestMediaByIndex;
    decltype(&::cupsGetDestMediaCount) cupsGetDestMediaCount;
    decltype(&::cupsGetFd) cupsGetFd;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsPrintFile2) cupsPrintFile2;
    decltype(&::cupsServer) cupsServer;
    decltype(&::httpAddrFreeList) httpAddrFreeList;
    decltype(&::httpAddrGetList) httpAddrGetList;
    decltype(&::httpAddrLength) httpAddrLength;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpError) httpError;
    decltype(&::httpGetFd) httpGetFd;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippErrorString) ippErrorString;
    decltype(&::ippGetResolution) ippGetResolution;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippPort) ippPort;
};
// the CUPS client library (libcups.so.2), opened by the first call; raises vcl::Exception when
// it cannot be.
const LibCupsCalls& LibCups();

} // namespace app

// The calls read as the library's own, and go through the table.
#define cupsAddOption (::app::LibCups().cupsAddOption)
#define cupsCopyDestInfo (::app::LibCups().cupsCopyDestInfo)
#define cupsDoRequest (::app::LibCups().cupsDoRequest)
#define cupsEncryption (::app::LibCups().cupsEncryption)
#define cupsFindDestDefault (::app::LibCups().cupsFindDestDefault)
#define cupsFreeDestInfo (::app::LibCups().cupsFreeDestInfo)
#define cupsFreeDests (::app::LibCups().cupsFreeDests)
#define cupsFreeOptions (::app::LibCups().cupsFreeOptions)
#define cupsGetDestMediaByIndex (::app::LibCups().cupsGetDestMediaByIndex)
#define cupsGetDestMediaCount (::app::LibCups().cupsGetDestMediaCount)
#define cupsGetFd (::app::LibCups().cupsGetFd)
#define cupsGetNamedDest (::app::LibCups().cupsGetNamedDest)
#define cupsLastError (::app::LibCups().cupsLastError)
#define cupsLastErrorString (::app::LibCups().cupsLastErrorString)
#define cupsPrintFile2 (::app::LibCups().cupsPrintFile2)
#define cupsServer (::app::LibCups().cupsServer)
#define httpAddrFreeList (::app::LibCups().httpAddrFreeList)
#define httpAddrGetList (::app::LibCups().httpAddrGetList)
#define httpAddrLength (::app::LibCups().httpAddrLength)
#define httpClose (::app::LibCups().httpClose)
#define httpConnect2 (::app::LibCups().httpConnect2)
#define httpError (::app::LibCups().httpError)
#define httpGetFd (::app::LibCups().httpGetFd)
#define httpSetTimeout (::app::LibCups().httpSetTimeout)
#define ippDelete (::app::LibCups().ippDelete)
#define ippErrorString (::app::LibCups().ippErrorString)
#define ippGetResolution (::app::LibCups().ippGetResolution)
#define ippNewRequest (::app::LibCups().ippNewRequest)
#define ippPort (::app::LibCups().ippPort)
