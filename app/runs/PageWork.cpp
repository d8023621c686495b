#include "app/runs/PageWork.h"

#include "app/runs/LabelRunParts.h"
#include "app/sheet/pdf/PdfWriter.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace app {

int UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int PageThreads(int asked, int sheets) {
    // Past eight threads the job's writing bounds the run and each thread
    // costs about a megabyte; past the CPUs the process may run on, threads
    // only wait their turn.
    const int cpus = UsableCpus();
    return std::clamp(asked > 0 ? std::min(asked, cpus) : std::min(cpus, MaxDefaultThreads), 1, std::max(sheets, 1));
}

namespace {

// While sheets are made on several threads, memory a sheet frees stays with
// the allocator for the next one: handed back to the system and taken again
// for every sheet, it changed the address space under every thread (each
// change stops them all) and took a quarter of their time.
struct KeepFreedMemory {
    static constexpr int DefaultTrimThreshold = 128 * 1024; // glibc's
    KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, 256 << 20); }
    ~KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold); }
};

} // namespace

bool TLabelRun::PrintInParallel(int threads, TZrPrintJob& job, const TSheetLayout& layout,
                                const vcl::TFont& captionFont, const RunProgress& progress, TRunReport* report) {
    const int sheets = SheetCount();
    const std::int64_t labels = LabelCount();
    // Sheets are made ahead of the one the job takes next by at most this
    // many (a few kilobytes each once compressed), so memory stays flat
    // however long the run. Far enough that a thread the system holds back
    // for a while on a busy machine does not hold the others up: with two
    // sheets a thread, such stalls took half the run.
    const int ahead = 64 * threads;
    // And by their bytes: a sheet of QR codes takes ten times a sheet of
    // Code 128, and the threads hold no more however many there are.
    constexpr std::size_t BytesAhead = 4 << 20;
    struct Slot {
        bool ready = false;
        std::size_t bytes = 0; // of its page
        TSheetMade made;
        std::optional<TPdfPage> page;
        std::exception_ptr error;
        // Where the sheet's labels left the run.
        TCursor next;
        std::shared_ptr<const TZrRecordedGraphic> last;
        int cellWidth = 0;
    };
    std::vector<Slot> inHand(static_cast<std::size_t>(ahead));
    std::mutex mutex;
    // A slot was taken (a worker may go on), and a sheet was made.
    std::condition_variable room, madeOne;
    int handedOut = 0, taken = 0;
    std::size_t bytesInHand = 0;
    bool stop = false;
    TCursor next = FNext; // where the next sheet handed out starts

    const KeepFreedMemory keepFreed;
    // Made here: the symbols measure their captions as this thread does.
    std::vector<TMaker> makers;
    for (int k = 0; k < threads; ++k) makers.push_back(NewMaker(captionFont, true));

    auto work = [&](TMaker& maker) {
        TZrDocument document;
        for (;;) {
            int p = 0;
            {
                std::unique_lock lock(mutex);
                // The sheet the job takes next is always made.
                room.wait(lock, [&] {
                    return stop || handedOut == sheets ||
                           (handedOut - taken < ahead && (bytesInHand < BytesAhead || handedOut == taken));
                });
                if (stop || handedOut == sheets) return;
                p = handedOut++;
                maker.next = next;
                Skip(next, std::min(LabelsBefore(p + 1), labels) - LabelsBefore(p));
            }
            Slot slot;
            try {
                MakeSheet(maker, document, layout, p, LabelsBefore(p) + 1, slot.made);
                if (!slot.made.refused) slot.page.emplace(job.RenderedPage(document.Page(0)));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.next = maker.next;
            // The cell shows where the run ended: the last label of the
            // last sheet, or of one that ends it early. Kept in every slot,
            // a label's recording each, they were a megabyte in hand.
            if (p == sheets - 1 || slot.made.refused || slot.error) slot.last = maker.last;
            slot.cellWidth = maker.cellWidth;
            slot.ready = true;
            if (slot.page) slot.bytes = slot.page->Bytes();
            {
                std::lock_guard lock(mutex);
                bytesInHand += slot.bytes;
                inHand[static_cast<std::size_t>(p % ahead)] = std::move(slot);
            }
            madeOne.notify_one();
        }
    };
    std::vector<std::thread> workers;
    // However the run ends, the workers stop after the sheet in hand.
    struct Join {
        std::vector<std::thread>& workers;
        std::mutex& mutex;
        std::condition_variable& room;
        bool& stop;
        ~Join() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            room.notify_all();
            for (std::thread& t : workers) t.join();
        }
    } join{workers, mutex, room, stop};
    for (TMaker& maker : makers) workers.emplace_back(work, std::ref(maker));

    Slot slot;
    for (int p = 0; p < sheets; ++p) {
        {
            std::unique_lock lock(mutex);
            Slot& mine = inHand[static_cast<std::size_t>(p % ahead)];
            madeOne.wait(lock, [&] { return mine.ready; });
            slot = std::move(mine);
            mine = Slot{};
            ++taken;
            bytesInHand -= slot.bytes;
        }
        room.notify_one();
        FNext = slot.next;
        FCell.width = slot.cellWidth;
        if (slot.last) FCell.SetLabel(std::move(slot.last));
        if (slot.error) std::rethrow_exception(slot.error);
        Report(slot.made.warnings, slot.made.refused, report);
        if (progress && !progress(p + 1, sheets, static_cast<int>(LabelsBefore(p) + slot.made.labels))) return false;
        job.AddRenderedPage(std::move(*slot.page));
    }
    return true;
}

} // namespace app
