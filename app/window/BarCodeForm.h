// The main window: the controls that describe a sheet of labels, the
// preview, and the commands that preview, print and save.
#pragma once

#include "app/preview/ZrPreview.h"
#include "app/runs/LabelRun.h"
#include "app/settings/SheetSettings.h"
#include "app/window/Dialogs.h"
#include "app/window/SettingsBoxes.h"
#include "barcode/Barcode.h"
#include "platform/Graphics.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class TUpDown;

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
    // The controls that hold the record; the others are the form's alone.
    TSettingsBoxes FBoxes;

    QLabel* Image1 = nullptr;
    QPushButton* fontButton = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TZrPreview* ZrPreview1 = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* zoomIn = nullptr;
    QPushButton* zoomOut = nullptr;
    QPushButton* print = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace app
