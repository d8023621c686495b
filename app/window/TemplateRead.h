// The label database read on a thread of its own, the first time it is
// asked for, so that the window starts without parsing the template files.
#pragma once

#include "app/templates/TemplateDatabase.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace app {

class TTemplateRead : public QObject {
    Q_OBJECT
public:
    explicit TTemplateRead(std::function<templates::TTemplateDatabase()> load, QObject* parent = nullptr);
    // Waits for a read that is going on.
    ~TTemplateRead() override;

    // Starts the read; with wait, returns once it is done. Null until then.
    const templates::TTemplateDatabase* Need(bool wait);
    const templates::TTemplateDatabase* Database() const { return FDatabase.get(); }
    // A read was started and is not yet taken up.
    bool Pending() const { return FThread && !FDatabase; }

signals:
    // Once, on the owner's thread, when the database is there.
    void Read();

private:
    void TakeResult();

    std::function<templates::TTemplateDatabase()> FLoad;
    std::unique_ptr<QThread> FThread;
    std::shared_ptr<std::optional<templates::TTemplateDatabase>> FResult;
    std::unique_ptr<const templates::TTemplateDatabase> FDatabase;
};

} // namespace app
