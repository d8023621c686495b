// Checks of the window that hold in every language: the fields' labels and
// mnemonics, and texts that fit.
#pragma once

#include "app/window/BarCodeForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMultiMap>

#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace windowtest {

// Shown and active, so its shortcuts and mnemonics answer keys.
inline void ShowActive(app::TBarCodeForm& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

inline QString WithoutMnemonic(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The letter after a label's '&', upper-cased; 0 when it has none.
inline QChar Mnemonic(const QString& text) {
    const qsizetype at = text.indexOf('&');
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

// The controls of the record: every field of the window.
inline const char* const Fields[] = {"barcodeText", "value",       "increment",  "length",      "barHeight",
                                     "codeFormat",  "displayText", "pageSize",   "pageHeight",  "pageWidth",
                                     "pageNo",      "topMargin",   "leftMargin", "rightMargin", "bottomMargin",
                                     "cellHeight",  "cellWidth",   "col",        "row"};

// The fields that only show what the paper gives: named by their labels,
// reached by Tab, with no letter of their own.
inline bool ReadOnlyField(const char* name) {
    return QByteArrayView(name) == "pageHeight" || QByteArrayView(name) == "pageWidth";
}

// Every field is named by its label and, unless read-only, reached by the
// label's mnemonic; the buttons' and the menus' letters (in this order: the
// font button, Save Barcode, Print, then the menus) are no label's.
inline void ExpectEveryBoxNamedAndReached(app::TBarCodeForm& form, const QString& reserved) {
    QString letters;
    for (const char* name : {"fontButton", "BitBtn3", "refresh", "print", "BitBtn1"})
        if (const QChar letter = Mnemonic(form.findChild<QPushButton*>(QString::fromLatin1(name))->text());
            !letter.isNull())
            letters += letter;
    for (QAction* menu : form.menuBar()->actions()) letters += Mnemonic(menu->text());
    EXPECT_EQ(letters, reserved);

    std::vector<std::pair<QChar, QWidget*>> fields;
    for (const char* name : Fields) {
        SCOPED_TRACE(name);
        QWidget* box = form.findChild<QWidget*>(QString::fromLatin1(name));
        QString label;
        if (auto* check = qobject_cast<QCheckBox*>(box)) {
            label = check->text();
        } else {
            for (QLabel* l : form.findChildren<QLabel*>())
                if (l->buddy() == box) label = l->text();
        }
        ASSERT_FALSE(label.isEmpty()) << "no label";
        const QChar letter = Mnemonic(label);
        if (ReadOnlyField(name)) {
            EXPECT_TRUE(letter.isNull()) << label.toStdString();
        } else {
            ASSERT_TRUE(letter.isLetter()) << label.toStdString();
            EXPECT_FALSE(letters.contains(letter)) << label.toStdString();
            fields.emplace_back(letter, box);
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        // Screen readers find the label through the relation and announce
        // the box by it; a list's own name is its current item here.
        // (The group's title follows as a further label.)
        std::vector<std::string> labels;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labels.push_back(other->text(QAccessible::Name).toStdString());
        if (!qobject_cast<QCheckBox*>(box)) {
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front(), WithoutMnemonic(label).toStdString());
        }
        if (qobject_cast<QComboBox*>(box))
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(),
                      static_cast<QComboBox*>(box)->currentText().toStdString());
        else
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), WithoutMnemonic(label).toStdString());
    }
    // Alt and the letter bring the focus to the box at the first press.
    for (const auto& [letter, box] : fields) {
        SCOPED_TRACE(box->objectName().toStdString());
        form.findChild<QWidget*>(QStringLiteral("barcodeText"))->setFocus();
        if (box == form.findChild<QWidget*>(QStringLiteral("barcodeText")))
            form.findChild<QPushButton*>("print")->setFocus();
        QTest::keyClick(form.focusWidget(), static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        QWidget* focus = form.focusWidget();
        EXPECT_TRUE(focus == box || box->isAncestorOf(focus));
    }
}

// A control's mnemonic: its text, and whether the window made it (a Qt
// dialog's own controls are Qt's translation, which the window cannot mend).
struct TMnemonic {
    QString text;
    bool ours = true;
};

// The mnemonic letters of the controls of scope, a window or a dialog, or of
// a menu's items: labels with a buddy, buttons of any kind, tabs, the menu
// bar's menus. theirs tells a control Qt made.
inline QMultiMap<QChar, TMnemonic> MnemonicsOf(QWidget& scope, const std::function<bool(QWidget*)>& theirs = {}) {
    QMultiMap<QChar, TMnemonic> found;
    auto note = [&](const QString& text, QWidget* control) {
        if (const QChar letter = Mnemonic(text); !letter.isNull() && letter != '&')
            found.insert(letter, {text, !theirs || !theirs(control)});
    };
    if (auto* menu = qobject_cast<QMenu*>(&scope)) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) note(action->text(), menu);
        return found;
    }
    for (QWidget* child : scope.findChildren<QWidget*>()) {
        if (child->window() != &scope) continue; // another window's, or a menu
        if (auto* label = qobject_cast<QLabel*>(child); label && label->buddy()) note(label->text(), child);
        if (auto* button = qobject_cast<QAbstractButton*>(child)) note(button->text(), child);
        if (auto* group = qobject_cast<QGroupBox*>(child); group && group->isCheckable()) note(group->title(), child);
        if (auto* tabs = qobject_cast<QTabBar*>(child))
            for (int i = 0; i < tabs->count(); ++i) note(tabs->tabText(i), child);
        if (auto* bar = qobject_cast<QMenuBar*>(child))
            for (QAction* menu : bar->actions()) note(menu->text(), child);
    }
    return found;
}

