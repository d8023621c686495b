// Up-down arrows beside a text box.
#pragma once

#include <QWidget>

class QLineEdit;

namespace app {

// Each arrow steps the position within Min..Max (no wrap) and writes it into
// the box. When the box is editable a typed integer is taken up as the
// position first.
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

} // namespace app
