#pragma once

class QComboBox;

namespace pickerwidth {

// Keeps `combo` at least as wide as its widest item needs in its own style and font, emoji flags and signs from
// fallback faces included, so a crowded row never cuts a name short. Call again after the items change.
void fitWidestItem(QComboBox* combo);

}  // namespace pickerwidth
