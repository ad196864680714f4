#pragma once

#include "overview/ActionFeed.h"
#include "ui/widgets/TintedPanel.h"

#include <functional>

class QBoxLayout;
class QGridLayout;
class QPushButton;

// One card of "What's next": its symbol badge, title and explanation, and one or two buttons. Wide, the buttons
// stand in a column beside the text; narrow, in a row under it. A button whose sheet the frame lacks is
// disabled and says so. The card itself takes no click.
class ActionFeedCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(ActionFeedCard)
public:
    using Perform = std::function<void(const OverviewAction&)>;
    // None when the action can be carried out; otherwise why not, for the button's tooltip.
    using Unavailable = std::function<std::optional<QString>(const OverviewAction&)>;

    ActionFeedCard(FeedItem item, const Perform& perform, const Unavailable& unavailable, QWidget* parent = nullptr);

    const FeedItem& item() const { return m_item; }
    bool isWide() const { return m_wide; }
    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* secondaryButton() const { return m_secondary; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);
    int wideWidth() const;

    FeedItem m_item;
    QGridLayout* m_grid;
    QWidget* m_buttons;
    QBoxLayout* m_buttonBox;
    QPushButton* m_primary = nullptr;
    QPushButton* m_secondary = nullptr;
    bool m_wide = true;
};
