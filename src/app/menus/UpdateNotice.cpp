#include "app/menus/UpdateNotice.h"

#include "platform/system/Desktop.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace updatenotice {

void show(const update::CheckResult& result, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("updateNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QCoreApplication::translate("UpdateNotice", "Software Update"));
    box->setTextFormat(Qt::PlainText);
    box->setText(update::message(result));
    box->setIcon(std::holds_alternative<update::CheckFailed>(result) ? QMessageBox::Warning
                                                                     : QMessageBox::Information);
    if (const auto* newer = std::get_if<update::NewerAvailable>(&result)) {
        QPushButton* open = box->addButton(QCoreApplication::translate("UpdateNotice", "Open Download Page"),
                                           QMessageBox::AcceptRole);
        open->setObjectName(QStringLiteral("openDownloadPageButton"));
        box->addButton(QCoreApplication::translate("UpdateNotice", "Not Now"), QMessageBox::RejectRole);
        const QUrl page = newer->downloadPage;
        QObject::connect(open, &QPushButton::clicked, box, [page] { desktop::openWebPage(page); });
    } else {
        box->addButton(QMessageBox::Ok);
    }
    box->show();
}

} // namespace updatenotice
