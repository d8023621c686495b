// The mapping between the window's controls and the settings record.
#pragma once

#include "app/settings/SheetSettings.h"
#include "platform/SysUtils.h"

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace app {

class TSpinBox;

// A box whose text does not convert. The message names the box by its
// label, so the user knows which of three "Height" boxes to mend.
class EBadBox : public vcl::EConvertError {
public:
    EBadBox(const std::string& message, QWidget* box) : EConvertError(message), FBox(box) {}
    QWidget* Box() const { return FBox; }

private:
    QWidget* FBox;
};

// The name of a box as its label shows it, without the mnemonic and the
// colon; a label that several boxes share ("Height:") gets its group's
// title too: "Height (Cell Setting)".
std::string BoxName(const QWidget* box);

// The controls that hold a value of the record; the form fills them in.
struct TSettingsBoxes {
    QLineEdit* barcodeText = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* increment = nullptr;
    TSpinBox* length = nullptr;
    TSpinBox* barHeight = nullptr;
    QComboBox* codeFormat = nullptr;
    QCheckBox* displayText = nullptr;
    QComboBox* pageSize = nullptr;
    QLineEdit* pageHeight = nullptr;
    QLineEdit* pageWidth = nullptr;
    QLineEdit* pageNo = nullptr;
    QLineEdit* topMargin = nullptr;
    QLineEdit* leftMargin = nullptr;
    QLineEdit* rightMargin = nullptr;
    QLineEdit* bottomMargin = nullptr;
    QLineEdit* cellHeight = nullptr;
    QLineEdit* cellWidth = nullptr;
    QLineEdit* col = nullptr;
    QLineEdit* row = nullptr;

    // Every control into record, as the run will use it: the prefix cut to
    // its 24 characters and upper-cased where the format carries capitals
    // only (with no format chosen, the stored prefix stands). A box that
    // does not convert raises EBadBox and record keeps what it held from
    // there on.
    void Collect(SheetSettings& record) const;
    // The record into the controls. Stored values go in as they are; one
    // that does not convert (NaN, say) reports itself at the next Collect.
    // An empty stored prefix leaves the initial-string box as it is.
    void Show(const SheetSettings& record);

    // The paper and the grid of record alone (the paper's size boxes are
    // the form's to fill).
    void ShowGrid(const SheetSettings& record);
    // The boxes whose edit makes the grid the user's own.
    std::vector<QWidget*> GridBoxes() const;

    // The boxes that hold typed text, in the order Collect reads them.
    std::vector<QWidget*> TextBoxes() const;
    // Why box's text does not convert (the message Collect would raise),
    // or none when it does.
    std::optional<std::string> Problem(const QWidget* box) const;
};

} // namespace app
