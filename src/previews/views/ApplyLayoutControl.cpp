/*
 * Shows how many other locales a layout push would overwrite and asks before announcing it. The
 * owner feeds in two counts, which decide the texts, whether the badge shows and whether the
 * button works. A click opens a window-modal question built from the same stored counts, and only
 * its destructive button leads to the signal. The counts must be set again whenever panels or
 * locales change, since nothing here looks them up.
 */
#include "previews/views/ApplyLayoutControl.h"

#include "platform/text/Text.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

ApplyLayoutControl::ApplyLayoutControl(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_badge = new TintedPanel({ColorRole::Orange, 0.12, ColorRole::Orange, 0.40, 9}, this);
    m_badge->setObjectName(QStringLiteral("overwriteBadge"));
    m_badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(6, 2, 6, 2);
    m_badgeText = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), ColorRole::Orange,
                                      TextStyle::Caption2, m_badge);
    // The label's own font is copied and only its weight changed, so the size set by the text
    // style stays.
    QFont semibold = m_badgeText->textLabel()->font();
    semibold.setWeight(QFont::DemiBold);
    m_badgeText->textLabel()->setFont(semibold);
    badgeRow->addWidget(m_badgeText);
    row->addWidget(m_badge);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("applyLayoutButton"));
    m_button->setIcon(symbols::icon(QStringLiteral("rectangle.2.swap"), ColorRole::Orange));
    tint::text(m_button, ColorRole::Orange);
    connect(m_button, &QPushButton::clicked, this, &ApplyLayoutControl::confirm);
    row->addWidget(m_button);
    // Starts in the state of an app with one locale and no panels: badge hidden, button disabled,
    // tooltip asking for panels.
    setCounts(0, 1);
}

// Derives the whole look from the two counts and keeps them for confirm(). With 3 panels and 4
// locales the button is enabled and the badge reads "affects 3"; with 3 panels and 1 locale the
// button is disabled and the badge hidden.
void ApplyLayoutControl::setCounts(qsizetype panels, qsizetype locales)
{
    m_panels = panels;
    m_locales = locales;
    const qsizetype others = locales - 1;
    const QString otherLocales = text::countedNoun(others, tr("other locale"));
    m_button->setText(locales < 2 ? tr("Apply layout to other locales") : tr("Apply layout to %1").arg(otherLocales));
    m_button->setEnabled(panels >= 1 && locales >= 2);
    // Missing panels are reported first, so with neither panels nor a second locale the tooltip
    // asks for panels.
    if (panels == 0)
        m_button->setToolTip(tr("Add panels first, then apply this locale's layout to others."));
    else if (locales < 2)
        m_button->setToolTip(tr("Add a second locale on Markets first, otherwise there's nothing to apply the layout to."));
    else
        m_button->setToolTip(tr("Push this locale's image, layout, colors, and phone/headline positions to every other "
                                "locale's matching panels — without re-translating any text. Can't be undone."));

    m_badge->setVisible(panels >= 1 && locales >= 2);
    m_badgeText->setText(tr("affects %1").arg(others));
    m_badge->setToolTip(
        tr("Clicking Apply layout will overwrite %1 with this locale's image, colors, and positions.").arg(otherLocales));
    // The visible badge holds little more than a number, so a screen reader gets the full warning
    // instead.
    m_badge->setAccessibleName(tr("Warning — applying layout will overwrite %1").arg(otherLocales));
}

void ApplyLayoutControl::confirm()
{
    // One question at a time: a second click while the box exists does nothing. The counts are
    // tested again so that the title never speaks of zero other locales.
    if (m_confirmation || m_panels < 1 || m_locales < 2)
        return;
    const QString title =
        tr("Apply this locale's layout to %1?").arg(text::countedNoun(m_locales - 1, tr("other locale")));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("applyLayoutConfirmation"));
    box->setInformativeText(tr("Each matching panel in every other locale will be overwritten with this locale's "
                               "image, colors, and phone/headline positions. Headline and subtitle text are NOT "
                               "changed. This can't be undone."));
    QPushButton* apply = box->addButton(tr("Apply layout"), QMessageBox::DestructiveRole);
    apply->setObjectName(QStringLiteral("applyLayoutConfirmButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return lands on Cancel, so overwriting takes a deliberate click on the other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself once closed, which also clears the QPointer and lets the next click
    // open a new one.
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, apply](QAbstractButton* clicked) {
        if (clicked == apply)
            emit applyConfirmed();
    });
    m_confirmation = box;
    // open() returns at once instead of blocking, so the answer arrives through the connection
    // made above.
    box->open();
}
