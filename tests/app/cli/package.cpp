// The Debian package as cpack makes it from the build: its files in their
// Debian places, lintian without errors, and the program out of it printing
// a sheet without a display.
#include "tests/app/cli/CliFixture.h"

#include "app/cli/CommandLine.h"

using clitest::Outcome;
using clitest::RunProgram;

namespace {

// Builds the package with cpack in a scratch directory, inspects it with dpkg-deb and lintian,
// then unpacks it and runs the program from there. The steps build on each other, so those that
// later ones need end the test when they fail, while single findings are collected. Nothing is
// installed on the system, and RunTool gives the packaging tools a longer limit than the program's
// own run gets.
Outcome RunTool(const QString& program, const QStringList& args, const QString& dir) {
    return RunProgram(program, args, dir, QProcessEnvironment::systemEnvironment(), 300000);
}

TEST(DebianPackage, HoldsTheInstalledFilesPassesLintianAndPrints) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // -B puts the package into the scratch directory instead of the build tree.
    const Outcome cpack =
        RunTool(QStringLiteral(VANTREL_CPACK),
                {"-G", "DEB", "--config", QStringLiteral(VANTREL_BUILD_DIR "/CPackConfig.cmake"), "-B", scratch.path()},
                scratch.path());
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out << cpack.err;
    // The name is fixed to revision 1 and amd64: version 1.2.0 would give
    // vantrel_1.2.0-1_amd64.deb.
    const QString deb = scratch.filePath(QStringLiteral("vantrel_" VANTREL_VERSION "-1_amd64.deb"));
    ASSERT_TRUE(QFile::exists(deb)) << cpack.out;

    const Outcome contents = RunTool(QStringLiteral("dpkg-deb"), {"--contents", deb}, scratch.path());
    ASSERT_EQ(contents.exitCode, 0) << contents.err;
    // The path ends its line in the listing, so the newline keeps a longer name with the same
    // beginning from matching.
    for (const char* path :
         {"./usr/bin/vantrel", "./usr/share/applications/vantrel.desktop",
          "./usr/share/metainfo/org.vantrel.Vantrel.metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/vantrel.svg", "./usr/share/icons/hicolor/16x16/apps/vantrel.png",
          "./usr/share/icons/hicolor/256x256/apps/vantrel.png", "./usr/share/man/man1/vantrel.1.gz",
          "./usr/share/bash-completion/completions/vantrel", "./usr/share/doc/vantrel/copyright",
          "./usr/share/doc/vantrel/changelog.Debian.gz"})
        EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path << "\n" << contents.out;
    // Everything under /usr, owned by root.
    for (const QString& line : QString::fromStdString(contents.out).split('\n', Qt::SkipEmptyParts)) {
        // The space before the path ties the match to the start of a name; the entry of the
        // directory itself passes too, as it ends in a slash.
        EXPECT_TRUE(line.contains(QStringLiteral(" ./usr/"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" root/root "))) << line.toStdString();
    }

    // Names are searched as substrings, so version bounds and package name suffixes do not matter.
    const Outcome fields = RunTool(QStringLiteral("dpkg-deb"), {"--field", deb, "Depends"}, scratch.path());
    ASSERT_EQ(fields.exitCode, 0) << fields.err;
    // What dpkg-shlibdeps read from the binary, and the two client libraries
    // the program opens on first use.
    for (const char* library : {"libqt6widgets6", "libcups2", "libzint", "libpq5"})
        EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;

    // --no-cfg leaves out the machine's lintian configuration, which could change the result.
    const Outcome lintian = RunTool(QStringLiteral("lintian"), {"--no-cfg", deb}, scratch.path());
    EXPECT_NE(lintian.exitCode, -1) << "lintian did not finish";
    // Reports each error tag by itself before the exit code is judged as a whole.
    for (const QString& line : QString::fromStdString(lintian.out).split('\n'))
        EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out << lintian.err;

    // The packaged program, out of the package, on a new series.
    const QString root = scratch.filePath(QStringLiteral("root"));
    // -x only unpacks the files: no root rights, no maintainer scripts.
    const Outcome extract = RunTool(QStringLiteral("dpkg-deb"), {"-x", deb, root}, scratch.path());
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these unset the program gets neither a display nor a platform plugin from the test's
    // environment.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The relative names land in the scratch directory. new.cfg does not exist yet, and without
    // --new-series a missing settings file is an error.
    const Outcome print = RunProgram(root + QStringLiteral("/usr/bin/vantrel"),
                                     {"print", "--settings", "new.cfg", "--new-series", "--pdf", "sheet.pdf"},
                                     scratch.path(), env, 60000);
    ASSERT_EQ(print.exitCode, 0) << print.err;
    EXPECT_TRUE(clitest::ReadAll(scratch.filePath(QStringLiteral("sheet.pdf"))).startsWith("%PDF-"));
    const std::vector<QImage> pages = clitest::RasterisePdf(scratch.filePath(QStringLiteral("sheet.pdf")), 50);
    // Fatal, because the first page is taken by index below.
    ASSERT_EQ(pages.size(), 1u);
    // Rastered again more finely for decoding; one readable barcode is enough, whatever its text.
    EXPECT_FALSE(
        clitest::DecodedTexts(clitest::RasterisePdf(scratch.filePath(QStringLiteral("sheet.pdf")), 300)[0]).empty());
}

} // namespace
