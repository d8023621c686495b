// The main window: the controls that describe a sheet of labels, the
// preview, and the commands that preview, print and save.
#pragma once

#include "app/preview/ZrPreview.h"
#include "app/runs/LabelRun.h"
#include "app/settings/SheetSettings.h"
#include "barcode/Barcode.h"
#include "platform/Graphics.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace app {

// Up-down arrows beside a text box: each arrow steps the position within
// Min..Max (no wrap) and writes it into the box. When the box is editable a
// typed integer is taken up as the position first.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent);
    int Position() const { return FPosition; }
    // Held within Min..Max; the box is not touched.
    void SetPosition(int value);
    // One step up (+1) or down (-1), as the arrows do.
    void Step(int direction);

private:
    QLineEdit* FAssociate;
    int FMin;
    int FMax;
    int FPosition;
};

// The dialogs the window opens, replaceable so that tests need no modal loop.
struct TFormHooks {
    // The file name for "&Save Barcode", or none when the user cancels.
    std::function<std::optional<QString>(QWidget* parent)> askBitmapFileName;
    // Shows the font dialog on initial; apply sets the box's font at once.
    // Returns the dialog's font afterwards (initial again after Cancel).
    std::function<vcl::TFont(QWidget* parent, const vcl::TFont& initial,
                             const std::function<void(const vcl::TFont&)>& apply)>
        askFont;
    // The error box.
    std::function<void(QWidget* parent, const QString& message)> showError;
};

// The message as the error box shows it: a full stop is added when the last
// character sorts after '.'.
std::string ErrorBoxText(const std::string& message);

class TBarCodeForm : public QWidget {
    Q_OBJECT
public:
    // Hooks left empty use the real dialogs.
    explicit TBarCodeForm(TFormHooks hooks = {}, QWidget* parent = nullptr);
    ~TBarCodeForm() override;

    // Window commands.
    void refreshClick();
    void printClick();
    void pageSizeChange();
    void zoomInClick();
    void zoomOutClick();
    void fontButtonClick();
    void displayTextClick();
    void BitBtn3Click();
    void BitBtn1Click();

    // Controls to record, file to record and controls, controls to file.
    void CollectSettings();
    bool LoadSettings();
    void SaveSettings();

    // Runs fn; an exception that escapes it is shown in the error box and
    // the window goes on. Every handler is connected through it.
    void Guarded(const std::function<void()>& fn);

    const SheetSettings& Settings() const { return FSettings; }
    barcode::TKvBarcode& Barcode() { return Barcode1; }
    const CellImage& Cell() const { return cellImage; }
    TZrPreview& Preview() { return *ZrPreview1; }
    // The font of the initial-string box: the label captions' font.
    const vcl::TFont& BoxFont() const { return FBoxFont; }
    void SetBoxFont(const vcl::TFont& font);
    // Where a print run sends its job (the default printer unless changed).
    TZrPrintTarget PrintTarget;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void BuildControls();
    // FormClose: true when the window may close.
    bool FormClose();
    RunProgress Progress(bool printing);
    void ShowError(const std::string& message);

    TFormHooks FHooks;
    SheetSettings FSettings{};
    barcode::TKvBarcode Barcode1;
    CellImage cellImage;
    TLabelRun FRun{Barcode1, cellImage};
    vcl::TFont FBoxFont;
    bool FRunning = false;

    QLabel* Image1 = nullptr;
    QLineEdit* barcodeText = nullptr;
    QPushButton* fontButton = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* increment = nullptr;
    QLineEdit* length = nullptr;
    TUpDown* lenUpDown = nullptr;
    QLineEdit* barHeight = nullptr;
    TUpDown* barUpDown = nullptr;
    QComboBox* codeFormat = nullptr;
    QCheckBox* displayText = nullptr;
    QComboBox* pageSize = nullptr;
    QLineEdit* pageHeight = nullptr;
    QLineEdit* pageWidth = nullptr;
    QLineEdit* pageNo = nullptr;
    QLineEdit* topMargin = nullptr;
    QLineEdit* bottomMargin = nullptr;
    QLineEdit* leftMargin = nullptr;
    QLineEdit* rightMargin = nullptr;
    QLineEdit* cellHeight = nullptr;
    QLineEdit* cellWidth = nullptr;
    QLineEdit* col = nullptr;
    QLineEdit* row = nullptr;
    TZrPreview* ZrPreview1 = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* zoomIn = nullptr;
    QPushButton* zoomOut = nullptr;
    QPushButton* print = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace app
