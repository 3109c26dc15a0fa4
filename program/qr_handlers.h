// The main window's two button handlers: "生成" makes the QR picture, "保存" saves it.
#pragma once

#include "qr/fetch_url.h"

namespace program {

// Reads width, height and text, makes the QR picture and shows it in the picture box; every
// failure leaves the box empty.
void OnGenerateClicked();
// Saves the picture box's bytes unchanged to a file picked in the save dialog, or says that
// there is nothing to save; a failed save is reported, the old file kept whole.
void OnSaveClicked();

// The chart service the generate handler asks: by default the one the settings name
// (qr/chart_settings.h), read at the first generation; tests point it at a service of their own.
void UseChartService(const base::Text& base, const qr::FetchOptions& options);

}  // namespace program
