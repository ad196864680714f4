#include "app/notices/UpdateNotice.h"

#include "platform/system/Desktop.h"
#include "ui/widgets/AlertLayout.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace updatenotice {

namespace {

// An alert reads as a short column. Its text wraps inside it, between words or, for a run without a space (an
// address, a server's token), anywhere; so no text the check reports makes the window wider.
constexpr int kTextWidth = 360;
// Room the window keeps from the screen's edges, and the most of the screen's height the text may take before it
// scrolls.
constexpr int kScreenMargin = 48;
constexpr double kMostOfScreenHeight = 0.5;

QLabel* iconLabel(bool failed, QDialog* box)
{
    QLabel* icon = alertlayout::icon(failed ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation, box);
    icon->setObjectName(QStringLiteral("updateNoticeIcon"));
    return icon;
}

WrapAnywhereLabel* messageLabel(const QString& message, QDialog* box)
{
    auto* text = new WrapAnywhereLabel(box);
    text->setObjectName(QStringLiteral("updateNoticeText"));
    text->setText(message);
    const QRect screen = (box->parentWidget() ? box->parentWidget()->screen() : box->screen())->availableGeometry();
    text->setFixedWidth(std::clamp(screen.width() - 4 * kScreenMargin, text->minimumSizeHint().width(), kTextWidth));
    text->setMaximumHeight(std::max(text->minimumSizeHint().height(), int(screen.height() * kMostOfScreenHeight)));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return text;
}

} // namespace

void show(const update::CheckResult& result, QWidget* parent)
{
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("updateNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QCoreApplication::translate("UpdateNotice", "Software Update"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(messageLabel(update::message(result), box));

    auto* buttons = new QDialogButtonBox(box);
    if (const auto* newer = std::get_if<update::NewerAvailable>(&result)) {
        QPushButton* open = buttons->addButton(QCoreApplication::translate("UpdateNotice", "Open Download Page"),
                                               QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openDownloadPageButton"));
        open->setDefault(true);
        buttons->addButton(QCoreApplication::translate("UpdateNotice", "Not Now"), QDialogButtonBox::RejectRole);
        const QUrl page = newer->downloadPage;
        QObject::connect(open, &QPushButton::clicked, box, [page] { desktop::openWebPage(page); });
    } else {
        buttons->addButton(QDialogButtonBox::Ok)->setDefault(true);
    }
    alertlayout::arrange(box, iconLabel(std::holds_alternative<update::CheckFailed>(result), box), texts, buttons);
    box->show();
}

} // namespace updatenotice
