// The cell image: one label's symbol and caption drawn into its cell.
#pragma once

#include "app/sheet/Document.h"

#include <QImage>

#include <memory>

namespace app {

// The bitmap that receives one label at a time; its size persists from
// label to label and from run to run. A label is kept as its drawing and
// painted into the bitmap when the bitmap is asked for, so a long print run
// paints no bitmaps that nobody looks at.
class CellImage {
public:
    int width = 0;
    int height = 0;

    // The last label drawn, on its white ground; null before the first.
    const QImage& Bitmap() const;
    // The last label's drawing; null before the first.
    const TZrRecordedGraphic* Label() const { return FLabel.get(); }
    void SetLabel(std::shared_ptr<const TZrRecordedGraphic> label);
    void Clear();

private:
    std::shared_ptr<const TZrRecordedGraphic> FLabel;
    mutable QImage FBitmap;
};

} // namespace app
