// A spin box over free text: one tab stop, Up/Down and the arrows step
// within Min..Max, and the text may hold anything the user typed, so that a
// value outside the arrows' range (or one that does not convert) stays
// visible until it is mended.
#pragma once

#include <QAbstractSpinBox>

namespace app {

class TSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    // For the window's .ui file, which sets them as properties.
    Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(bool typingAllowed READ TypingAllowed WRITE SetTypingAllowed)
public:
    TSpinBox(int minimum, int maximum, QWidget* parent);
    explicit TSpinBox(QWidget* parent = nullptr);

    int Minimum() const { return FMin; }
    int Maximum() const { return FMax; }
    // The position is held within the new bounds.
    void SetMinimum(int minimum);
    void SetMaximum(int maximum);

    QString Text() const;
    void SetText(const QString& text);
    // Without typing the text changes only by stepping (the length box).
    void SetTypingAllowed(bool allowed);
    bool TypingAllowed() const;

    int Position() const { return FPosition; }
    // Held within Min..Max; the text is not touched.
    void SetPosition(int value);

    // A typed integer is taken up as the position first, then the steps
    // are added, held within Min..Max (no wrap).
    void stepBy(int steps) override;

signals:
    void TextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    int Current() const; // the typed integer, or the last position

    int FMin;
    int FMax;
    int FPosition;
};

} // namespace app
