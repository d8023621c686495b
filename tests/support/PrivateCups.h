// A private CUPS scheduler for print tests: its own folder, Unix socket,
// spool and logs, and queues whose backend stores every job as a file. The
// machine's own printers are never touched.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct StoredJob {
    int id = 0;
    std::string title; // the job name the spooler handed to the backend
    std::string data;  // the document bytes as the queue received them
};

class PrivateCups {
public:
    // Starts cupsd and points this process (CUPS_SERVER and friends) at it.
    // Must run before anything in the process talks to CUPS: libcups and
    // Qt's print plugin keep the first server they see. When the scheduler
    // cannot start, Available() is false and Reason() says why.
    PrivateCups();
    // Stops the scheduler and removes its folder.
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool Available() const { return FPid > 0; }
    const std::string& Reason() const { return FReason; }
    const std::string& Folder() const { return FDir; }

    // A queue of a printer that takes PDF as it is (PdfPrinterPpd: documents
    // reach the backend as submitted) that stores each job; optionally the
    // default destination. Return false on failure, with the tool's output
    // in Reason().
    bool AddQueue(const std::string& name, bool makeDefault = true);
    // A raw queue (no driver at all), which the program sends ZPL.
    bool AddRawQueue(const std::string& name, bool makeDefault = false);
    // A queue described by a PPD file (its resolution, its papers); its
    // jobs pass the spooler's filters before they are stored.
    bool AddQueueWithPpd(const std::string& name, const std::string& ppdText);
    bool RemoveQueue(const std::string& name);
    // A queue that takes no jobs (cupsreject), and again one that does.
    bool RejectJobs(const std::string& name);
    bool AcceptJobs(const std::string& name);

    // Stops the scheduler as its service would (its queues and jobs stay in
    // the folder), and starts it again; false with Reason() on failure.
    bool Stop();
    bool Resume();

    // Requests to create a job the scheduler has seen so far, stored or not.
    int SubmittedJobCount() const;
    // Documents the scheduler has received whole so far: from then on the
    // job is the spooler's, whatever becomes of the program that sent it.
    int ReceivedDocumentCount() const;
    // Jobs the backend has stored completely, by job id.
    std::vector<StoredJob> StoredJobs() const;
    // Waits until at least count jobs are stored; false on timeout.
    bool WaitForStoredJobs(std::size_t count, std::chrono::milliseconds timeout) const;
    // Forgets stored job files (the scheduler's own history stays).
    void ClearStoredJobs() const;

private:
    bool Start();
    bool Launch();                                 // cupsd on the folder made by Start, until it answers
    int Run(const std::vector<std::string>& argv); // exit status of a client tool
    std::string ErrorLogTail() const;

    std::string FDir;
    std::string FSocket;
    std::string FReason;
    int FPid = -1;
    std::vector<std::pair<std::string, std::string>> FSavedEnv; // name, value ("\x01" when unset)
};

// The PPD of a small label printer: A4 only, 203 dots per inch unless the
// job asks for 300.
inline const char* const LabelPrinterPpd =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"VLABEL.PPD\"\n"
    "*Manufacturer: \"Vantrel\"\n*Product: \"(Label Printer)\"\n"
    "*ModelName: \"Vantrel Label Printer\"\n*ShortNickName: \"Vantrel Label\"\n"
    "*NickName: \"Vantrel Label Printer\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
    "*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: 203dpi\n"
    "*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]>>setpagedevice\"\n"
    "*Resolution 300dpi/300 dpi: \"<</HWResolution[300 300]>>setpagedevice\"\n"
    "*CloseUI: *Resolution\n*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
    "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";

// The PPD of a printer that takes PDF itself: no filter, no papers of its
// own, 600 dots per inch; a job reaches it byte for byte.
inline const char* const PdfPrinterPpd =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"VPDF.PPD\"\n"
    "*Manufacturer: \"Vantrel\"\n*Product: \"(PDF Printer)\"\n"
    "*ModelName: \"Vantrel PDF Printer\"\n*ShortNickName: \"Vantrel PDF\"\n"
    "*NickName: \"Vantrel PDF Printer\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
    "*DefaultResolution: 600dpi\n*cupsFilter: \"application/pdf 0 -\"\n";

// In a test body: skips when no private scheduler could start, but fails
// under CI, where a missing scheduler is a broken set-up.
#define VANTREL_REQUIRE_CUPS(cups)                                                                                     \
    do {                                                                                                               \
        if (!(cups).Available()) {                                                                                     \
            if (std::getenv("CI")) FAIL() << "private CUPS unavailable: " << (cups).Reason();                          \
            GTEST_SKIP() << "private CUPS unavailable: " << (cups).Reason();                                           \
        }                                                                                                              \
    } while (0)

} // namespace testsupport
