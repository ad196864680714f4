#pragma once

#include "settings/CheckStatus.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QWidget;
class SymbolTextLabel;

// The small widgets the credentials form's sections share: links to web pages, caption texts, the line that
// says where keys are kept and the status line of a check.
namespace credentialparts {

// A borderless button with the "open in the browser" symbol that opens `url`.
QPushButton* linkButton(const QString& title, const QUrl& url, const QString& toolTip, TextStyle style,
                        QWidget* parent);
// Plain text that wraps onto as many lines as it needs.
QLabel* caption(const QString& text, TextStyle style, ColorRole role, QWidget* parent);
// A push button called `objectName`.
QPushButton* button(const QString& title, const QString& objectName, QWidget* parent);
// Where every credential is kept, in each section that takes one.
SymbolTextLabel* storageLine(QWidget* parent);

// Shows a check's outcome: `okText` in green for a success, the message in red (selectable) for a failure,
// nothing while idle.
template <typename Payload>
void showStatus(SymbolTextLabel* label, const CheckStatus<Payload>& status, const QString& okText);
void showStatus(SymbolTextLabel* label, bool ok, bool failed, const QString& text);

template <typename Payload>
void showStatus(SymbolTextLabel* label, const CheckStatus<Payload>& status, const QString& okText)
{
    using Kind = typename CheckStatus<Payload>::Kind;
    showStatus(label, status.kind() == Kind::ok, status.kind() == Kind::error,
               status.kind() == Kind::error ? status.message() : okText);
}

} // namespace credentialparts