// No letter serves two controls of scope, so each acts at the first press;
// of a Qt dialog's own controls, only those the window added are judged.
inline void ExpectMnemonicsApart(QWidget& scope, const std::string& what,
                                 const std::function<bool(QWidget*)>& theirs = {}) {
    SCOPED_TRACE(what);
    const QMultiMap<QChar, TMnemonic> found = MnemonicsOf(scope, theirs);
    for (const QChar letter : found.uniqueKeys()) {
        const QList<TMnemonic> sharing = found.values(letter);
        if (sharing.size() < 2 ||
            std::none_of(sharing.begin(), sharing.end(), [](const TMnemonic& m) { return m.ours; }))
            continue;
        QStringList texts;
        for (const TMnemonic& m : sharing) texts << m.text;
        ADD_FAILURE() << "Alt+" << QString(letter).toStdString() << " is shared by \""
                      << texts.join("\", \"").toStdString() << "\"";
    }
}

// Inside Qt's own font dialog, which the font dialog holds.
inline bool InQtsFontDialog(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget())
        if (w->inherits("QFontDialog")) return true;
    return false;
}

// The window, each of its menus, and every dialog it opens: the dialogs of
// the hooks left empty, each looked at while it is open, then closed.
inline void ExpectMnemonicsApartEverywhere(app::TBarCodeForm& form) {
    ExpectMnemonicsApart(form, "the window");
    for (QAction* menu : form.menuBar()->actions()) ExpectMnemonicsApart(*menu->menu(), menu->text().toStdString());

    const app::TFormHooks real = app::WithRealDialogs({});
    auto whileOpen = [&](const std::string& what, const std::function<void()>& open,
                         const std::function<bool(QWidget*)>& theirs = {}) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (!seen) ExpectMnemonicsApart(*dialog, what, theirs);
            seen = true;
            dialog->done(QDialog::Rejected);
        });
        poll.start(20);
        open();
        poll.stop();
        EXPECT_TRUE(seen) << what << ": no dialog opened";
    };
    QWidget* parent = &form;
    whileOpen(
        "the font dialog", [&] { real.askFont(parent, app::DefaultBoxFont(), [](const vcl::TFont&) {}); },
        InQtsFontDialog);
    whileOpen("the calibration dialog",
              [&] { real.askCalibration(parent, {}, [](const std::string&) { return app::TCalibration{}; }); });
    whileOpen("the replace question", [&] { real.askReplace(parent, QStringLiteral("/tmp/x.pdf")); });
    whileOpen("the quit question", [&] { real.askQuitWithoutSaving(parent, QStringLiteral("Bad box")); });
    whileOpen("the about box", [&] { real.showAbout(parent); });
    whileOpen("the course question", [&] { real.series.confirmCourse(parent, QStringLiteral("Repeats")); });
    whileOpen("the save question", [&] { real.series.askSaveFailed(parent, QStringLiteral("Cannot save")); });
    // The dialogs made without their modal loop, over a run of each kind.
    app::TJournalRun run;
    run.start.result = app::TJournalResult::Reserved;
    run.start.time = "2027-01-02T10:00:00.000Z";
    run.start.plan.labels = 2;
    run.start.plan.first = "A1";
    run.start.plan.last = "A2";
    app::TReprintDialog reprint(parent, {run});
    ExpectMnemonicsApart(reprint, "the reprint dialog");
    ExpectMnemonicsApart(*app::MakeJournalDialog(parent, QStringLiteral("Vantrel.cfg"), {run}), "the journal");
}

// Every text shows whole and apart from its neighbours: no title over a
// frame, no "(mm)Format:".
inline void ExpectTextsWholeAndApart(app::TBarCodeForm& form) {
    for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
        SCOPED_TRACE(group->title().toStdString());
        EXPECT_GE(group->width(), group->minimumSizeHint().width());
        EXPECT_GE(group->height(), group->minimumSizeHint().height());
        // Children lie inside the frame, below the title.
        const QRect inside = group->rect().adjusted(0, group->fontMetrics().height(), 0, 0);
        QList<QWidget*> children;
        for (QObject* object : group->children())
            if (auto* child = qobject_cast<QWidget*>(object); child && child->isVisible()) children << child;
        for (QWidget* child : children) {
            EXPECT_TRUE(inside.contains(child->geometry())) << child->objectName().toStdString();
            for (QWidget* other : children) {
                if (other == child) continue;
                EXPECT_FALSE(child->geometry().adjusted(-1, 0, 1, 0).intersects(other->geometry()))
                    << child->objectName().toStdString() << " touches " << other->objectName().toStdString();
            }
        }
    }
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // A wrapping label (the status bar's message) takes lines, not width.
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(WithoutMnemonic(label->text())))
            << label->text().toStdString();
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
    }
}

} // namespace windowtest
