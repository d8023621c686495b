// Printer Calibration...: a queue's offsets and scale, kept in the user's
// settings for prints to that queue, and the page that measures them.
#pragma once

#include "app/settings/UserSettings.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace app {

struct TCalibrationChoice {
    std::string queue;
    TCalibration calibration;
    // Print the calibration page with it once it is kept.
    bool printPage = false;
};

// The dialog on initial, which offers the queues the desktop knows (the
// default one when initial names none); choosing a queue shows what stored
// holds for it. None when the user cancels.
std::optional<TCalibrationChoice> AskCalibration(QWidget* parent, const TCalibrationChoice& initial,
                                                 const std::function<TCalibration(const std::string& queue)>& stored);

} // namespace app
