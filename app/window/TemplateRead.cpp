#include "app/window/TemplateRead.h"

#include <QThread>

namespace app {

TTemplateRead::TTemplateRead(std::function<templates::TTemplateDatabase()> load, QObject* parent)
    : QObject(parent), FLoad(std::move(load)) {}

TTemplateRead::~TTemplateRead() {
    if (FThread) FThread->wait();
}

const templates::TTemplateDatabase* TTemplateRead::Need(bool wait) {
    if (!FThread) {
        // The thread writes the result it shares with this object; it is
        // taken up only after the thread has finished.
        FResult = std::make_shared<std::optional<templates::TTemplateDatabase>>();
        FThread.reset(QThread::create([load = FLoad, result = FResult] {
            try {
                *result = load();
            } catch (const std::exception&) {
                *result = templates::TTemplateDatabase(); // no templates rather than no window
            }
        }));
        connect(FThread.get(), &QThread::finished, this, [this] { TakeResult(); });
        FThread->start();
    }
    if (wait && !FDatabase) {
        FThread->wait();
        TakeResult();
    }
    return FDatabase.get();
}

void TTemplateRead::TakeResult() {
    if (FDatabase || !FResult || !*FResult) return;
    FDatabase = std::make_unique<const templates::TTemplateDatabase>(std::move(**FResult));
    FResult.reset();
    emit Read();
}

} // namespace app
