#pragma once

#include "editor/LocaleAIActions.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/TintedPanel.h"

class SymbolTextLabel;

// The outcome line of the editor's last AI action: green for success, orange when some locales failed, red
// when the action failed. Hidden while there is no line.
class ResultBanner : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(ResultBanner)
public:
    explicit ResultBanner(QWidget* parent = nullptr);

    void setResult(const std::optional<LocaleAIActions::Result>& result);
    QString text() const;
    ColorRole role() const;

private:
    SymbolTextLabel* m_label;
};
