// Checks of the window that hold in every language: the fields' labels and
// mnemonics, and texts that fit.
#pragma once

#include "app/window/BarCodeForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QTest>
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

// Every field is named by its label and reached by the label's mnemonic;
// the buttons' and the menus' letters are reserved (in this order: Set Font,
// Save Barcode, Refresh, Print, Exit, then the menus) and no label's, so
// they act at the first press.
inline void ExpectEveryBoxNamedAndReached(app::TBarCodeForm& form, const QString& reserved) {
    QString letters;
    for (const char* name : {"fontButton", "BitBtn3", "refresh", "print", "BitBtn1"})
        letters += Mnemonic(form.findChild<QPushButton*>(QString::fromLatin1(name))->text());
    for (QAction* menu : form.menuBar()->actions()) letters += Mnemonic(menu->text());
    EXPECT_EQ(letters, reserved);

    QMultiHash<QChar, QWidget*> byLetter;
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
        ASSERT_TRUE(letter.isLetter()) << label.toStdString();
        EXPECT_FALSE(letters.contains(letter)) << label.toStdString();
        byLetter.insert(letter, box);
        fields.emplace_back(letter, box);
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
    // Alt and the letter bring the focus to the box; a letter that labels
    // share does so at one of as many presses.
    for (const auto& [letter, box] : fields) {
        SCOPED_TRACE(box->objectName().toStdString());
        form.findChild<QWidget*>(QStringLiteral("barcodeText"))->setFocus();
        if (box == form.findChild<QWidget*>(QStringLiteral("barcodeText")))
            form.findChild<QPushButton*>("print")->setFocus();
        bool reached = false;
        for (qsizetype i = 0; i < byLetter.count(letter) && !reached; ++i) {
            QTest::keyClick(form.focusWidget(), letter.toLatin1(), Qt::AltModifier);
            QWidget* focus = form.focusWidget();
            reached = focus == box || box->isAncestorOf(focus);
        }
        EXPECT_TRUE(reached);
    }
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
        if (!label->isVisible() || label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(WithoutMnemonic(label->text())))
            << label->text().toStdString();
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
    }
}

} // namespace windowtest
