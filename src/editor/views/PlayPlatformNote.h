#pragma once

#include "ui/widgets/Banner.h"

class ListingEditorController;

// Tells a Google Play app's user which listing fields Google Play has, with the way to the full comparison of
// the two stores and a "Got it" that hides the note for every Google Play app.
class PlayPlatformNote : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(PlayPlatformNote)
public:
    explicit PlayPlatformNote(ListingEditorController& controller, QWidget* parent = nullptr);
};
