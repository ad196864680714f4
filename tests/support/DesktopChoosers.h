#pragma once

#include "support/Wait.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The desktop's chooser of kind T that `asker` has up, once it shows; none when it shows none before long.
template <typename T>
T* shownChooser(const QWidget& asker)
{
    T* shown = nullptr;
    waitUntil([&] {
        for (T* chooser : asker.findChildren<T*>()) {
            if (chooser->isVisible())
                shown = chooser;
        }
        return shown != nullptr;
    }, std::chrono::seconds(5));
    return shown;
}

// Answers a file or folder chooser as a person does: the names (in one folder) typed into its name field, then
// confirmed, the chooser's own checks included.
inline void chooseFiles(QFileDialog& chooser, const QStringList& paths)
{
    chooser.setDirectory(QFileInfo(paths.first()).absolutePath());
    QStringList names;
    for (const QString& path : paths)
        names.append(u'"' + QFileInfo(path).fileName() + u'"');
    const QString typed = paths.size() == 1 ? paths.first() : names.join(u' ');
    // Typed into its name field: selectFile() leaves the field alone while it has the focus.
    if (auto* field = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(typed);
    else
        chooser.selectFile(typed);
    static_cast<QDialog&>(chooser).accept();  // the chooser's own, which checks what was typed
}

} // namespace testsupport
