#pragma once

#include "revenue/RevenueFigures.h"
#include "ui/widgets/TintedPanel.h"

class QVBoxLayout;

// "Top products" or "Top countries": the ranked entries of a range with their units (of every currency) and their
// proceeds, in the display currency and apart in each other currency; a country row leads with its flag.
class TopListCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(TopListCard)
public:
    enum class Kind { products, countries };

    explicit TopListCard(Kind kind, QWidget* parent = nullptr);

    void setEntries(const QList<revenue::TopListEntry>& entries, const QString& currency);

private:
    Kind m_kind;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
