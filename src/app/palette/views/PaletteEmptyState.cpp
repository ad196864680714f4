#include "app/palette/views/PaletteEmptyState.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* captionLabel(const QString& text, ColorRole role, QWidget* parent, bool monospaced = false)
{
    // An example may be the name of an app, of any length: shortened to the palette's width.
    auto* label = monospaced ? new ElidedLabel(text, parent) : new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(monospaced ? textstyle::monospaced(TextStyle::Caption) : textstyle::font(TextStyle::Caption));
    tint::text(label, role);
    return label;
}

// One help line: a bullet, what can be typed, and an example of it. Returns the example's label.
QLabel* addLine(QVBoxLayout* lines, const QString& what, const QString& example)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(captionLabel(QStringLiteral("• "), ColorRole::Secondary, line));
    row->addWidget(captionLabel(what, ColorRole::Primary, line));
    row->addWidget(captionLabel(PaletteEmptyState::tr("e.g. "), ColorRole::Secondary, line));
    QLabel* shown = captionLabel(example, ColorRole::Primary, line, true);
    row->addWidget(shown);
    row->addStretch(1);
    lines->addWidget(line);
    return shown;
}

} // namespace

PaletteEmptyState::PaletteEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_panel(new EmptyStatePanel(QStringLiteral("magnifyingglass"), QString(), QString(), this))
    , m_help(new QWidget)
{
    setObjectName(QStringLiteral("paletteEmptyState"));
    auto* lines = new QVBoxLayout(m_help);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* intro = captionLabel(tr("Quorvix indexes four things — type any part of one:"), ColorRole::Primary, m_help);
    lines->addWidget(intro);
    m_appExample = addLine(lines, tr("App names "), QString());
    addLine(lines, tr("Locale codes or names "), tr("\"de\", \"Spanish\""));
    m_keywordExample = addLine(lines, tr("Tracked keywords "), QString());
    addLine(lines, tr("Actions "), tr("\"sync\", \"scan all\", \"push\""));
    m_panel->addContent(m_help);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
}

void PaletteEmptyState::render(const QString& title, const QString& appExample, const QString& keywordExample)
{
    m_panel->setTitle(title);
    m_appExample->setText(appExample);
    m_keywordExample->setText(keywordExample);
}

QString PaletteEmptyState::title() const
{
    return m_panel->title();
}

QString PaletteEmptyState::helpText() const
{
    QStringList lines;
    for (const QWidget* line : m_help->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (const auto* label = qobject_cast<const QLabel*>(line)) {
            lines.append(label->text());
            continue;
        }
        QString text;
        for (const QLabel* part : line->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            text += part->text();
        lines.append(text);
    }
    return lines.join(u'\n');
}
