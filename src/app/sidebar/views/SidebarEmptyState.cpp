/*
 * Shows what to do while the sidebar has no apps, choosing its buttons by which stores have
 * credentials. The two flags are read only during construction and not kept, so a change of
 * credentials needs a new widget. The buttons carry out nothing themselves: each click is passed
 * on as a signal for the owner to act on.
 */
#include "app/sidebar/views/SidebarEmptyState.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* wrappingCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing that a caption is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(label, ColorRole::Secondary);
    return label;
}

} // namespace

SidebarEmptyState::SidebarEmptyState(bool hasASCCreds, bool hasPlayCreds, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarEmptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);
    column->addWidget(wrappingCaption(tr("No apps yet — pull from a store to populate this list."), this));

    // App Store Connect credentials take precedence: with them the refresh button is the prominent
    // one, whether or not Google Play is connected too. The branches keep at most one prominent
    // button in the column.
    if (hasASCCreds) {
        auto* refresh = addButton(tr("Refresh from App Store Connect"), QStringLiteral("arrow.clockwise"),
                                  QStringLiteral("emptyRefreshButton"), true);
        connect(refresh, &QPushButton::clicked, this, &SidebarEmptyState::refreshRequested);
        // Offered even without Google Play credentials, but then disabled, with a tooltip that
        // tells what is needed first.
        addPlayAppButton(false, hasPlayCreds);
    } else if (hasPlayCreds) {
        addPlayAppButton(true, true);
        auto* asc = addButton(tr("Add App Store Connect…"), QStringLiteral("gearshape"),
                              QStringLiteral("emptyAddAppStoreConnectButton"), false);
        asc->setToolTip(tr("Add ASC credentials so Quorvix can also pull App Store apps."));
        connect(asc, &QPushButton::clicked, this, &SidebarEmptyState::credentialSettingsRequested);
    } else {
        // With neither store connected no button is made, only a second caption that points to the
        // settings.
        column->addWidget(
            wrappingCaption(tr("Connect ASC or Google Play in Settings → Credentials to populate this list."), this));
    }
}

void SidebarEmptyState::addPlayAppButton(bool prominent, bool hasPlayCreds)
{
    auto* add = addButton(tr("Add Google Play app"), QStringLiteral("plus"), QStringLiteral("emptyAddPlayAppButton"),
                          prominent);
    add->setEnabled(hasPlayCreds);
    // The prominent form gets no tooltip. The constructor asks for it only when Google Play
    // credentials exist, so a disabled button is one that has its explanation.
    if (!prominent) {
        add->setToolTip(hasPlayCreds ? tr("Register a Google Play package using the saved service account")
                                     : tr("Add a Google Play service account in Settings → Credentials first."));
    }
    connect(add, &QPushButton::clicked, this, &SidebarEmptyState::addPlayAppRequested);
}

QPushButton* SidebarEmptyState::addButton(const QString& title, const QString& symbol, const QString& objectName,
                                          bool prominent)
{
    auto* button = new QPushButton(title, this);
    button->setObjectName(objectName);
    if (prominent)
        tint::prominent(button, symbol);
    else
        button->setIcon(symbols::icon(symbol, ColorRole::Accent));
    // Appends to the column the constructor installed, so that layout must exist before the first
    // call, and the buttons stand in the order of the calls.
    layout()->addWidget(button);
    return button;
}
