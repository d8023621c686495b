// The print scheduler as the print job reaches it: the destination lookup,
// with the time a scheduler may take to answer.
#pragma once

#include "app/sheet/PrintJob.h"
#include "app/sheet/QueueMedia.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The seconds an exchange with the scheduler may take, its whole answer
// included:
// VANTREL_CUPS_TIMEOUT when set, 30 otherwise.
inline constexpr int DefaultCupsTimeout = 30;
inline constexpr int MaxCupsTimeout = 86400;
int CupsTimeoutSeconds();

// Told, from a thread of the print job's, when an exchange with the
// scheduler has waited a second for its answer: where the scheduler is and
// the seconds it is given in all. None by default.
using TSchedulerWaiting = std::function<void(const std::string& server, int timeoutSeconds)>;
void SetSchedulerWaiting(TSchedulerWaiting waiting);

// The destination as the spooler names it, "queue" or "queue/instance".
// Raises vcl::EPrinter naming the cause: the scheduler cannot be reached or
// does not answer (and where it is), or the queue does not exist ("There is
// no printer named \"q\"", "There is no default printer currently selected").
std::string ResolvePrinter(const TZrPrintTarget& target);

// A printer target as the spooler knows it: its name, as ResolvePrinter
// gives it, the resolution it prints at by default (none when the queue
// does not say), the papers it offers (none for a raw queue), and whether
// it is a raw queue (no driver: its printer gets the bytes as sent).
struct TPrinterQueue {
    std::string name;
    std::optional<double> dotsPerInch;
    std::vector<TQueueMedia> papers;
    bool raw = false;
    bool customSizes = true; // whether it takes sizes of its own
};
// Both over one connection, so that a silent scheduler costs one timeout;
// raises as ResolvePrinter does.
TPrinterQueue LookUpQueue(const TZrPrintTarget& target);

} // namespace app
