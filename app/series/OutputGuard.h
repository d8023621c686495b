// The one check every writer of an output (a PDF file, a symbol file, a
// bitmap) makes before it writes: an output never replaces what the
// program reads or keeps. Below the window, for the command line, the
// window and the print service alike.
#pragma once

#include <string>

namespace app {

// The files a run reads beyond those every run protects.
struct TRunInputs {
    std::string settingsFile; // the series' settings file (its lock and journal beside it)
    std::string listFile;     // the list of labels; empty or "-" for none
};

// Raises vcl::EFileError "Cannot write <what> \"<output>\": it is ..." when
// output is, after symlinks, the same file (device and inode, or the same
// final path for one not made yet) as one of: the run's settings file, its
// lock or its journal; the settings file Vantrel.cfg of the current folder
// and that of the user's data folder, with theirs; the run's list file;
// the per-user settings file. A character device (/dev/null) is no file
// to lose and passes; so does "-", standard output. what is translated,
// in the locale's encoding; hint, when given, follows the message (the
// command line names its option there).
void RefuseOutputOverInput(const std::string& output, const std::string& what, const TRunInputs& inputs,
                           const std::string& hint = {});

} // namespace app
