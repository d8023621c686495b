// Runs the built vantrel binary as a child process, and reads back what it
// wrote: PDF pages through pdftoppm, bitmaps and SVG through Qt.
#pragma once

#include "app/settings/SettingsFile.h"
#include "tests/support/SymbolDecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace clitest {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VANTREL_TEST_ASAN)
// The address sanitizer slows the start of every process, and its shadow
// memory alone is far larger than any limit on the address space.
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

struct Outcome {
    int exitCode = -1; // -1 when the child crashed or did not finish
    std::string out;
    std::string err;
};

// Runs program (the built vantrel unless told otherwise) in workDir, with
// the test's environment or the one given; inChild runs in the child before
// the program (limits, another account).
inline Outcome RunProgram(const QString& program, const QStringList& args, const QString& workDir,
                          const QProcessEnvironment& env, int timeoutMs, const std::function<void()>& inChild = {}) {
    QProcess child;
    child.setWorkingDirectory(workDir);
    child.setProcessEnvironment(env);
    if (inChild) child.setChildProcessModifier(inChild);
    child.start(program, args);
    Outcome o;
    if (!child.waitForStarted() || !child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return o;
    }
    o.out = child.readAllStandardOutput().toStdString();
    o.err = child.readAllStandardError().toStdString();
    if (child.exitStatus() == QProcess::NormalExit) o.exitCode = child.exitCode();
    return o;
}

// A copy of program that another account may run: the build folder may lie
// in a checkout only its owner can enter. Made once per program and test
// process, in a folder of the temporary one open to every account.
inline QString ReachableCopy(const QString& program) {
    static std::map<QString, QString> copies;
    static QTemporaryDir folder(QDir::tempPath() + "/vantrel-programs-XXXXXX");
    auto [at, fresh] = copies.try_emplace(program);
    if (fresh) {
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        at->second = folder.filePath(QFileInfo(program).fileName());
        QFile::copy(program, at->second);
    }
    return at->second;
}

inline Outcome RunVantrel(const QStringList& args, const QString& workDir, int timeoutMs = 300000) {
    return RunProgram(QStringLiteral(VANTREL_BINARY), args, workDir, QProcessEnvironment::systemEnvironment(),
                      timeoutMs);
}

inline Outcome RunVantrel(const QStringList& args, const QString& workDir, const QProcessEnvironment& env,
                          int timeoutMs = 300000) {
    return RunProgram(QStringLiteral(VANTREL_BINARY), args, workDir, env, timeoutMs);
}

// The test's environment with some variables set and others removed.
inline QProcessEnvironment Environment(const std::vector<std::pair<QString, QString>>& set,
                                       const QStringList& unset = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : set) env.insert(name, value);
    for (const QString& name : unset) env.remove(name);
    return env;
}

// A whole settings file of record, with the window's default font.
inline QByteArray SettingsFile(const app::SheetSettings& record) {
    const app::TSettingsBytes bytes = app::EncodeSettings(record, app::DefaultBoxFont());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every page of a PDF rasterised at dpi, in order; empty when pdftoppm fails.
inline std::vector<QImage> RasterisePdf(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, dir.filePath("page")});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    std::vector<QImage> pages;
    const QStringList names = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names) pages.emplace_back(dir.filePath(name));
    return pages;
}

inline std::vector<std::string> DecodedTexts(const QImage& image,
                                             const std::vector<testsupport::ZbarSetting>& settings = {}) {
    std::vector<std::string> texts;
    for (const testsupport::Decoded& d : testsupport::DecodeImage(image, settings)) texts.push_back(d.data);
    return texts;
}

} // namespace clitest
