#pragma once

#include <QWidget>

class AppRecord;

// One app in the sidebar: icon, name, the pills for locales with unpushed edits (orange) and locales out of
// sync with the primary one (yellow), the store badge and the bundle id. Built from the app as it is now; the
// sidebar builds a new row when the app changes.
class AppRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppRow)
public:
    explicit AppRow(const AppRecord& app, QWidget* parent = nullptr);
};
