// No Alt+letter serves two controls of the window, of one of its menus or of
// a dialog it opens, in English and in German: a shared letter only moves
// between its controls and acts at none. The print dialogs ask the private
// scheduler for its queues.
#include "app/i18n/Translators.h"
#include "tests/app/window/FormFixture.h"
#include "tests/app/window/WindowChecks.h"
#include "tests/support/PrivateQueueTest.h"

#include <QLocale>

namespace {

class Mnemonics : public testsupport::PrivateQueueTest<FormTest> {
protected:
    Mnemonics() : PrivateQueueTest("vantrel-mnemonics") {}
};

TEST_F(Mnemonics, AreApartInEveryWindowAndDialogInEnglishThenInGerman) {
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        app::InstallTranslators(*QCoreApplication::instance(), locale);
        auto form = NewForm();
        windowtest::ShowActive(*form);
        windowtest::ExpectMnemonicsApartEverywhere(*form);
        const app::TFormHooks real = app::WithRealDialogs({});
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // The print dialog is the desktop's own: the tab the window adds
            // keeps clear of its letters.
            if (!seen)
                windowtest::ExpectMnemonicsApart(*dialog, "the print dialog", [](QWidget* control) {
                    for (QWidget* w = control; w; w = w->parentWidget())
                        if (w->objectName() == "labelsTab") return false;
                    return true;
                });
            seen = true;
            dialog->done(QDialog::Rejected);
        });
        poll.start(50);
        real.askPrint(form.get(), {}, false, [](int, int) { return std::string("1 label"); });
        EXPECT_TRUE(seen);
        seen = false;
        real.askPrintTarget(form.get(), {});
        poll.stop();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
