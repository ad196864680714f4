#pragma once

#include "ui/widgets/Banner.h"

#include <QString>

#include <optional>

class QLabel;
struct MovedAsideStore;

// Across the top of a main window after the start moved a store it could not read aside and made a fresh one: why
// (a store it could not read, or one a newer version of the program made), and where the old file is now
// (selectable, to copy), until the user dismisses it.
class StoreMovedBanner : public Banner {
    Q_OBJECT
    Q_DISABLE_COPY(StoreMovedBanner)
public:
    explicit StoreMovedBanner(QWidget* parent = nullptr);

    // Hidden when `moved` is empty.
    void render(const std::optional<MovedAsideStore>& moved);
    QString detail() const;

signals:
    void dismissRequested();

private:
    QLabel* m_detail;
};
