#pragma once

#include "revenue/RevenueFigures.h"
#include "ui/widgets/TintedPanel.h"

class QLabel;
class QVBoxLayout;

// "Top products" or "Top countries": the ranked entries of a range with their units (of every currency) and their
// proceeds, in the display currency and apart in each other currency; a country row leads with its flag. A list
// whose proceeds are in several currencies says under its title that it ranks by units.
class TopListCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(TopListCard)
public:
    enum class Kind { products, countries };

    explicit TopListCard(Kind kind, QWidget* parent = nullptr);

    // `proceedsCurrencies` is that of every entry of the range, listed or not; it says how the list is ranked.
    void setEntries(const QList<revenue::TopListEntry>& entries, const QString& currency, int proceedsCurrencies);

private:
    Kind m_kind;
    QLabel* m_orderNote = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
