// The PostgreSQL client library, opened when a series on a database server
// first needs it (platform/LazyLibrary.h says why). Included after
// <libpq-fe.h> wherever its functions are called.
#pragma once

#include "platform/LazyLibrary.h"

#include <libpq-fe.h>

namespace app {

// Each function of the PostgreSQL client library the program calls, once:
// the table below and the names looked up in the library come from this
// one list.
#define VANTREL_LIBPQ_FUNCTIONS(F)                                                                                     \
    F(PQcancel)                                                                                                        \
    F(PQclear)                                                                                                         \
    F(PQcmdStatus)                                                                                                     \
    F(PQconnectdbParams)                                                                                               \
    F(PQconninfoFree)                                                                                                  \
    F(PQconninfoParse)                                                                                                 \
    F(PQconsumeInput)                                                                                                  \
    F(PQdb)                                                                                                            \
    F(PQerrorMessage)                                                                                                  \
    F(PQfinish)                                                                                                        \
    F(PQfreeCancel)                                                                                                    \
    F(PQfreemem)                                                                                                       \
    F(PQgetCancel)                                                                                                     \
    F(PQgetResult)                                                                                                     \
    F(PQgetvalue)                                                                                                      \
    F(PQhost)                                                                                                          \
    F(PQisBusy)                                                                                                        \
    F(PQntuples)                                                                                                       \
    F(PQport)                                                                                                          \
    F(PQresultErrorField)                                                                                              \
    F(PQresultErrorMessage)                                                                                            \
    F(PQresultStatus)                                                                                                  \
    F(PQsendQuery)                                                                                                     \
    F(PQsendQueryParams)                                                                                               \
    F(PQsetNoticeReceiver)                                                                                             \
    F(PQsocket)                                                                                                        \
    F(PQstatus)                                                                                                        \
    F(PQtransactionStatus)                                                                                             \
    F(PQuser)

// One member for each entry of the list above, in the list's order. LibPq() expands the same list
// into the array of names it hands to LoadCalls, so fields and names keep the same length and
// order without being matched by hand. The one filled table is a static inside LibPq(), and
// callers share it by const reference.
struct LibPqCalls {
    // This expansion has to come before the #defines below. With them in force, a name used as an
    // ordinary macro argument would turn into the call expression; only a parameter used directly
    // with # or ## keeps the bare name, which the expansion in LibPq.cpp, made after the #defines,
    // depends on.
    VANTREL_LIBPQ_FUNCTIONS(VCL_LAZY_CALL_FIELD)
};
// the PostgreSQL client library (libpq.so.5), opened by the first call; raises vcl::Exception when
// it cannot be.
const LibPqCalls& LibPq();

} // namespace app

// The calls read as the library's own, and go through the table.
#define PQcancel (::app::LibPq().PQcancel)
// A macro's own name is not expanded again inside its expansion, so the inner PQclear still means
// the table's member. <libpq-fe.h> has to be read before this point, or its declarations would be
// rewritten too.
#define PQclear (::app::LibPq().PQclear)
#define PQcmdStatus (::app::LibPq().PQcmdStatus)
#define PQconnectdbParams (::app::LibPq().PQconnectdbParams)
#define PQconninfoFree (::app::LibPq().PQconninfoFree)
// AddressProblem calls this before its other library functions. When the library cannot be opened,
// LibPq() raises here, before there is a parsed list or an error text to free.
#define PQconninfoParse (::app::LibPq().PQconninfoParse)
#define PQconsumeInput (::app::LibPq().PQconsumeInput)
#define PQdb (::app::LibPq().PQdb)
#define PQerrorMessage (::app::LibPq().PQerrorMessage)
// Without a parameter list the macro also replaces a name that is not called, such as one passed
// as a deleter. That gives the table's member, and &PQfinish is the address of the member, not of
// the library's function.
#define PQfinish (::app::LibPq().PQfinish)
#define PQfreeCancel (::app::LibPq().PQfreeCancel)
#define PQfreemem (::app::LibPq().PQfreemem)
#define PQgetCancel (::app::LibPq().PQgetCancel)
// ::PQgetResult does not compile after this header, as the colons would stand before a
// parenthesis.
#define PQgetResult (::app::LibPq().PQgetResult)
#define PQgetvalue (::app::LibPq().PQgetvalue)
#define PQhost (::app::LibPq().PQhost)
#define PQisBusy (::app::LibPq().PQisBusy)
#define PQntuples (::app::LibPq().PQntuples)
#define PQport (::app::LibPq().PQport)
#define PQresultErrorField (::app::LibPq().PQresultErrorField)
#define PQresultErrorMessage (::app::LibPq().PQresultErrorMessage)
#define PQresultStatus (::app::LibPq().PQresultStatus)
// Macros match whole identifiers, so this one leaves PQsendQueryParams alone.
#define PQsendQuery (::app::LibPq().PQsendQuery)
#define PQsendQueryParams (::app::LibPq().PQsendQueryParams)
#define PQsetNoticeReceiver (::app::LibPq().PQsetNoticeReceiver)
#define PQsocket (::app::LibPq().PQsocket)
#define PQstatus (::app::LibPq().PQstatus)
#define PQtransactionStatus (::app::LibPq().PQtransactionStatus)
// A further function needs both an entry in the list and a line here. With the line alone the
// member is missing and calls do not compile; with the entry alone they go past the table to the
// library's own symbol, which then has to be linked.
#define PQuser (::app::LibPq().PQuser)
