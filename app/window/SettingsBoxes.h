// The mapping between the window's controls and the settings record.
#pragma once

#include "app/settings/SheetSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace app {

class TUpDown;

// The controls that hold a value of the record; the form fills them in.
struct TSettingsBoxes {
    QLineEdit* barcodeText = nullptr;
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
    // does not convert raises its conversion error and record keeps what it
    // held from there on.
    void Collect(SheetSettings& record) const;
    // The record into the controls. Stored values go in as they are; one
    // that does not convert (NaN, say) reports itself at the next Collect.
    // An empty stored prefix leaves the initial-string box as it is.
    void Show(const SheetSettings& record);
};

} // namespace app
