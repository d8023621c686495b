#include "app/series/LibPq.h"

#include "platform/LazyLibrary.h"

namespace app {

const LibPqCalls& LibPq() {
    static const char* const names[] = {
        "PQcancel",
        "PQclear",
        "PQcmdStatus",
        "PQconnectdbParams",
        "PQconninfoFree",
        "PQconninfoParse",
        "PQconsumeInput",
        "PQdb",
        "PQerrorMessage",
        "PQfinish",
        "PQfreeCancel",
        "PQfreemem",
        "PQgetCancel",
        "PQgetResult",
        "PQgetvalue",
        "PQhost",
        "PQisBusy",
        "PQntuples",
        "PQport",
        "PQresultErrorField",
        "PQresultErrorMessage",
        "PQresultStatus",
        "PQsendQuery",
        "PQsendQueryParams",
        "PQsetNoticeReceiver",
        "PQsocket",
        "PQstatus",
        "PQtransactionStatus",
        "PQuser",
    };
    // Looked up once, on whichever thread calls first; a failure is raised
    // again by the next call.
    static const LibPqCalls calls = vcl::LoadCalls<LibPqCalls>("libpq.so.5", names);
    return calls;
}

} // namespace app
