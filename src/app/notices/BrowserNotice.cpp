#include "app/notices/BrowserNotice.h"

#include "platform/system/Desktop.h"
#include "ui/widgets/AlertLayout.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace browsernotice {

namespace {

// A short column, as an alert reads; an address without a space wraps inside it rather than widening it.
constexpr int kNoticeTextWidth = 360;

QPointer<QDialog>& noBrowserNotice()
{
    static QPointer<QDialog> notice;
    return notice;
}

// The window the user is in: a sheet or dialog over it first. None when no window of ours shows.
QWidget* windowInUse()
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

} // namespace

void show(const QUrl& url)
{
    delete noBrowserNotice().data();
    auto* box = new QDialog(windowInUse());
    noBrowserNotice() = box;
    box->setObjectName(QStringLiteral("noBrowserNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QCoreApplication::translate("BrowserNotice", "No Web Browser"));

    auto* message = new QLabel(QCoreApplication::translate(
                                   "BrowserNotice", "Quorvix couldn't open this page: no web browser was found on this "
                                                    "computer. Copy the address to open it in a browser elsewhere."),
                               box);
    message->setObjectName(QStringLiteral("noBrowserMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFixedWidth(kNoticeTextWidth);
    const QString address = url.toString();
    auto* shownAddress = new WrapAnywhereLabel(box);
    shownAddress->setObjectName(QStringLiteral("noBrowserAddress"));
    shownAddress->setText(address);
    shownAddress->setFixedWidth(kNoticeTextWidth);
    shownAddress->setMostLines(4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(message);
    texts->addWidget(shownAddress);

    auto* buttons = new QDialogButtonBox(box);
    QPushButton* copy = buttons->addButton(QCoreApplication::translate("BrowserNotice", "Copy Address"),
                                           QDialogButtonBox::AcceptRole);
    copy->setObjectName(QStringLiteral("copyAddressButton"));
    copy->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    QObject::connect(copy, &QPushButton::clicked, box, [address] { desktop::copyText(address); });
    alertlayout::arrange(box, alertlayout::icon(QStyle::SP_MessageBoxWarning, box), texts, buttons);
    box->show();
    copy->setFocus(Qt::OtherFocusReason);
}

} // namespace browsernotice
