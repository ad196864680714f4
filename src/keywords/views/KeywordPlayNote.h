#pragma once

#include "ui/widgets/Banner.h"

#include <functional>

// Above the keywords of a Google Play app: that store has no keyword field, what the table still does, and the
// capability matrix when the screen can open it. "Got it" hides it for every Google Play app, across launches.
class KeywordPlayNote : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordPlayNote)
public:
    explicit KeywordPlayNote(std::function<void()> openPlatformCapabilities, QWidget* parent = nullptr);
};
