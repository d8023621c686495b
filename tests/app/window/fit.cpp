// The window's texts against the room they get: at its smallest size and at
// twice its area, in English and then in German, every label, check box,
// button and group title shows whole, a long message wraps, and the preview
// takes the room; the size is kept for the next start.
#include "app/i18n/Translators.h"
#include "app/preview/ZrPreview.h"
#include "app/settings/UserSettings.h"
#include "tests/app/window/FormFixture.h"
#include "tests/app/window/WindowChecks.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QtTest/QTest>

#include <cmath>

namespace {

QString Shown(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// What a text needs beyond a widget's room, in pixels (0 when it shows
// whole); a word-wrapped label needs its lines' height.
int Cut(QLabel& label) {
    const QRect room = label.contentsRect();
    const QFontMetrics fm = label.fontMetrics();
    if (label.wordWrap())
        return std::max(0, fm.boundingRect(room, Qt::TextWordWrap | label.alignment(), Shown(label.text())).height() -
                               room.height());
    return std::max(0, fm.horizontalAdvance(Shown(label.text())) - room.width());
}

int Cut(QCheckBox& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    const QRect room = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    return std::max(0, box.fontMetrics().horizontalAdvance(Shown(box.text())) - room.width());
}

int Cut(QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    return std::max(0, button.fontMetrics().horizontalAdvance(Shown(button.text())) + icon - room.width());
}

int Cut(QGroupBox& group) {
    // The title sits inside the frame's corners.
    return std::max(0, group.fontMetrics().horizontalAdvance(Shown(group.title())) + 2 * group.fontMetrics().height() -
                           group.contentsRect().width());
}

void ExpectNothingCut(app::TBarCodeForm& form) {
    QCoreApplication::processEvents();
    // Whole and apart: no group below its fields' room, none over another.
    windowtest::ExpectTextsWholeAndApart(form);
    const QList<QGroupBox*> groups = form.centralWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    for (const QGroupBox* group : groups)
        for (const QGroupBox* other : groups)
            EXPECT_TRUE(group == other || !group->geometry().intersects(other->geometry()))
                << group->objectName().toStdString() << " over " << other->objectName().toStdString();
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&form) || widget->window() != &form) continue;
        int cut = 0;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            cut = Cut(*label);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            text = check->text();
            cut = Cut(*check);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            text = button->text();
            cut = Cut(*button);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            text = group->title();
            cut = Cut(*group);
        }
        if (text.isEmpty()) continue;
        EXPECT_EQ(cut, 0) << widget->objectName().toStdString() << " \"" << text.toStdString() << "\" is cut by " << cut
                          << " px";
    }
}

} // namespace

// In English, in English with a desktop font wider than the one the form
// was laid out in (a monospaced one for the window's MS Sans Serif), and in
// German.
TEST_F(FormTest, NoTextIsCutAtTheSmallestSizeNorAtTwiceTheAreaInEnglishAndGerman) {
    const QString windowFont = QString::fromLatin1(vcl::TFont{}.Name.c_str());
    for (const char* pass : {"English", "a wide font", "German"}) {
        SCOPED_TRACE(pass);
        const bool wide = QByteArrayView(pass) == "a wide font", german = QByteArrayView(pass) == "German";
        QFont::removeSubstitutions(windowFont);
        if (wide) QFont::insertSubstitution(windowFont, QStringLiteral("Liberation Mono"));
        if (german) app::InstallTranslators(*QCoreApplication::instance(), QLocale(QLocale::German));
        auto form = NewForm();
        if (wide) {
            ASSERT_EQ(QFontInfo(form->font()).family().toStdString(), "Liberation Mono");
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->resize(form->minimumSize());
        // A message longer than the window is wide.
        form->statusBar()->showMessage(QStringLiteral("Printed 144 labels, KORVA-0010 to KORVA-0153, on 2 sheets "
                                                      "to queue Capture; the series goes on at KORVA-0154; warning: "
                                                      "%1")
                                           .arg(QString(QStringLiteral("a long warning ")).repeated(12)));
        ExpectNothingCut(*form);
        auto* message = Child<QLabel>(*form, "statusMessage");
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), form->statusBar()->currentMessage());
        EXPECT_GE(message->height(), 2 * message->fontMetrics().height()) << "wrapped onto more lines";
        EXPECT_LE(form->statusBar()->geometry().bottom(), form->rect().bottom()) << "inside the window";

        auto* preview = Child<app::TZrPreview>(*form, "ZrPreview1");
        const QSize smallest = form->size(), previewBefore = preview->size();
        form->resize(static_cast<int>(std::lround(smallest.width() * std::sqrt(2.0))),
                     static_cast<int>(std::lround(smallest.height() * std::sqrt(2.0))));
        QCoreApplication::processEvents();
        ASSERT_GE(form->width() * form->height(), 2 * smallest.width() * smallest.height() * 99 / 100);
        ExpectNothingCut(*form);
        EXPECT_GT(preview->width(), previewBefore.width());
        EXPECT_GT(preview->height(), previewBefore.height());
        form->close();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
}

// The size the user gave the window comes back at the next start, within
// the screen and never below the window's smallest.
TEST_F(FormTest, TheWindowsSizeIsKeptForTheNextStart) {
    QSize given;
    {
        auto form = NewForm();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        given = form->size() + QSize(120, 90);
        form->resize(given);
        QCoreApplication::processEvents();
        form->close();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    EXPECT_EQ(app::LoadUserSettings().windowSize, given);
    auto form = NewForm();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(form->size(), given.boundedTo(screen).expandedTo(form->minimumSizeHint()));
    EXPECT_GT(form->height(), form->minimumSizeHint().height()) << "the screen has room for the height given";
}
