/*
 * Feeds two paths into one remembered text. Typing goes from the field's textChanged to
 * liveChanged, which restarts a single-shot timer whose timeout calls publish; the clear button
 * and the owner's setters cut that path short by stopping the timer. m_published holds the last
 * text agreed with the owner, and publish compares against it so the signal is sent only for a
 * real change. Changing the field from code also fires textChanged and starts the timer, so code
 * that does this must stop the timer afterwards, not before.
 */
#include "keywords/views/DebouncedSearchField.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

namespace {

// The rounded, faintly tinted well the icon, the field and the clear button sit in.
class SearchWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colors::color(ColorRole::Secondary, palette());
        // Scales the colour's own alpha instead of replacing it: an opaque colour ends at 8 %, one
        // at 50 % ends at 4 %.
        fill.setAlphaF(fill.alphaF() * 0.08);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, fill);
    }
};

} // namespace

DebouncedSearchField::DebouncedSearchField(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_pause(new QTimer(this))
{
    setObjectName(QStringLiteral("keywordSearchField"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* well = new SearchWell(this);
    outer->addWidget(well);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Body, well));

    m_field->setParent(well);
    m_field->setObjectName(QStringLiteral("keywordSearchEdit"));
    m_field->setPlaceholderText(tr("Search term, note, or tag"));
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette plain = m_field->palette();
    plain.setColor(QPalette::Base, Qt::transparent);  // the well shows through
    m_field->setPalette(plain);
    m_field->setMinimumWidth(220);  // the placeholder reads whole
    row->addWidget(m_field, 1);

    m_clear->setParent(well);
    m_clear->setObjectName(QStringLiteral("keywordSearchClear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clear->setToolTip(tr("Clear search"));
    // Clicking the button leaves the keyboard focus in the field, so typing can go on at once.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->hide();
    row->addWidget(m_clear);

    m_pause->setSingleShot(true);
    m_pause->setInterval(kDefaultDebounce);
    // Only the last text of a burst is ever checked: each key starts the pause again.
    connect(m_pause, &QTimer::timeout, this, [this] { publish(m_field->text()); });
    connect(m_field, &QLineEdit::textChanged, this, &DebouncedSearchField::liveChanged);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_field->clear();
        // At once, not after a pause: the pause the clearing started is dropped.
        m_pause->stop();
        publish(QString());
    });
}

void DebouncedSearchField::setDebounce(std::chrono::milliseconds pause)
{
    m_pause->setInterval(pause);
}

void DebouncedSearchField::setPublishedText(const QString& text)
{
    if (text == m_published)
        return;
    // Stored before the field is touched, so that the field and the remembered text agree by the
    // time anything could be published.
    m_published = text;
    // If the field already shows this text, a running pause is left alone: when it ends, publish
    // finds the text unchanged and emits nothing.
    if (m_field->text() != text) {
        m_field->setText(text);
        // The field already shows what the screen holds: nothing is left to publish.
        m_pause->stop();
    }
}

void DebouncedSearchField::reset()
{
    m_published.clear();
    m_field->clear();
    // Last, because emptying a filled field has just started the pause again through liveChanged.
    m_pause->stop();
}

QString DebouncedSearchField::liveText() const
{
    return m_field->text();
}

bool DebouncedSearchField::isPending() const
{
    return m_pause->isActive();
}

void DebouncedSearchField::liveChanged(const QString& text)
{
    m_clear->setVisible(!text.isEmpty());
    m_pause->start();
}

void DebouncedSearchField::publish(const QString& text)
{
    if (text == m_published)
        return;
    // Remembered before the signal goes out, so a slot that hands the same text straight back to
    // setPublishedText returns early there.
    m_published = text;
    emit published(text);
}
