/*
 * Draws one locale as a collapsible card and turns clicks on it into controller calls. The card
 * keeps no open or dirty flag of its own: a header click, Revert and Push go to the controller,
 * and refresh() reads the state back when the controller or the watched record signals a change.
 * The field inputs are built by the first refresh() that finds the locale expanded; after that
 * they are just shown or hidden.
 */
#include "editor/views/InterimLocaleCard.h"

#include "editor/CharacterBudget.h"
#include "editor/LocaleHealth.h"
#include "editor/TextBinding.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/ListingEditorController.h"
#include "editor/views/LocaleCardFactory.h"
#include "editor/views/LocaleFieldStrip.h"
#include "editor/views/LocaleFlagLabel.h"
#include "editor/views/TextEditorWithCounter.h"
#include "editor/views/TextFieldWithCounter.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Picks the input in buildBody(): these three fields get a TextEditorWithCounter, the others a
// TextFieldWithCounter.
bool isBlock(ListingField field)
{
    return field == ListingField::appDescription || field == ListingField::whatsNew
        || field == ListingField::fullDescription;
}

} // namespace

LocaleCardFactory localecards::interimFactory()
{
    return [](Localization& localization, ListingEditorController& controller, QWidget* parent) -> QWidget* {
        return new InterimLocaleCard(localization, controller, parent);
    };
}

InterimLocaleCard::InterimLocaleCard(Localization& localization, ListingEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_localization(localization)
    , m_controller(controller)
    , m_chevron(new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Secondary, TextStyle::Caption, this))
    , m_dot(new DirtyDot(this))
    , m_revert(new QPushButton(tr("Revert"), this))
    , m_push(new QPushButton(symbols::icon(QStringLiteral("icloud.and.arrow.up")), tr("Push"), this))
    , m_column(new QVBoxLayout(this))
{
    const QString code = localization.locale();
    setObjectName(QStringLiteral("localeCard_") + code);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(10);
    header->addWidget(m_chevron);
    header->addWidget(new LocaleFlagLabel(code, this));
    auto* name = new QLabel(localenames::englishName(code), this);
    name->setFont(textstyle::font(TextStyle::Headline));
    header->addWidget(name);
    auto* codeLabel = new QLabel(code, this);
    codeLabel->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(codeLabel, ColorRole::Secondary);
    header->addWidget(codeLabel);
    header->addWidget(new LocaleFieldStrip(controller.app().storefront(), localization, this));
    header->addStretch(1);
    m_dot->setToolTip(tr("Unpushed changes"));
    header->addWidget(m_dot);
    m_revert->setFlat(true);
    m_revert->setObjectName(QStringLiteral("revertButton"));
    m_push->setObjectName(QStringLiteral("pushButton"));
    header->addWidget(m_revert);
    header->addWidget(m_push);
    m_column->addLayout(header);

    connect(m_revert, &QPushButton::clicked, this, [this] { m_controller.revertLocalization(&m_localization); });
    connect(m_push, &QPushButton::clicked, this, [this] { m_controller.pushLocalization(&m_localization); });
    connect(&controller, &ListingEditorController::expansionChanged, this, &InterimLocaleCard::refresh);
    connect(&controller, &ListingEditorController::pushPhaseChanged, this, &InterimLocaleCard::refresh);
    auto* watch = new RecordWatch(localization, LocaleHealth::watchedFields(controller.app().storefront()), this);
    connect(watch, &RecordWatch::changed, this, &InterimLocaleCard::refresh);
    // Sets the first state without waiting for a signal, and builds the body at once if the
    // controller already counts the locale as expanded, as with a pinned one.
    refresh();
}

bool InterimLocaleCard::isExpanded() const
{
    // isHidden() reports the body's own setting, where isVisible() would also be false while an
    // ancestor is hidden. A body not built yet counts as closed.
    return m_body && !m_body->isHidden();
}

void InterimLocaleCard::refresh()
{
    // A signal can arrive after the record is deleted while the card still exists; nothing more of
    // the record is read then.
    if (m_localization.isDeleted())
        return;
    const bool expanded = m_controller.isExpanded(m_localization);
    if (expanded && !m_body)
        buildBody();
    if (m_body)
        m_body->setVisible(expanded);
    m_chevron->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    const bool dirty = m_localization.isDirty();
    const bool running = std::holds_alternative<PushPhase::Running>(m_controller.pushPhase());
    m_dot->setVisible(dirty);
    m_revert->setVisible(dirty);
    // Revert disappears on an unchanged record, while Push stays in place and is disabled. The
    // phase belongs to the whole editor, so a push running for another locale disables both
    // buttons here too: dirty and running shows the dot with two disabled buttons.
    m_revert->setEnabled(!running);
    m_push->setEnabled(dirty && !running);
    // The border painted in paintEvent() depends on isDirty(), which Qt does not track, so the
    // repaint is requested here.
    update();
}

void InterimLocaleCard::buildBody()
{
    m_body = new QWidget(this);
    auto* fields = new QVBoxLayout(m_body);
    fields->setContentsMargins(14, 14, 14, 14);
    fields->setSpacing(16);
    // The snapshots decide which inputs are made and in what order; the editing itself goes
    // through a binding to the record.
    const LocaleHealth health(m_controller.app().storefront(), m_localization);
    for (const LocaleHealth::FieldSnapshot& s : health.fields()) {
        const TextBinding binding = TextBinding::listingText(m_localization, s.field);
        if (isBlock(s.field))
            fields->addWidget(new TextEditorWithCounter(s.full, binding, budget::limit(s.field), 120, nullptr, m_body));
        else
            fields->addWidget(new TextFieldWithCounter(s.full, binding, budget::limit(s.field), QString(), nullptr, m_body));
    }
    m_column->addWidget(m_body);
}

void InterimLocaleCard::mousePressEvent(QMouseEvent* event)
{
    // Until the body is built the whole card counts as header; afterwards the click must land
    // above the body's top edge. With the body at y = 48, a press at 20 toggles and one at 60 does
    // not.
    if (event->button() == Qt::LeftButton && event->position().y() < (m_body ? m_body->y() : height()))
        m_controller.toggleExpansion(m_localization.locale());
    QWidget::mousePressEvent(event);
}

void InterimLocaleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the 1-pixel pen on whole pixels: a card 400 wide has
    // its border lines at 0.5 and 399.5, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, palette().color(QPalette::Base));
    QColor border = colors::color(m_localization.isDirty() ? ColorRole::Orange : ColorRole::Secondary, palette());
    border.setAlphaF(m_localization.isDirty() ? 0.55 : 0.2);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}
