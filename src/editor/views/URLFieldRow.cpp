/*
 * Edits one web address of a record through a TextBinding, with a badge, a change dot, a restore
 * hint, an oversize note and a browser button around the line edit. Typing goes through edited()
 * into the binding; changes to the record come back through a RecordWatch to refresh(), which
 * rewrites the line edit only where it differs. Both ways end in measure(), which updates the
 * browser button and the hint. The binding holds the full text, while the line edit may show only
 * its first part, so decisions are made on the binding's text.
 */
#include "editor/views/URLFieldRow.h"

#include "editor/OversizedTextRule.h"
#include "editor/URLFieldRule.h"
#include "editor/views/BaselineHint.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/OversizeNote.h"
#include "model/Record.h"
#include "model/RecordWatch.h"
#include "platform/system/Desktop.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The capsule that says whether the store requires the address: orange "Required", grey "Optional".
class RequirementBadge : public QLabel {
public:
    // Colour and opacities are fixed here from the requirement, and paintEvent() only reads them,
    // so a badge never changes its kind.
    RequirementBadge(URLFieldRow::Requirement requirement, QWidget* parent)
        : QLabel(parent)
        , m_role(requirement == URLFieldRow::Requirement::required ? ColorRole::Orange : ColorRole::Secondary)
        , m_fillOpacity(requirement == URLFieldRow::Requirement::required ? 0.14 : 0.12)
        , m_borderOpacity(requirement == URLFieldRow::Requirement::required ? 0.4 : 0.3)
    {
        setObjectName(QStringLiteral("requirementBadge"));
        const bool required = requirement == URLFieldRow::Requirement::required;
        setText(required ? URLFieldRow::tr("Required") : URLFieldRow::tr("Optional"));
        setAccessibleName(required ? URLFieldRow::tr("Required field") : URLFieldRow::tr("Optional field"));
        QFont font = textstyle::font(TextStyle::Caption2);
        font.setWeight(QFont::DemiBold);
        setFont(font);
        setContentsMargins(5, 1, 5, 1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tint::text(this, m_role);
    }
    ColorRole role() const { return m_role; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 0.5-wide border falls outside its path; the inset of 0.25 keeps that half
        // within the widget instead of clipped at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath capsule;
        // A radius of half the height makes the ends full half circles: 8 for a box 16 high.
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        QColor fill = colors::color(m_role, palette());
        fill.setAlphaF(float(m_fillOpacity));
        painter.fillPath(capsule, fill);
        QColor border = colors::color(m_role, palette());
        border.setAlphaF(float(m_borderOpacity));
        painter.setPen(QPen(border, 0.5));
        painter.drawPath(capsule);
        // Two painters may not be active on one widget, so this one ends before QLabel paints its
        // text over the capsule.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    ColorRole m_role;
    qreal m_fillOpacity;
    qreal m_borderOpacity;
};

} // namespace

URLFieldRow::URLFieldRow(const QString& label, const QString& systemImage, const TextBinding& binding,
                         const QString& placeholder, const std::optional<QString>& help,
                         std::optional<Requirement> requirement, QWidget* parent)
    : QWidget(parent)
    , m_binding(binding)
    , m_edit(new QLineEdit(this))
    , m_dot(new DirtyDot(this))
    , m_browser(new QToolButton(this))
    , m_hint(new BaselineHint(binding.baseline(), true, this))
    , m_oversize(new OversizeNote(this))
{
    // The row is never stretched beyond its preferred height, so spare room in a column goes
    // elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* symbol = new SymbolLabel(systemImage, ColorRole::Secondary, TextStyle::Caption, this);
    symbol->setFixedWidth(14);
    header->addWidget(symbol);
    auto* title = new QLabel(label, this);
    title->setObjectName(QStringLiteral("urlLabel"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = textstyle::font(TextStyle::Callout);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    header->addWidget(title);
    if (requirement) {
        m_badge = new RequirementBadge(*requirement, this);
        header->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    if (help) {
        m_help = new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption2, this);
        m_help->setObjectName(QStringLiteral("helpSymbol"));
        m_help->setToolTip(plainToolTip(*help));
        m_help->setAccessibleName(*help);
        header->addWidget(m_help, 0, Qt::AlignVCenter);
    }
    header->addStretch(1);
    m_browser->setObjectName(QStringLiteral("browserButton"));
    m_browser->setIcon(symbols::icon(QStringLiteral("arrow.up.right.square"), ColorRole::Accent));
    m_browser->setAutoRaise(true);
    m_browser->setToolTip(tr("Open in browser"));
    m_browser->setAccessibleName(tr("Open in browser"));
    header->addWidget(m_browser, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_edit->setObjectName(QStringLiteral("urlField"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(textstyle::monospaced(m_edit->font()));
    m_edit->setAccessibleName(label);
    column->addWidget(m_edit);
    column->addWidget(m_hint);
    column->addWidget(m_oversize);
    connect(m_oversize, &OversizeNote::trimRequested, this, [this] {
        // The text is read and tested again at the click, so a text that has meanwhile become
        // short enough is left as it is. refresh() then shows the outcome and unlocks the field if
        // it now fits.
        const QString text = m_binding.text();
        if (oversizedtext::isOversized(text))
            m_binding.setText(oversizedtext::shownPart(text));
        refresh();
    });
    m_dot->hide();
    m_hint->hide();
    // The field was made before the browser button drawn above it.
    focuschain::placeAfter(m_browser, {m_edit});

    // textChanged also fires for the setText() in refresh(), which is why edited() has to check
    // m_showing.
    connect(m_edit, &QLineEdit::textChanged, this, &URLFieldRow::edited);
    connect(m_browser, &QToolButton::clicked, this, &URLFieldRow::openInBrowser);
    // Restoring writes the baseline to the binding first; refresh() then carries it into the line
    // edit.
    connect(m_hint, &BaselineHint::restoreRequested, this, [this] {
        m_binding.setText(m_binding.baseline());
        refresh();
    });
    auto* watch = new RecordWatch(binding.record(), binding.fields(), this);
    connect(watch, &RecordWatch::changed, this, [this] {
        // Once the record is deleted the row is only disabled: refresh() would read the text
        // through the binding again.
        if (m_binding.record().isDeleted())
            setEnabled(false);
        else
            refresh();
    });
    // Fills the line edit and sets the first state of the button, hint and note, since the watch
    // reports only later changes.
    refresh();
}

void URLFieldRow::edited(const QString& text)
{
    // An oversized text is shown by its first part only: that part must never be taken for the text.
    if (m_showing || oversizedtext::isOversized(m_binding.text()))
        return;
    m_binding.setText(text);
    measure();
}

void URLFieldRow::refresh()
{
    const QString text = m_binding.text();
    const bool oversized = oversizedtext::isOversized(text);
    const QString shown = oversizedtext::shownPart(text);
    // Setting an equal text would still drop the selection and the undo history, so after an edit
    // that is already in the binding the line edit is left alone.
    if (shown != m_edit->text()) {
        // setText() emits textChanged before it returns; the flag keeps edited() from writing the
        // shown text back to the binding.
        m_showing = true;
        const int cursor = m_edit->cursorPosition();
        m_edit->setText(shown);
        // The cursor stays where it was unless the text is now shorter: position 20 becomes 8 in a
        // text of 8.
        m_edit->setCursorPosition(qMin(cursor, int(shown.size())));
        m_showing = false;
    }
    // While only the first part is shown, typing is locked, since an edit of that part could not
    // stand for the whole text; trimming or a shorter text unlocks it.
    m_edit->setReadOnly(oversized);
    // Gets the length of the full text, not of the part shown.
    m_oversize->follow(oversized, text.size());
    measure();
}

void URLFieldRow::measure()
{
    const QString text = m_binding.text();
    // The button shows only for a text that is not oversized and gives an address; the oversize
    // test comes first, so a huge text is never handed to browserAddress() here.
    m_browser->setVisible(!oversizedtext::isOversized(text) && urlfield::browserAddress(text).has_value());
    m_hint->follow(m_binding, m_dot);
}

void URLFieldRow::openInBrowser()
{
    // The address is worked out anew from the binding at the click, and nothing opens when there
    // is none.
    if (const std::optional<QUrl> address = urlfield::browserAddress(m_binding.text()))
        desktop::openWebPage(*address);
}
