#pragma once

#include "ui/widgets/Banner.h"

#include <optional>

class QLabel;

// Across the top of a main window while the store cannot save: what failed, that the changes are still kept,
// and a way to try again. Hidden while saves succeed.
class SaveFailureBanner : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(SaveFailureBanner)
public:
    explicit SaveFailureBanner(QWidget* parent = nullptr);

    // `failure`: the save's own description; `closeRefused`: this window stayed open so as not to lose them.
    void render(const std::optional<QString>& failure, bool closeRefused);
    QString text() const;

signals:
    void retryRequested();

private:
    QLabel* m_detail;
};
