#pragma once

#include "editor/LocaleAIActions.h"
#include "ui/widgets/Banner.h"

// The outcome line of the editor's last AI action: green for success, orange when some locales failed, red
// when the action failed. Hidden while there is no line.
class ResultBanner : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(ResultBanner)
public:
    explicit ResultBanner(QWidget* parent = nullptr);

    void setResult(const std::optional<LocaleAIActions::Result>& result);
};
