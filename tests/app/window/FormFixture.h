// Shared by the window tests: each test runs in its own empty current
// directory, and the window's dialogs are replaced by recorders.
#pragma once

#include "app/window/BarCodeForm.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    }
    void TearDown() override { QDir::setCurrent(FOldDir); }

    QString Dir() const { return FDir.path(); }

    app::TFormHooks Hooks() {
        app::TFormHooks hooks;
        hooks.showError = [this](QWidget*, const QString& message) { errors.push_back(message.toStdString()); };
        hooks.askBitmapFileName = [this](QWidget*) { return bitmapName; };
        hooks.askFont = [this](QWidget*, const vcl::TFont& initial,
                               const std::function<void(const vcl::TFont&)>& apply) {
            return fontDialog ? fontDialog(initial, apply) : initial;
        };
        return hooks;
    }

    std::unique_ptr<app::TBarCodeForm> NewForm() { return std::make_unique<app::TBarCodeForm>(Hooks()); }

    template <class T = QLineEdit> static T* Child(app::TBarCodeForm& form, const char* name) {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static std::string Text(app::TBarCodeForm& form, const char* name) {
        return Child(form, name)->text().toStdString();
    }
    static void SetText(app::TBarCodeForm& form, const char* name, const char* text) {
        Child(form, name)->setText(QString::fromLatin1(text));
    }

    std::vector<std::string> errors;
    std::optional<QString> bitmapName;
    std::function<vcl::TFont(const vcl::TFont&, const std::function<void(const vcl::TFont&)>&)> fontDialog;

private:
    QTemporaryDir FDir;
    QString FOldDir;
};
