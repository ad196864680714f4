#pragma once

#include "nav/AppView.h"
#include "ui/theme/ColorRole.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class QWidget;

// The tour of the product: a card per workspace of an app and a row per power feature (command palette,
// keyboard shortcuts, the AI key, the store capability matrix). Clicking a card does what it says through the
// program's notifications (the window that shows the sheet acts on them) and closes the sheet. Reads and keeps
// nothing; "Open Settings…" opens the settings window and leaves the sheet open.
class GettingStartedSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(GettingStartedSheet)
public:
    struct OpenPalette {};
    struct OpenShortcuts {};
    struct OpenSettings {};
    struct OpenPlatformCapabilities {};
    using Action = std::variant<AppView, OpenPalette, OpenShortcuts, OpenSettings, OpenPlatformCapabilities>;

    struct Card {
        QString icon;
        ColorRole tint;
        QString title;
        std::optional<QString> shortcut;  // as this desktop writes it ("Ctrl+1")
        QString summary;
        Action action;
        QString actionLabel;
        QString toolTip() const;
    };

    static QList<Card> workspaceCards();
    static QList<Card> powerFeatureCards();

    explicit GettingStartedSheet(QWidget* parent = nullptr);

    // A card's click: the card's action, then the sheet closes.
    void perform(const Action& action);

private:
    QWidget* buildCard(const Card& card, bool compact);
};
