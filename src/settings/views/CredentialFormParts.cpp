/*
 * Makes the small widgets that the credentials sections share, so that links, captions and check
 * results look and behave alike. Each function returns a widget owned by the given parent, and
 * showStatus() updates a label that the caller already has.
 */
#include "settings/views/CredentialFormParts.h"

#include "platform/system/Desktop.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace credentialparts {

namespace {

// Free functions have no tr() of their own; this gives them one in the "CredentialsForm"
// translation context.
struct PartsText {
    Q_DECLARE_TR_FUNCTIONS(CredentialsForm)
};

} // namespace

QPushButton* linkButton(const QString& title, const QUrl& url, const QString& toolTip, TextStyle style,
                        QWidget* parent)
{
    auto* link = new QPushButton(symbols::icon(QStringLiteral("arrow.up.right.square"), ColorRole::Accent), title,
                                 parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(textstyle::font(style));
    link->setToolTip(toolTip);
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tint::text(link, ColorRole::Accent);
    // The lambda keeps its own copy of the address, as the caller's may be gone by the time of the
    // click.
    QObject::connect(link, &QPushButton::clicked, link, [url] { desktop::openWebPage(url); });
    return link;
}

QLabel* caption(const QString& text, TextStyle style, ColorRole role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Markup characters in the text are shown as typed instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(textstyle::font(style));
    tint::text(label, role);
    return label;
}

QPushButton* button(const QString& title, const QString& objectName, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(objectName);
    return made;
}

SymbolTextLabel* storageLine(QWidget* parent)
{
    auto* line = new SymbolTextLabel(
        QStringLiteral("lock.shield"),
        PartsText::tr("Kept on this computer, in a file only your user account can read."), ColorRole::Secondary,
        TextStyle::Caption2, parent);
    line->setObjectName(QStringLiteral("storageLine"));
    return line;
}

// Success wins if both flags are set. With neither, the label is hidden and keeps its old content,
// which is replaced before it is shown again.
void showStatus(SymbolTextLabel* label, bool ok, bool failed, const QString& text)
{
    label->setVisible(ok || failed);
    if (ok)
        label->setContent(QStringLiteral("checkmark.circle.fill"), text, ColorRole::Green);
    else if (failed)
        label->setContent(QStringLiteral("exclamationmark.triangle.fill"), text, ColorRole::Red);
    label->setSelectable(ok || failed);
}

} // namespace credentialparts
